#!/usr/bin/python3
"""Write src/font_widths.h: how wide the receipt's characters print.

The receipt asks for Arial. A browser on a Debian desktop draws each
character in the first of these fonts that has it, and so the table takes
each character's width from there:

  1. Liberation Sans 2 (Arial's advance widths, by design);
  2. Noto Color Emoji, for the characters drawn as emoji by default;
  3. for a character that several scripts share (the tatweel, the danda),
     the face of the largest of them;
  4. Noto Sans (the signs and letters Liberation lacks, currency signs);
  5. the Noto Sans face named for the character's script (Noto Serif where
     the script has no Sans face, as Tibetan), then Noto Sans Symbols and
     Symbols 2, then the other script faces;
  6. Noto Color Emoji for the rest it has.

Every script that has a face in fonts-noto-core is measured, but for the
historic ones no shop prints (HISTORIC below). The tool gives a full em to
Chinese, Japanese and Korean, which no font here has.

Run it on the installed fonts and check the result in:

    tools/font_widths.py > src/font_widths.h

Each character is measured twice, in the Regular faces and in their Bold
(Liberation Sans Bold, each Noto face's Bold where it has one: a browser
makes the others bold itself, at their regular widths), and the table holds
both: bold text prints in the Bold faces' widths, forms and conjuncts.

Inputs (Debian packages): fonts-liberation2, fonts-noto-core,
fonts-noto-color-emoji, unicode-data (general categories, scripts, joining
types, Indic syllabic categories, emoji properties), libharfbuzz-bin
(hb-shape, for the widths of forms, conjuncts and vowel signs as a shaper
makes them), python3-fonttools. The tool itself reads no font: what it
needs is in the generated tables; the rules that use them (joining,
clusters, emoji sequences) are in src/text_width.cpp.
"""

import os
import sys

import font_measure
import unicode_props as ucd
from font_measure import EM, Font, ZWJ
from font_table import write

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"
NOTO_DIR = "/usr/share/fonts/truetype/noto"
EMOJI = os.path.join(NOTO_DIR, "NotoColorEmoji.ttf")
SYMBOL_FACES = ["Symbols", "Symbols2"]

# Scripts with a Noto face that no shop prints: left out of the table
# (their characters count a full em).
HISTORIC = {
    "Ahom", "Anatolian_Hieroglyphs", "Avestan", "Bamum", "Bhaiksuki", "Brahmi", "Carian",
    "Caucasian_Albanian", "Coptic", "Cuneiform", "Cypriot", "Deseret", "Dogra", "Duployan",
    "Egyptian_Hieroglyphs", "Elbasan", "Elymaic", "Glagolitic", "Gothic", "Grantha", "Hatran",
    "Imperial_Aramaic", "Inscriptional_Pahlavi", "Inscriptional_Parthian", "Kaithi",
    "Kharoshthi", "Khojki", "Khudawadi", "Linear_A", "Linear_B", "Lycian", "Lydian",
    "Mahajani", "Manichaean", "Marchen", "Meroitic_Cursive", "Meroitic_Hieroglyphs", "Modi",
    "Multani", "Nabataean", "Nushu", "Ogham", "Old_Hungarian", "Old_Italic",
    "Old_North_Arabian", "Old_Permic", "Old_Persian", "Old_Sogdian", "Old_South_Arabian",
    "Old_Turkic", "Palmyrene", "Pau_Cin_Hau", "Phags_Pa", "Phoenician", "Psalter_Pahlavi",
    "Runic", "Sharada", "Shavian", "Siddham", "SignWriting", "Sogdian", "Soyombo", "Takri",
    "Tangut", "Tirhuta", "Ugaritic", "Zanabazar_Square",
}

# Where a script's face kerns its letters' pairs by more than KERN_LIMIT on
# average (over a sample of KERN_SAMPLE letters), as a browser draws them, a
# letter's width is the mean of what it takes before each of KERN_PARTNERS
# others (the forms of joining letters are measured as they join).
KERN_SAMPLE = 16
KERN_LIMIT = 1
KERN_PARTNERS = 48

