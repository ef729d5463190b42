#!/usr/bin/python3
"""Write src/font_widths_italic.h: how italic text prints wider or narrower
than src/font_widths.h's upright text.

    tools/italic_widths.py > src/font_widths_italic.h

  - italic_widths: each character of Liberation Sans's blocks that receipts
    print (Latin, Greek, Cyrillic, Hebrew, punctuation, currency; see
    RECEIPT_BLOCKS) whose advance in Liberation Sans Italic differs from the
    Regular one;
  - italic_marks: a letter and a combining mark that the Italic face
    composes into a letter of another width than Regular does.

Bold italic text takes the italic width as much wider as bold makes the
letter (Bold Italic's own advances are not carried: within 270 units a
letter, 15 on the mean, for Latin, Greek and Cyrillic). The other scripts'
Noto faces have no italic: a browser slants the upright face, whose widths
stay. Inputs: fonts-liberation2, python3-fonttools.
"""

import sys
import unicodedata

from font_measure import Font, compositions
from font_table import rows_of

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"

# The blocks of Liberation Sans that receipts print (Latin with Vietnamese,
# Greek, Cyrillic, Hebrew, punctuation, currency and the like): only their
# characters' italic advances are carried, so that the designer's page stays
# under 300 KB. The others (phonetic letters, polytonic Greek, presentation
# forms, modifier letters) print italic at their upright widths.
RECEIPT_BLOCKS = [(0x0000, 0x024F), (0x0370, 0x052F), (0x0590, 0x05FF), (0x1E00, 0x1EFF),
                  (0x2000, 0x206F), (0x20A0, 0x214F), (0x2190, 0x22FF)]


def takes_room(cp):
    return unicodedata.category(chr(cp)) not in ("Mn", "Me", "Cf")


def differences(up, other):
    """(code point, advance) where `other` draws a character of `up` wider
    or narrower."""
    return [(cp, other.advance(cp)) for cp in sorted(up.cmap)
            if any(a <= cp <= b for a, b in RECEIPT_BLOCKS) and cp in other.cmap
            and takes_room(cp) and other.advance(cp) != up.advance(cp)]


def marks(up, other):
    """(letter, combining mark, change) where `other` composes the two into
    a letter whose width differs from the letter's otherwise than `up`."""
    return [(b, m, other.advance(c) - other.advance(b)) for b, m, c in compositions(up)
            if c in up.cmap and c in other.cmap
            and other.advance(c) - other.advance(b) != up.advance(c) - up.advance(b)]


def table(out, kind, name, rows, per_line, fmt):
    out.append(f"inline constexpr {kind} {name}[{max(len(rows), 1)}] = {{")
    out.extend(rows_of(rows, per_line, lambda r: fmt % r))
    out.append("};")


def main():
    regular, italic = Font(LIBERATION.format("Regular")), Font(LIBERATION.format("Italic"))
    out = ["// font_widths_italic.h - written by tools/italic_widths.py; do not edit.",
           "// How italic text prints otherwise than upright text, in font units",
           f"// (2048 per em), from {italic.tt['name'].getDebugName(4)}, {italic.version},",
           "// against its Regular face:",
           "// italic_widths: the characters whose Italic advance differs from the",
           "// Regular one; italic_marks: a letter and a combining mark the Italic face",
           "// composes into a letter of another width than Regular does. Bold italic",
           "// takes the italic width, as much wider as bold makes the letter. Every",
           "// other character prints italic as its upright width says.", "",
           "#ifndef GEN_XML_FONT_WIDTHS_ITALIC_H", "#define GEN_XML_FONT_WIDTHS_ITALIC_H", "",
           "struct face_advance {", "    char16_t code;", "    unsigned short advance;", "};", "",
           "struct face_mark {", "    char16_t letter, mark;", "    short change;", "};", "",
           "// clang-format off"]
    table(out, "face_advance", "italic_widths", differences(regular, italic), 6,
          "{u'\\x%04X', %d}")
    table(out, "face_mark", "italic_marks", marks(regular, italic), 4,
          "{u'\\x%04X', u'\\x%04X', %d}")
    out += ["// clang-format on", "", "#endif"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
