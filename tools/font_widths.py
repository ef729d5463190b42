#!/usr/bin/python3
"""Write src/font_widths.h: how wide the receipt's characters print.

The receipt asks for Arial. Liberation Sans 2 has Arial's advance widths by
design, so its Regular face gives the widths of every block it covers
(Latin, Greek, Cyrillic, Hebrew, punctuation, symbols). For the scripts it
lacks, a browser falls back to another font; the widths are those of the
Noto Sans face of each script, the font the designer draws them in. Run it
on the installed fonts and check the result in:

    tools/font_widths.py > src/font_widths.h
    tools/font_widths.py Bold > src/font_widths_bold.h

The second line measures the bold faces (Liberation Sans Bold, Noto Sans
<Script> Bold) for bold text, in tables named with "_bold" that share the
first file's types.

Inputs (Debian packages): fonts-liberation2, fonts-noto-core, unicode-data
(ArabicShaping.txt, for the joining types), libharfbuzz-bin (hb-shape, for
the widths of forms, half forms and vowel signs as a shaper makes them),
python3-fonttools. Python's unicodedata gives the marks. The tool itself
reads no font: what it needs is in the generated tables; the rules that
use them (joining, clusters) are in src/text_width.cpp.
"""

import json
import statistics
import os
import subprocess
import sys
import tempfile
import unicodedata

from fontTools.ttLib import TTFont

FACE = sys.argv[1] if len(sys.argv) > 1 else "Regular"  # or "Bold"
SUFFIX = "" if FACE == "Regular" else "_" + FACE.lower()  # of the tables' names
LIBERATION = f"/usr/share/fonts/truetype/liberation2/LiberationSans-{FACE}.ttf"
NOTO_DIR = "/usr/share/fonts/truetype/noto"
ARABIC_SHAPING = "/usr/share/unicode/ArabicShaping.txt"

LACKS = 0xFFFF  # a code point no font here has a glyph for
NONE = 0xFFFF  # a page with no widths
PAGE_BITS = 7
PAGE = 1 << PAGE_BITS
EM = 2048

# The scripts Liberation Sans lacks: the Noto Sans face, its Unicode blocks,
# and for scripts with conjuncts the virama (or coeng, or Myanmar's sign
# virama), the consonants, and a plain consonant to measure them against.
SCRIPTS = [
    ("Arabic", [(0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF), (0xFB50, 0xFDFF),
                (0xFE70, 0xFEFF)], None),
    ("Thai", [(0x0E00, 0x0E7F)], None),
    ("Lao", [(0x0E80, 0x0EFF)], None),
    ("Khmer", [(0x1780, 0x17FF), (0x19E0, 0x19FF)], (0x17D2, [(0x1780, 0x17A2)], 0x1794)),
    ("Myanmar", [(0x1000, 0x109F)], (0x1039, [(0x1000, 0x1021)], 0x1015)),
    ("Devanagari", [(0x0900, 0x097F)], (0x094D, [(0x0915, 0x0939), (0x0958, 0x095F)], 0x092A)),
    ("Bengali", [(0x0980, 0x09FF)], (0x09CD, [(0x0995, 0x09B9), (0x09DC, 0x09DF)], 0x09AA)),
    ("Gurmukhi", [(0x0A00, 0x0A7F)], (0x0A4D, [(0x0A15, 0x0A39), (0x0A59, 0x0A5E)], 0x0A2A)),
    ("Gujarati", [(0x0A80, 0x0AFF)], (0x0ACD, [(0x0A95, 0x0AB9)], 0x0AAA)),
    ("Tamil", [(0x0B80, 0x0BFF)], (0x0BCD, [(0x0B95, 0x0BB9)], 0x0BAA)),
    ("Telugu", [(0x0C00, 0x0C7F)], (0x0C4D, [(0x0C15, 0x0C39)], 0x0C2A)),
    ("Kannada", [(0x0C80, 0x0CFF)], (0x0CCD, [(0x0C95, 0x0CB9)], 0x0CAA)),
    ("Malayalam", [(0x0D00, 0x0D7F)], (0x0D4D, [(0x0D15, 0x0D3A)], 0x0D2A)),
    ("Sinhala", [(0x0D80, 0x0DFF)], (0x0DCA, [(0x0D9A, 0x0DC6)], 0x0DB4)),
    ("Georgian", [(0x10A0, 0x10FF), (0x1C90, 0x1CBF), (0x2D00, 0x2D2F)], None),
    ("Armenian", [(0x0530, 0x058F)], None),
    ("Ethiopic", [(0x1200, 0x139F), (0x2D80, 0x2DDF)], None),
]