# A pair (consonant with the next, a consonant or medial with its vowel
# sign) whose width a shaper makes more than this far from the sum of its
# parts is listed with the difference.
PAIR_LIMIT = 60

# A script's consonants more than this far apart (Myanmar's in its
# extensions) take a row of cluster_scripts of their own.
RANGE_GAP = 32

CONSONANT = {"Consonant"}
STACKERS = ("Invisible_Stacker", "Virama")   # the first a script has is its virama


def key(name):
    return name.replace("_", "").lower()


def faces(weight):
    """The script faces: (script, Font), every Noto Sans face named for a
    script, and Noto Serif where the script has no Sans; the symbol faces."""
    names = {key(n): n for n in ucd.script_names().values()}
    found = {}
    for serif in (False, True):
        family = "NotoSerif" if serif else "NotoSans"
        for f in sorted(os.listdir(NOTO_DIR)):
            if not f.startswith(family) or not f.endswith("-Regular.ttf"):
                continue
            name = f[len(family):-len("-Regular.ttf")]
            script = names.get(key(name))
            if script and script not in found and script not in HISTORIC:
                found[script] = font_measure.face(os.path.join(NOTO_DIR, f), weight)
    symbols = [font_measure.face(os.path.join(NOTO_DIR, f"NotoSans{s}-Regular.ttf"), weight)
               for s in SYMBOL_FACES]
    return found, symbols


