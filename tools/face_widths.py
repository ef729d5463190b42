#!/usr/bin/python3
"""Write src/font_widths_faces.h: how bold and italic text prints wider or
narrower than src/font_widths.h's regular text.

    tools/face_widths.py > src/font_widths_faces.h

A whole table per face (tools/font_widths.py --bold) would double the
tool and take the designer's page past its limit, so each face is held as
what it changes:

  - bold_widths: each character of Liberation Sans's blocks that receipts
    print (Latin, Greek, Cyrillic, Hebrew, punctuation, currency; see
    RECEIPT_BLOCKS) whose Bold advance differs from the Regular one;
  - bold_scales: for each Unicode block Liberation Sans lacks, how much
    wider its Noto Sans face's Bold draws it, in 1024ths: the Bold advances
    of the block's characters, shaped alone, joined and beside each other,
    summed over the Regular ones (blocks drawn the same, and blocks the face
    draws less than half of, are left out); bold_marks: a letter and a
    combining mark that Bold composes into a letter of another width than
    Regular does;
  - italic_widths: each character whose advance in Liberation Sans Italic
    differs from the Regular one; italic_marks: a letter and a combining
    mark that it composes into a letter of another width than Regular
    does. Bold italic text takes the italic width as much wider as bold
    makes the letter (Bold Italic's own advances are not carried: within
    270 units a letter, 15 on the mean, for Latin, Greek and Cyrillic). The other
    scripts' Noto Sans has no italic: a browser slants the upright face,
    whose widths stay.

Marks, format characters and the characters no font here has are left as
the regular table has them. Inputs: fonts-liberation2, fonts-noto-core,
unicode-data (Blocks.txt), libharfbuzz-bin (hb-shape), python3-fonttools.
"""

import os
import sys
import unicodedata

from font_measure import Font

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"
NOTO_DIR = "/usr/share/fonts/truetype/noto"
BLOCKS = "/usr/share/unicode/Blocks.txt"
ZWJ = "\u200d"

# The blocks of Liberation Sans that receipts print (Latin with Vietnamese,
# Greek, Cyrillic, Hebrew, punctuation, currency and the like): only their
# characters' bold and italic advances are carried, so that the designer's
# page stays under 300 KB. The others (phonetic letters, polytonic Greek,
# presentation forms, modifier letters) print bold and italic at their
# regular widths.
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
    rows = []
    for b in sorted(up.cmap):
        if b > 0xFFFF or not unicodedata.category(chr(b)).startswith("L"):
            continue
        for m in range(0x0300, 0x0370):
            c = unicodedata.normalize("NFC", chr(b) + chr(m))
            if len(c) != 1 or ord(c) not in up.cmap or ord(c) not in other.cmap:
                continue
            change = other.advance(ord(c)) - other.advance(b)
            if change != up.advance(ord(c)) - up.advance(b):
                rows.append((b, m, change))
    return rows