# Sinhala makes a conjunct only where a zero-width joiner follows the virama.
WITH_JOINER = {"Sinhala"}

# Scripts whose letters a browser kerns in nearly every pair: a letter's
# width is the mean of what it takes before each of the others.
KERNED = {"Georgian", "Armenian", "Ethiopic"}
KERN_PARTNERS = 48

# The Arabic letters whose width depends on their neighbours.
ARABIC_JOINING = [(0x0600, 0x08FF)]
LAM = 0x0644
ZWJ = "\u200d"

# Prepended concatenation marks: format characters that print.
PRINTING_FORMAT = {0x0600, 0x0601, 0x0602, 0x0603, 0x0604, 0x0605, 0x06DD, 0x070F, 0x0890,
                   0x0891, 0x08E2}

# A pair (consonant with the next, or consonant with its vowel sign) whose
# width a shaper makes more than this far from the sum of its parts is
# listed with the difference.
PAIR_LIMIT = 60

NOT_CONSONANT = -32768  # cluster_lead of a code point among them that is none


def median(values):
    return statistics.median(values)


def units(v, upem):
    return round(v * EM / upem)


class Font:
    def __init__(self, path):
        self.path = path
        self.tt = TTFont(path)
        name = self.tt["name"]
        self.family = name.getDebugName(4 if SUFFIX else 1)  # "... Bold" for a face
        self.version = name.getDebugName(5).split(";")[0]
        self.upem = self.tt["head"].unitsPerEm
        self.cmap = self.tt.getBestCmap()
        self.hmtx = self.tt["hmtx"]

    def advance(self, cp):
        return units(self.hmtx[self.cmap[cp]][0], self.upem)

    def shape(self, texts, kern=False):
        """Each text shaped by hb-shape, without kerning unless asked: a
        list of (cluster, advance) per text, advances in the font's units."""
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
            f.write("\n".join(texts) + "\n")
            name = f.name
        try:
            out = subprocess.run(
                ["hb-shape", "--output-format=json", "--features=" + ("" if kern else "-kern"),
                 "--no-glyph-names",
                 "--text-file=" + name, self.path],
                check=True, capture_output=True, text=True).stdout
        finally:
            os.unlink(name)
        lines = out.splitlines()
        if len(lines) != len(texts):
            sys.exit(f"hb-shape gave {len(lines)} lines for {len(texts)} texts")
        return [[(g["cl"], g["ax"]) for g in json.loads(line)] for line in lines]

    def widths(self, texts, kern=False):
        """Each text's whole width, in 2048ths of an em."""
        return [units(sum(ax for _, ax in glyphs), self.upem)
                for glyphs in self.shape(texts, kern)]

    def cluster_widths(self, texts, at):
        """The width of the glyphs of character `at` of each text."""
        return [units(sum(ax for cl, ax in glyphs if cl == at), self.upem)
                for glyphs in self.shape(texts)]


def noto(script):
    return Font(os.path.join(NOTO_DIR, f"NotoSans{script}-{FACE}.ttf"))


def is_zero(cp):
    cat = unicodedata.category(chr(cp))
    return cat in ("Mn", "Me") or (cat == "Cf" and cp not in PRINTING_FORMAT)


def joining_types(path):
    types = {}
    with open(path, encoding="utf-8") as f:
        version = f.readline().strip("# \n")
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            types[int(fields[0], 16)] = fields[2]
    return version, types


