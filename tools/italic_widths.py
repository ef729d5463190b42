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
import unicodedata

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


def marks(upright, italic):
    """(letter, combining mark, change) where the italic face composes the
    two into a letter whose width differs from the letter's otherwise than
    the upright face's does (o and horn, i and an accent)."""
    up, it = Font(LIBERATION.format(upright)), Font(LIBERATION.format(italic))
    rows = []
    for b in sorted(up.cmap):
        if b > 0xFFFF or not unicodedata.category(chr(b)).startswith("L") or is_zero(b):
            continue
        for m in range(0x0300, 0x0370):
            c = ord(unicodedata.normalize("NFC", chr(b) + chr(m))[0])
            if len(unicodedata.normalize("NFC", chr(b) + chr(m))) != 1 or c not in up.cmap:
                continue
            change_up = up.advance(c) - up.advance(b)
            change_it = it.advance(c) - it.advance(b)
            if change_it != change_up:
                rows.append((b, m, change_it))
    return rows


def main():
    out = ["// font_widths_italic.h - written by tools/italic_widths.py; do not edit.",
           "// Where an italic face's advance widths, in font units (2048 per em),",
           "// differ from its upright face's, by code point:"]
    tables = []
    for sfx, upright, italic in (("", "Regular", "Italic"), ("_bold", "Bold", "BoldItalic")):
        font, rows = differences(upright, italic)
        full = font.tt["name"].getDebugName(4)
        out.append(f"//   italic_widths{sfx}, italic_marks{sfx}: {full}, {font.version}, "
                   f"against {upright}")
        tables.append((sfx, rows, marks(upright, italic)))
    out += ["// Every other character prints as wide as upright. italic_marks are the",
            "// letters and combining marks that compose into a letter of another width",
            "// than cluster_pairs (font_widths.h) says for the upright face.", "",
            "#ifndef GEN_XML_FONT_WIDTHS_ITALIC_H", "#define GEN_XML_FONT_WIDTHS_ITALIC_H", "",
            '#include "font_widths.h"', "",
            "struct italic_width {", "    char16_t code;", "    unsigned short advance;", "};",
            "", "// clang-format off"]
    for sfx, rows, pairs in tables:
        out.append(f"inline constexpr italic_width italic_widths{sfx}[{len(rows)}] = {{")
        for i in range(0, len(rows), 6):
            out.append("    " + " ".join("{u'\\x%04X', %d}," % r for r in rows[i:i + 6]))
        out.append("};")
        out.append(f"inline constexpr cluster_pair italic_marks{sfx}[{len(pairs)}] = {{")
        for i in range(0, len(pairs), 4):
            out.append("    " + " ".join("{u'\\x%04X', u'\\x%04X', %d}," % r
                                         for r in pairs[i:i + 4]))
        out.append("};")
    out += ["// clang-format on", "", "#endif"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
