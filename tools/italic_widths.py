#!/usr/bin/python3
"""Write src/font_widths_italic.h: where italic text prints wider or narrower.

Liberation Sans Italic has the Regular face's advance widths for ASCII and
Latin-1, but not for some hundreds of other letters (Greek, Cyrillic, Latin
Extended, modifier letters); Bold Italic differs from Bold likewise. The
other scripts' Noto Sans fonts have no italic face: a browser slants the
upright one, whose widths stay. So italic text is measured in the upright
tables with these differences on top:

    tools/italic_widths.py > src/font_widths_italic.h

Inputs: fonts-liberation2, python3-fonttools; the marks are those that
tools/font_widths.py counts as taking no room.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from font_widths import Font, is_zero  # noqa: E402

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"


def differences(upright, italic):
    """(code point, italic width) where the italic face's advance differs."""
    up, it = Font(LIBERATION.format(upright)), Font(LIBERATION.format(italic))
    rows = [(cp, it.advance(cp)) for cp in sorted(up.cmap)
            if cp <= 0xFFFF and cp in it.cmap and not is_zero(cp)
            and it.advance(cp) != up.advance(cp)]
    return it, rows


def main():
    out = ["// font_widths_italic.h - written by tools/italic_widths.py; do not edit.",
           "// Where an italic face's advance widths, in font units (2048 per em),",
           "// differ from its upright face's, by code point:"]
    tables = []
    for name, upright, italic in (("italic_widths", "Regular", "Italic"),
                                  ("italic_widths_bold", "Bold", "BoldItalic")):
        font, rows = differences(upright, italic)
        full = font.tt["name"].getDebugName(4)
        out.append(f"//   {name}: {full}, {font.version}, against {upright}")
        tables.append((name, rows))
    out += ["// Every other character prints as wide as upright.", "",
            "#ifndef GEN_XML_FONT_WIDTHS_ITALIC_H", "#define GEN_XML_FONT_WIDTHS_ITALIC_H", "",
            "struct italic_width {", "    char16_t code;", "    unsigned short advance;", "};",
            "", "// clang-format off"]
    for name, rows in tables:
        out.append(f"inline constexpr italic_width {name}[{len(rows)}] = {{")
        for i in range(0, len(rows), 6):
            out.append("    " + " ".join("{u'\\x%04X', %d}," % r for r in rows[i:i + 6]))
        out.append("};")
    out += ["// clang-format on", "", "#endif"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