def measure(weight):
    """Everything the table holds of one face: "Regular" or "Bold"."""
    lib = Font(LIBERATION.format(weight))
    if lib.upem != EM:
        sys.exit(f"{lib.path}: {lib.upem} units per em, the table is in 2048ths")
    emoji = Font(EMOJI)
    noto = font_measure.face(os.path.join(NOTO_DIR, "NotoSans-Regular.ttf"), weight)
    by_script, symbols = faces(weight)

    versions = {}
    versions["cat"], category = ucd.categories()
    versions["sc"], script_of = ucd.scripts()
    versions["scx"], extensions = ucd.script_extensions()
    versions["pcm"], printing_format = ucd.prepended_concatenation_marks()
    versions["join"], joining = ucd.joining_types()
    versions["indic"], indic = ucd.indic_categories()
    versions["emoji"], emoji_props = ucd.emoji_properties()
    versions["zwj"], zwj_pairs = ucd.emoji_zwj_pairs()
    codes = ucd.script_names()
    presentation = emoji_props["Emoji_Presentation"]

    def zero(cp):
        cat = category.get(cp, "Cn")
        return cat in ("Mn", "Me") or (cat == "Cf" and cp not in printing_format)

    # ---- which font draws each character
    others = list(by_script.values())
    size = {}
    for script in script_of.values():
        size[script] = size.get(script, 0) + 1
    drawn_by = {}   # code point -> Font
    for cp in set().union(lib.cmap, noto.cmap, emoji.cmap, *(f.cmap for f in others),
                          *(f.cmap for f in symbols)):
        if category.get(cp) == "Cc":
            continue   # control characters: no font draws them
        # a character of several scripts (the tatweel, the danda) is drawn
        # in the font of the text around it: here the largest script's
        shared = sorted((codes.get(x) for x in extensions.get(cp, [])),
                        key=lambda x: -size.get(x, 0))
        shared = [by_script.get(x) for x in shared]
        order = [lib] + ([emoji] if cp in presentation else []) + [f for f in shared if f]
        order += [noto, by_script.get(script_of.get(cp))] + symbols + others + [emoji]
        order = [f for f in order if f is not None]
        drawn_by[cp] = next(f for f in order if cp in f.cmap)

    width = {}
    for cp, font in drawn_by.items():
        width[cp] = font.advance(cp)
    for cp in list(category) + list(drawn_by):
        if zero(cp):
            width[cp] = 0

    # ---- a script's face measures its letters the way a shaper draws them
    kerned = []
    for script, font in by_script.items():
        cps = sorted(cp for cp, f in drawn_by.items()
                     if f is font and not zero(cp) and script_of.get(cp) == script)
        if not cps:
            continue
        letters = [cp for cp in cps if category[cp].startswith("L")]
        base = font_measure.plain_letter(font, [cp for cp in letters if indic.get(cp) in CONSONANT]
                                         or letters)
        joins = any(joining.get(cp) in ("R", "D", "L") for cp in cps)
        if joins:
            # joining scripts: a letter alone takes its isolated form
            for cp, w in zip(cps, font.widths([chr(cp) for cp in cps])):
                width[cp] = w
        # a spacing mark, or a letter that holds one (Thai's sara am), adds
        # what it adds after a plain letter
        spacing = [cp for cp in cps
                   if category[cp] == "Mc" or font_measure.holds_mark(cp, category)]
        if base is not None and spacing:
            base_w = font.widths([chr(base)])[0]
            for cp, w in zip(spacing, font.widths([chr(base) + chr(cp) for cp in spacing])):
                width[cp] = max(w - base_w, 0)
        if not joins and len(letters) > 1 and font_measure.kerned(font, letters, KERN_SAMPLE,
                                                                  KERN_LIMIT):
            kerned.append(script)
            font_measure.kerned_mean(font, letters, width, KERN_PARTNERS)

    # ---- joining letters: their four forms; the pairs that stray from them
    joining_rows, joined_pairs = font_measure.joining_forms(drawn_by, joining, width)

    # ---- conjuncts and vowel signs
    clusters = []
    pairs = font_measure.composed_pairs(lib, width)
    for script, font in by_script.items():
        code_points = [cp for cp, s in script_of.items() if s == script]
        virama = next((cp for cat in STACKERS for cp in code_points
                       if indic.get(cp) == cat and cp in font.cmap), None)
        if virama is None:
            continue
        # under an invisible stacker (Myanmar's, Khmer's coeng) an
        # independent vowel stacks as a consonant does
        bases = CONSONANT | ({"Vowel_Independent"} if indic[virama] == "Invisible_Stacker"
                             else set())
        cons = [cp for cp in code_points if indic.get(cp) in bases and cp in font.cmap
                and drawn_by.get(cp) is font and category[cp] == "Lo"]
        signs = [cp for cp in code_points if cp in font.cmap and cp != virama and
                 category[cp] in ("Mn", "Mc") and indic.get(cp) != "Consonant_Medial"]
        medials = [cp for cp in code_points if indic.get(cp) == "Consonant_Medial"
                   and cp in font.cmap]
        nukta = next((cp for cp in code_points if indic.get(cp) == "Nukta"), 0)
        found = font_measure.conjuncts(script, font, virama, nukta, cons, signs, medials, width,
                                       pairs, PAIR_LIMIT)
        clusters += font_measure.split_ranges(found, cons, RANGE_GAP)
    clusters.sort(key=lambda c: c["first"])
    consonants = {cp for c in clusters for cp in c["lead"]}
    nuktas = [n for n in ucd.nukta_compositions(indic) if n[0] in consonants]
    pairs.sort()

    # ---- emoji
    emoji_width = emoji.advance(0x1F600)
    # the characters with Unicode's Emoji property (ASCII's digits, # and *
    # are known by rule), and the presentation selector and keycap mark,
    # which make an emoji of the character before
    emoji_cps = {cp for cp in emoji_props["Emoji"] if cp in width and cp >= 0x80}
    emoji_cps |= {0xFE0F, 0x20E3}

    fonts = [(lib, "every character it has")]
    fonts.append((emoji, "emoji"))
    fonts.append((noto, "the characters Liberation Sans lacks"))
    fonts += [(f, s.replace("_", " ")) for s, f in by_script.items()]
    fonts += [(f, "symbols") for f in symbols]
    return {"weight": weight, "fonts": fonts, "kerned": kerned, "versions": versions,
            "width": width, "joining_rows": joining_rows, "joined_pairs": joined_pairs,
            "clusters": clusters, "pairs": pairs, "nuktas": nuktas, "emoji_cps": emoji_cps,
            "emoji_width": emoji_width, "zwj_pairs": sorted(zwj_pairs)}


def main():
    write(measure("Regular"), measure("Bold"))


if __name__ == "__main__":
    main()