def blocks():
    with open(BLOCKS, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                span, name = line.split(";")
                first, last = (int(x, 16) for x in span.split(".."))
                yield first, last, name.strip()


def noto_pairs():
    """(Regular, Bold) of every Noto Sans face that has both, and of the
    Noto Serif faces (Tibetan's) of scripts with no Sans face."""
    pairs = []
    for f in sorted(os.listdir(NOTO_DIR)):
        sans = os.path.join(NOTO_DIR, f.replace("NotoSerif", "NotoSans"))
        if (f.startswith("NotoSans") or (f.startswith("NotoSerif") and not os.path.exists(sans))) \
                and f.endswith("-Regular.ttf") and "Mono" not in f:
            bold = os.path.join(NOTO_DIR, f.replace("-Regular", "-Bold"))
            if os.path.exists(bold):
                pairs.append((Font(os.path.join(NOTO_DIR, f)), Font(bold)))
    return pairs


def scales(lib):
    """(first, last, 1024ths) for the blocks Liberation Sans lacks."""
    faces = noto_pairs()
    rows = []
    for first, last, _ in blocks():
        if first > 0x1FFFF:
            break
        if any(cp in lib.cmap for cp in range(first, last + 1)):
            continue   # Liberation's block: its Bold says
        cps = [cp for cp in range(first, last + 1) if takes_room(cp)]
        best = max(faces, key=lambda f: sum(cp in f[0].cmap for cp in cps))
        drawn = [cp for cp in cps if cp in best[0].cmap and cp in best[1].cmap
                 and best[0].advance(cp) > 0]
        if not drawn or len(drawn) * 2 < len(cps):
            continue   # mostly drawn by other fonts, or by none (a full em)
        # each character alone, joined on either side and both, and beside
        # a few of the others: as shaped text draws it
        sample = drawn[::max(1, len(drawn) // 48)]
        texts = [z + chr(cp) + y for cp in drawn for z in ("", ZWJ) for y in ("", ZWJ)]
        texts += [chr(a) + chr(b) for a in sample for b in sample[:8]]
        scale = round(1024 * sum(best[1].widths(texts, kern=True)) /
                      sum(best[0].widths(texts, kern=True)))
        if scale != 1024:
            rows.append((first, last, scale))
    return rows


def table(out, kind, name, rows, per_line, fmt):
    out.append(f"inline constexpr {kind} {name}[{max(len(rows), 1)}] = {{")
    for i in range(0, len(rows), per_line):
        out.append("    " + " ".join(fmt % r + "," for r in rows[i:i + per_line]))
    out.append("};")


def main():
    regular, bold = Font(LIBERATION.format("Regular")), Font(LIBERATION.format("Bold"))
    italic = Font(LIBERATION.format("Italic"))
    out = ["// font_widths_faces.h - written by tools/face_widths.py; do not edit.",
           "// How bold and italic text prints otherwise than regular text, in font",
           "// units (2048 per em), from these fonts against their regular faces:"]
    for f in (bold, italic):
        out.append(f"//   {f.tt['name'].getDebugName(4)}, {f.version}")
    out += ["//   the Bold of each Noto Sans face, against its Regular",
            "// bold_widths: the characters of Liberation Sans whose Bold advance differs;",
            "// bold_scales: the blocks it lacks, each drawn wider by its Noto Sans Bold,",
            "// in 1024ths; bold_marks: a letter and a combining mark the Bold face",
            "// composes into a letter of another width than Regular does;",
            "// italic_widths: the characters whose Italic advance differs from the",
            "// Regular one; italic_marks: a letter and a combining mark the Italic face",
            "// composes into a letter of another width than Regular does. Bold italic",
            "// takes the italic width, as much wider as bold makes the letter. Every",
            "// other character prints as its regular width says.", "",
            "#ifndef GEN_XML_FONT_WIDTHS_FACES_H", "#define GEN_XML_FONT_WIDTHS_FACES_H", "",
            "struct face_advance {", "    char16_t code;", "    unsigned short advance;", "};", "",
            "struct face_scale {", "    char32_t first, last;", "    unsigned short per_1024;",
            "};", "",
            "struct face_mark {", "    char16_t letter, mark;", "    short change;", "};", "",
            "// clang-format off"]
    table(out, "face_advance", "bold_widths", differences(regular, bold), 6, "{u'\\x%04X', %d}")
    table(out, "face_scale", "bold_scales", scales(regular), 4, "{0x%04X, 0x%04X, %d}")
    table(out, "face_mark", "bold_marks", marks(regular, bold), 4, "{u'\\x%04X', u'\\x%04X', %d}")
    table(out, "face_advance", "italic_widths", differences(regular, italic), 6,
          "{u'\\x%04X', %d}")
    table(out, "face_mark", "italic_marks", marks(regular, italic), 4,
          "{u'\\x%04X', u'\\x%04X', %d}")
    out += ["// clang-format on", "", "#endif"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
