#!/usr/bin/python3
"""Every code point of the fonts a browser on Debian falls back to, with
what the fonts say of it, for tests/font_width_test.cpp: one line each,

    code point (hex), general category, Liberation's advance or -,
    Noto Color Emoji's advance or -, with a * where the character is
    drawn as an emoji by default,
    the advances of the Noto faces that have it, comma-separated, or -

advances in 2048ths of an em, read with fontTools from the fonts' hmtx
tables. The category comes from Python's unicodedata; prepended
concatenation marks, which print, are written Cf+; control characters are
left out.

    tests/font_advances.py [Regular|Bold]

reads the faces of that weight: Liberation Sans Bold and each Noto face's
Bold for Bold (a Noto face without a Bold is read as its Regular, which a
browser makes bold itself at the same advances)."""

import glob
import os
import sys
import unicodedata

from fontTools.ttLib import TTFont

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"
NOTO = "/usr/share/fonts/truetype/noto"
EMOJI_DATA = "/usr/share/unicode/emoji/emoji-data.txt"
PROPLIST = "/usr/share/unicode/PropList.txt"


def advances(path):
    font = TTFont(path, lazy=True)
    upem = font["head"].unitsPerEm
    hmtx = font["hmtx"]
    return {cp: round(hmtx[g][0] * 2048 / upem) for cp, g in font.getBestCmap().items()}


def code_points(path, prop):
    found = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split("#")[0].split(";")
            if len(fields) > 1 and fields[1].strip() == prop:
                first, _, last = fields[0].strip().partition("..")
                found.update(range(int(first, 16), int(last or first, 16) + 1))
    return found


def weighted(regular, weight):
    path = regular.replace("-Regular.ttf", f"-{weight}.ttf")
    return path if os.path.exists(path) else regular


def main():
    weight = sys.argv[1] if len(sys.argv) > 1 else "Regular"
    lib = advances(LIBERATION.format(weight))
    emoji = advances(os.path.join(NOTO, "NotoColorEmoji.ttf"))
    presentation = code_points(EMOJI_DATA, "Emoji_Presentation")
    printing = code_points(PROPLIST, "Prepended_Concatenation_Mark")
    noto = [advances(weighted(p, weight))
            for p in sorted(glob.glob(os.path.join(NOTO, "Noto*-Regular.ttf")))]
    every = set(lib) | set(emoji) | set().union(*noto)
    for cp in sorted(every):
        cat = unicodedata.category(chr(cp))
        if cat == "Cc":
            continue
        if cp in printing:
            cat += "+"
        others = sorted({f[cp] for f in noto if cp in f})
        print(f"{cp:X} {cat} {lib.get(cp, '-')} "
              f"{emoji.get(cp, '-')}{'*' if cp in presentation else ''} "
              f"{','.join(map(str, others)) or '-'}")


if __name__ == "__main__":
    main()
