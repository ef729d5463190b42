#!/usr/bin/python3
"""Write src/font_widths.h: the advance widths of the receipt's font.

The receipt asks for Arial. Liberation Sans 2 has Arial's advance widths by
design, so its Regular face gives the widths the "too wide" warning adds up.
Run it on the font file (Debian: fonts-liberation2) and check the result in:

    tools/font_widths.py [LiberationSans-Regular.ttf] > src/font_widths.h

Needs fontTools (Debian: python3-fonttools). The tool itself reads no font.
"""

import sys

from fontTools.ttLib import TTFont

DEFAULT_FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

# The Unicode blocks whose widths are kept: Latin (with Latin-1, Extended-A
# and -B), Greek, Cyrillic (with its Supplement), Latin Extended Additional
# and Greek Extended, General Punctuation, Currency Symbols, Letterlike
# Symbols. Everything else is worked out by rule in the tool.
BLOCKS = [
    (0x0020, 0x024F),
    (0x0370, 0x03FF),
    (0x0400, 0x052F),
    (0x1E00, 0x1FFF),
    (0x2000, 0x206F),
    (0x20A0, 0x20CF),
    (0x2100, 0x214F),
]

LACKS = 0xFFFF  # a code point the font has no glyph for


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FONT
    font = TTFont(path)
    name = font["name"]
    family = name.getDebugName(4)
    version = name.getDebugName(5)
    upem = font["head"].unitsPerEm
    if upem != 2048:
        sys.exit(f"{path}: {upem} units per em, the table is in 2048ths")
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]

    out = []
    w = out.append
    w("// font_widths.h - advance widths of the receipt's font, Arial, taken from")
    w(f"// {family}, {version}, which has Arial's advance widths.")
    w("// Written by tools/font_widths.py from the font file; do not edit.")
    w("//")
    w("// font_blocks lists the Unicode ranges kept; font_advance holds, for each")
    w("// code point of each range in turn, its advance width in font units")
    w(f"// (2048 per em), or font_lacks ({LACKS:#06x}) where the font has no glyph.")
    w("")
    w("#ifndef GEN_XML_FONT_WIDTHS_H")
    w("#define GEN_XML_FONT_WIDTHS_H")
    w("")
    w(f"inline constexpr unsigned short font_lacks = {LACKS:#06x};")
    w("")
    w("struct font_block {")
    w("    char32_t first;")
    w("    char32_t last;")
    w("    unsigned short at;   // where its first width is in font_advance")
    w("};")
    w("")
    # Both tables as written here, one block or twelve widths a line: the
    # file must stay byte for byte what this script writes.
    w("// clang-format off")
    w("inline constexpr font_block font_blocks[] = {")
    at = 0
    for first, last in BLOCKS:
        w(f"    {{0x{first:04X}, 0x{last:04X}, {at}}},")
        at += last - first + 1
    w("};")
    w("")
    w(f"inline constexpr unsigned short font_advance[{at}] = {{")
    for first, last in BLOCKS:
        w(f"    // U+{first:04X}-U+{last:04X}")
        row = []
        for cp in range(first, last + 1):
            glyph = cmap.get(cp)
            row.append(LACKS if glyph is None else hmtx[glyph][0])
        for i in range(0, len(row), 12):
            w("    " + " ".join(f"{v}," for v in row[i:i + 12]))
    w("};")
    w("// clang-format on")
    w("")
    w("#endif")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