def main():
    lib = Font(LIBERATION)
    if lib.upem != EM:
        sys.exit(f"{LIBERATION}: {lib.upem} units per em, the table is in 2048ths")

    width = {}  # code point -> width, for every code point a font covers
    for cp in lib.cmap:
        if cp <= 0xFFFF:
            width[cp] = 0 if is_zero(cp) else lib.advance(cp)

    fonts = []
    clusters = []  # (script, virama, consonants, font, reference)
    for script, blocks, conjuncts in SCRIPTS:
        font = noto(script)
        fonts.append((font, script))
        cps = [cp for first, last in blocks for cp in range(first, last + 1)
               if cp in font.cmap and cp not in width]
        zero = [cp for cp in cps if is_zero(cp)]
        for cp in zero:
            width[cp] = 0
        rest = [cp for cp in cps if not is_zero(cp)]
        if script == "Arabic":
            # a letter alone: its isolated form
            for cp, w in zip(rest, font.widths([chr(cp) for cp in rest])):
                width[cp] = w
            continue
        # after a plain letter, as a shaper draws a vowel sign there (split
        # vowels, Thai's sara am): what the character adds
        base = chr(conjuncts[2] if conjuncts else blocks[0][0] + 1)
        if script in ("Thai", "Lao"):
            base = chr(blocks[0][0] + 1)
        base_w = font.widths([base])[0]
        for cp, w in zip(rest, font.widths([base + chr(cp) for cp in rest])):
            spacing = unicodedata.category(chr(cp)).startswith("M") or cp in (0x0E33, 0x0EB3)
            width[cp] = max(w - base_w, 0) if spacing else font.advance(cp)
        if script in KERNED:
            letters = [cp for cp in rest if unicodedata.category(chr(cp)).startswith("L")]
            step = max(1, len(letters) // KERN_PARTNERS)
            partners = letters[::step]
            alone = dict(zip(partners, font.widths([chr(p) for p in partners], kern=True)))
            texts = [chr(c) + chr(p) for c in letters for p in partners]
            pair_w = iter(font.widths(texts, kern=True))
            for c in letters:
                width[c] = round(statistics.mean([next(pair_w) - alone[p] for p in partners]))
        if conjuncts:
            clusters.append((script, conjuncts, font))

    # ---- pages of widths
    pages = sorted({cp >> PAGE_BITS for cp in width})
    page_at = {}
    advance = []
    for p in pages:
        page_at[p] = len(advance) // PAGE
        advance += [width.get((p << PAGE_BITS) + i, LACKS) for i in range(PAGE)]

    # ---- Arabic joining: the forms of each letter, lam with alef
    shaping_version, types = joining_types(ARABIC_SHAPING)
    arabic = noto("Arabic")
    first, last = ARABIC_JOINING[0]
    join = []
    forms = []
    for cp in range(first, last + 1):
        t = types.get(cp)
        if t is None:
            t = "T" if cp in width and width[cp] == 0 and cp not in (0x200C, 0x200D) else "U"
        if cp not in arabic.cmap and t in ("R", "D"):
            t = "U"
        join.append(t)
    letters = [first + i for i, t in enumerate(join) if t in ("R", "D")]
    fin = arabic.cluster_widths([ZWJ + chr(cp) for cp in letters], 1)
    ini = arabic.cluster_widths([chr(cp) + ZWJ for cp in letters], 0)
    med = arabic.cluster_widths([ZWJ + chr(cp) + ZWJ for cp in letters], 1)
    form_of = {cp: (f, i, m) for cp, f, i, m in zip(letters, fin, ini, med)}
    for i, t in enumerate(join):
        cp = first + i
        f = form_of.get(cp, (0, 0, 0))
        if t == "R":
            f = (f[0], 0, 0)
        forms.append(f)
    alefs = [cp for cp in letters if join[cp - first] == "R"]
    iso = arabic.widths([chr(LAM) + chr(a) for a in alefs])
    fin = arabic.widths([ZWJ + chr(LAM) + chr(a) for a in alefs])
    lam_ini, lam_med = form_of[LAM][1], form_of[LAM][2]
    lam_alef = []
    for a, wi, wf in zip(alefs, iso, fin):
        if abs(wi - (lam_ini + form_of[a][0])) > 1 or abs(wf - (lam_med + form_of[a][0])) > 1:
            lam_alef.append((a, wi, wf))

    # ---- conjuncts: what a consonant takes before a virama and the next
    # consonant, what one after them takes, and the pairs that stray from
    # that sum; vowel signs on a consonant
    cluster_rows = []
    lead_trail = {}
    pairs = []
    # a letter and a combining mark that a shaper composes into a letter of
    # the font's of another width (Vietnamese o and horn, i and acute)
    for b in sorted(lib.cmap):
        if b > 0xFFFF or not unicodedata.category(chr(b)).startswith("L"):
            continue
        for m in range(0x0300, 0x0370):
            c = unicodedata.normalize("NFC", chr(b) + chr(m))
            if len(c) == 1 and ord(c) in width and width[ord(c)] != width[b]:
                pairs.append((b, m, width[ord(c)] - width[b]))
    for script, (virama, ranges, ref), font in clusters:
        cons = [cp for a, b in ranges for cp in range(a, b + 1)
                if cp in font.cmap and unicodedata.category(chr(cp)) == "Lo"]
        v = chr(virama) + (ZWJ if script in WITH_JOINER else "")
        both = [(a, b) for a in cons for b in cons]
        sums = dict(zip(both, font.widths([chr(a) + v + chr(b) for a, b in both])))
        # what each pair takes beyond its letters, split into a part of the
        # first and a part of the second by median polish, so that the
        # ligatures stand out as the pairs that stray
        extra = {(a, b): sums[a, b] - width[a] - width[b] for a, b in both}
        lead = dict.fromkeys(cons, 0)
        trail = dict.fromkeys(cons, 0)
        for _ in range(6):
            for a in cons:
                lead[a] += median([extra[a, b] - lead[a] - trail[b] for b in cons])
            for b in cons:
                trail[b] += median([extra[a, b] - lead[a] - trail[b] for a in cons])
        for c in cons:
            lead[c] = round(lead[c])
            trail[c] = round(trail[c])
            lead_trail[c] = (lead[c], trail[c])
        for a, b in both:
            d = extra[a, b] - lead[a] - trail[b]
            if abs(d) > PAIR_LIMIT:
                pairs.append((a, b, d))
        signs = [cp for cp in range((ranges[0][0] >> PAGE_BITS) << PAGE_BITS,
                                    ((ranges[0][0] >> PAGE_BITS) + 1) << PAGE_BITS)
                 if cp in font.cmap and cp != virama
                 and unicodedata.category(chr(cp)) in ("Mn", "Mc")]
        both = [(a, b) for a in cons for b in signs]
        for (a, b), w in zip(both, font.widths([chr(a) + chr(b) for a, b in both])):
            d = w - (width[a] + width[b])
            if abs(d) > PAIR_LIMIT:
                pairs.append((a, b, d))
        cluster_rows.append((script, virama, min(cons), max(cons), script in WITH_JOINER))
    pairs.sort()

    write(lib, fonts, shaping_version, pages, page_at, advance, first, join, forms, lam_alef,
          cluster_rows, lead_trail, pairs)


def rows_of(values, per_line, fmt):
    for i in range(0, len(values), per_line):
        yield "    " + " ".join(fmt(v) + "," for v in values[i:i + per_line])


def write(lib, fonts, shaping_version, pages, page_at, advance, join_first, join, forms,
          lam_alef, cluster_rows, lead_trail, pairs):
    out = []
    w = out.append
    header = f"font_widths{SUFFIX}.h"
    w(f"// {header} - written by tools/font_widths.py{' ' + FACE if SUFFIX else ''}; do not edit.")
    w("// How wide the receipt's characters print, in font units (2048 per em),")
    w("// taken from these fonts:")
    w(f"//   {lib.family}, {lib.version} (Arial's advance widths): every block it has")
    for font, script in fonts:
        w(f"//   {font.family}, {font.version}: {script}")
    w(f"// with the joining types of {shaping_version} and the marks of")
    w(f"// Unicode {unicodedata.unidata_version}.")
    w("//")
    w("// width_page[c >> 7] is, for a code point c of the Basic Multilingual")
    w("// Plane, where its page of 128 widths starts in font_advance (in pages),")
    w("// or width_page_none; a width is font_lacks where no font has a glyph.")
    w("// Marks drawn on their base (Mn, Me) and format characters are 0; a")
    w("// spacing vowel sign is what it adds after a consonant.")
    w("//")
    w("// arabic_join and arabic_forms hold, from U+%04X on, each character's" % join_first)
    w("// joining type (U, R, D, C, T, L) and a joining letter's final, initial")
    w("// and medial widths (its isolated width is in font_advance); lam_alef the")
    w("// ligatures of lam with an alef, isolated and final.")
    w("//")
    w("// cluster_scripts names each script's virama (or coeng) and the range of")
    w("// its consonants; cluster_lead and cluster_trail hold, per consonant, what")
    w("// its width changes by before a virama and a consonant and after them")
    w("// (cluster_not_consonant for a code point there that is none);")
    w("// cluster_pairs the pairs that a shaper draws further than that from")
    w("// their sum: consonant, virama and consonant; consonant and vowel sign;")
    w("// a letter and a combining mark it composes with.")
    w("")
    guard = "GEN_XML_" + header.upper().replace(".", "_")
    w(f"#ifndef {guard}")
    w(f"#define {guard}")
    w("")
    if SUFFIX:
        w('#include "font_widths.h"')
        w("")
        write_tables(out, SUFFIX, pages, page_at, advance, join_first, join, forms, lam_alef,
                     cluster_rows, lead_trail, pairs)
        return
    w(f"inline constexpr unsigned short font_lacks = {LACKS:#06x};")
    w(f"inline constexpr unsigned short width_page_none = {NONE:#06x};")
    w(f"inline constexpr int width_page_bits = {PAGE_BITS};")
    w(f"inline constexpr short cluster_not_consonant = {NOT_CONSONANT};")
    w("")
    w("struct arabic_form {")
    w("    unsigned short final_form, initial_form, medial_form;")
    w("};")
    w("")
    w("struct lam_alef_ligature {")
    w("    char32_t alef;")
    w("    unsigned short isolated, final_form;")
    w("};")
    w("")
    w("struct cluster_script {")
    w("    char32_t virama, first, last;   // the consonants: first to last")
    w("    bool joiner;                    // a conjunct needs a zero-width joiner after the virama")
    w("    unsigned short at;              // where first's entry is in cluster_lead")
    w("};")
    w("")
    w("struct cluster_pair {")
    w("    char16_t first, second;")
    w("    short change;")
    w("};")
    w("")
    write_tables(out, SUFFIX, pages, page_at, advance, join_first, join, forms, lam_alef,
                 cluster_rows, lead_trail, pairs)


def write_tables(out, sfx, pages, page_at, advance, join_first, join, forms, lam_alef,
                 cluster_rows, lead_trail, pairs):
    w = out.append
    # As written here, a fixed number of values a line: the file must stay
    # byte for byte what this script writes.
    w("// clang-format off")
    index = [page_at.get(p, NONE) for p in range(0x10000 >> PAGE_BITS)]
    w(f"inline constexpr unsigned short width_page{sfx}[{len(index)}] = {{")
    out.extend(rows_of(index, 16, str))
    w("};")
    w("")
    w(f"inline constexpr unsigned short font_advance{sfx}[{len(advance)}] = {{")
    for k, p in enumerate(pages):
        w(f"    // U+{p << PAGE_BITS:04X}")
        out.extend(rows_of(advance[k * PAGE:(k + 1) * PAGE], 16, str))
    w("};")
    w("")
    w(f"inline constexpr char32_t arabic_first{sfx} = 0x{join_first:04X};")
    w(f"inline constexpr char arabic_join{sfx}[{len(join) + 1}] =")
    for i in range(0, len(join), 64):
        w(f'    "{"".join(join[i:i + 64])}"')
    w("    ;")
    w(f"inline constexpr arabic_form arabic_forms{sfx}[{len(forms)}] = {{")
    out.extend(rows_of(forms, 6, lambda f: "{%d, %d, %d}" % f))
    w("};")
    w("")
    w(f"inline constexpr lam_alef_ligature lam_alef{sfx}[{len(lam_alef)}] = {{")
    out.extend(rows_of(lam_alef, 4, lambda t: "{0x%04X, %d, %d}" % t))
    w("};")
    w("")
    w(f"inline constexpr cluster_script cluster_scripts{sfx}[{len(cluster_rows)}] = {{")
    lead, trail = [], []
    for script, virama, a, b, joiner in cluster_rows:
        w(f"    {{0x{virama:04X}, 0x{a:04X}, 0x{b:04X}, {str(joiner).lower()}, {len(lead)}}},"
          f"   // {script}")
        for cp in range(a, b + 1):
            lt = lead_trail.get(cp, (NOT_CONSONANT, 0))
            lead.append(lt[0])
            trail.append(lt[1])
    w("};")
    w(f"inline constexpr short cluster_lead{sfx}[{len(lead)}] = {{")
    out.extend(rows_of(lead, 16, str))
    w("};")
    w(f"inline constexpr short cluster_trail{sfx}[{len(trail)}] = {{")
    out.extend(rows_of(trail, 16, str))
    w("};")
    w(f"inline constexpr cluster_pair cluster_pairs{sfx}[{len(pairs)}] = {{")
    out.extend(rows_of(pairs, 4, lambda p: "{u'\\x%04X', u'\\x%04X', %d}" % p))
    w("};")
    w("// clang-format on")
    w("")
    w("#endif")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
