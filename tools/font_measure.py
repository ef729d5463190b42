"""Measuring fonts for tools/font_widths.py: a font's own advances read with
fontTools, and texts shaped by HarfBuzz's hb-shape as a browser shapes
them; from those, the forms of joining letters and the widths of conjuncts
and vowel signs. Widths are in 2048ths of an em."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import unicodedata

from fontTools.ttLib import TTFont

EM = 2048
ZWJ = "\u200d"


def hb_version():
    out = subprocess.run(["hb-shape", "--version"], check=True, capture_output=True, text=True)
    return out.stdout.splitlines()[0]


def units(v, upem):
    return round(v * EM / upem)


class Font:
    def __init__(self, path):
        self.path = path
        self.tt = TTFont(path, lazy=True)
        name = self.tt["name"]
        self.family = name.getDebugName(1)
        self.style = name.getDebugName(2)
        self.version = name.getDebugName(5).split(";")[0]
        self.upem = self.tt["head"].unitsPerEm
        self.cmap = self.tt.getBestCmap()
        self.hmtx = self.tt["hmtx"]

    def advance(self, cp):
        return units(self.hmtx[self.cmap[cp]][0], self.upem)

    def shape(self, texts, kern=False):
        """Each text shaped by hb-shape, without kerning unless asked: a
        list of (cluster, advance) per text, advances in the font's units."""
        if not texts:
            return []
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
            f.write("\n".join(texts) + "\n")
            name = f.name
        try:
            out = subprocess.run(
                ["hb-shape", "--output-format=json", "--features=" + ("" if kern else "-kern"),
                 "--no-glyph-names", "--text-file=" + name, self.path],
                check=True, capture_output=True, text=True).stdout
        finally:
            os.unlink(name)
        lines = out.splitlines()
        if len(lines) != len(texts):
            sys.exit(f"hb-shape gave {len(lines)} lines for {len(texts)} texts")
        return [[(g["cl"], g["ax"]) for g in json.loads(line)] for line in lines]

    def widths(self, texts, kern=False):
        """Each text's whole width."""
        return [units(sum(ax for _, ax in glyphs), self.upem)
                for glyphs in self.shape(texts, kern)]

    def cluster_widths(self, texts, at):
        """The width of the glyphs of character `at` of each text."""
        return [units(sum(ax for cl, ax in glyphs if cl == at), self.upem)
                for glyphs in self.shape(texts)]


def face(regular, weight):
    """The face of `weight` beside a Regular face's file, or the Regular
    face where there is none (a browser makes that bold itself, at the
    same advances)."""
    path = regular.replace("-Regular.ttf", f"-{weight}.ttf")
    return Font(path if os.path.exists(path) else regular)


def plain_letter(font, letters):
    """A letter to measure vowel signs after: the one of median width."""
    letters = [cp for cp in letters if cp in font.cmap]
    if not letters:
        return None
    return sorted(letters, key=lambda cp: (font.advance(cp), cp))[len(letters) // 2]


def holds_mark(cp, category):
    """Whether cp decomposes into a combining mark and more (Thai's sara am)."""
    parts = [p for p in unicodedata.decomposition(chr(cp)).split() if not p.startswith("<")]
    return len(parts) > 1 and category.get(int(parts[0], 16)) == "Mn"


def kerned(font, letters, sample_size, limit):
    """Whether the font kerns the letters' pairs by more than `limit` on
    average, over a sample of them."""
    sample = letters[::max(1, len(letters) // sample_size)]
    texts = [chr(a) + chr(b) for a in sample for b in sample]
    with_kern = font.widths(texts, kern=True)
    without = font.widths(texts)
    return statistics.mean(abs(a - b) for a, b in zip(with_kern, without)) > limit


def kerned_mean(font, letters, width, partners):
    """Each letter's width: the mean of what it takes before each of a
    sample of the others, kerned."""
    step = max(1, len(letters) // partners)
    sample = letters[::step]
    alone = dict(zip(sample, font.widths([chr(p) for p in sample], kern=True)))
    texts = [chr(c) + chr(p) for c in letters for p in sample]
    pair_w = iter(font.widths(texts, kern=True))
    for c in letters:
        width[c] = round(statistics.mean([next(pair_w) - alone[p] for p in sample]))


def joining_forms(drawn_by, joining, width):
    """Joining letters (R, D, L) and join-causing characters (C): code
    point -> (type, isolated, final, initial, medial) in the font that
    draws them; and the pairs of a dual-joining letter and a letter joined
    to it that the face draws other than their forms' sum (lam and alef as
    one glyph, a Mongolian vowel after the first letter of a word): a list
    of (first, second, changes), the changes by whether the first is
    medial (else initial) and the second medial (else final), in the order
    initial-final, initial-medial, medial-final, medial-medial."""
    rows = {}
    pairs = []
    by_font = {}
    for cp, t in joining.items():
        if cp in drawn_by and t in ("R", "D", "L", "C"):
            by_font.setdefault(drawn_by[cp], []).append(cp)
    for font, cps in by_font.items():
        cps.sort()
        letters = [cp for cp in cps if joining[cp] != "C"]
        fin = font.cluster_widths([ZWJ + chr(cp) for cp in letters], 1)
        ini = font.cluster_widths([chr(cp) + ZWJ for cp in letters], 0)
        med = font.cluster_widths([ZWJ + chr(cp) + ZWJ for cp in letters], 1)
        form = {cp: (f, i, m) for cp, f, i, m in zip(letters, fin, ini, med)}
        for cp in cps:
            t = joining[cp]
            f, i, m = form.get(cp, (width[cp],) * 3)
            rows[cp] = (t, width[cp], 0 if t == "L" else f, 0 if t == "R" else i,
                        m if t in ("D", "C") else 0)
        firsts = [cp for cp in letters if joining[cp] == "D"]
        seconds = [cp for cp in letters if joining[cp] in ("R", "D")]
        found = {}
        for first_medial in (0, 1):
            for second_medial in (0, 1):
                both = [(a, b) for a in firsts for b in seconds
                        if not second_medial or joining[b] == "D"]
                texts = [(ZWJ if first_medial else "") + chr(a) + chr(b) +
                         (ZWJ if second_medial else "") for a, b in both]
                for (a, b), w in zip(both, font.widths(texts)):
                    d = w - form[a][2 if first_medial else 1] - form[b][2 if second_medial else 0]
                    found.setdefault((a, b), [0, 0, 0, 0])[first_medial * 2 + second_medial] = d
        pairs += [(a, b, d) for (a, b), d in found.items() if max(map(abs, d)) > 1]
    pairs.sort()
    return rows, pairs


def compositions(font):
    """(letter, combining mark, composed letter) for each letter of the
    font's (of plane 0) and each mark of U+0300 to U+036F that Unicode
    composes with it into one character."""
    for b in sorted(font.cmap):
        if b > 0xFFFF or not unicodedata.category(chr(b)).startswith("L"):
            continue
        for m in range(0x0300, 0x0370):
            c = unicodedata.normalize("NFC", chr(b) + chr(m))
            if len(c) == 1:
                yield b, m, ord(c)


def composed_pairs(lib, width):
    """A letter and a combining mark that a shaper composes into a letter
    of the font's of another width (Vietnamese o and horn, i and acute)."""
    return [(b, m, width[c] - width[b]) for b, m, c in compositions(lib)
            if c in width and width[c] != width[b]]


def conjuncts(script, font, virama, nukta, cons, signs, medials, width, pairs, limit):
    """A script with a virama: what each consonant's width changes by
    before a virama and a consonant (lead) and after them (trail), split by
    median polish from what each pair takes beyond its letters, so that the
    ligatures stand out as the pairs that stray; those, the consonants with
    a vowel sign and the medials with one that stray are added to pairs.
    A script whose consonants join only where a zero-width joiner follows
    the virama (Sinhala) is measured so."""
    both = [(a, b) for a in cons for b in cons]

    def extra(v):
        sums = font.widths([chr(a) + v + chr(b) for a, b in both])
        return {(a, b): s - width[a] - width[virama] - width[b] for (a, b), s in zip(both, sums)}

    plain = extra(chr(virama))
    joined = extra(chr(virama) + ZWJ)
    changed = sum(abs(d) > limit for d in plain.values())
    joiner = sum(abs(d) > limit for d in joined.values()) > 2 * changed + len(cons)
    ex = joined if joiner else plain
    lead = dict.fromkeys(cons, 0)
    trail = dict.fromkeys(cons, 0)
    for _ in range(6):
        for a in cons:
            lead[a] += statistics.median([ex[a, b] - lead[a] - trail[b] for b in cons])
        for b in cons:
            trail[b] += statistics.median([ex[a, b] - lead[a] - trail[b] for a in cons])
    lead = {c: round(v) for c, v in lead.items()}
    trail = {c: round(v) for c, v in trail.items()}
    for a, b in both:
        d = ex[a, b] - lead[a] - trail[b]
        if abs(d) > limit:
            pairs.append((a, b, d))
    with_sign = [(a, s) for a in cons for s in signs]
    for (a, s), w in zip(with_sign, font.widths([chr(a) + chr(s) for a, s in with_sign])):
        d = w - (width[a] + width[s])
        if abs(d) > limit:
            pairs.append((a, s, d))
    ref = plain_letter(font, cons)
    on_medial = [(m, s) for m in medials for s in signs if s != m]
    alone = dict(zip(medials, font.widths([chr(ref) + chr(m) for m in medials])))
    texts = [chr(ref) + chr(m) + chr(s) for m, s in on_medial]
    for (m, s), w in zip(on_medial, font.widths(texts)):
        d = w - alone[m] - width[s]
        if abs(d) > limit:
            pairs.append((m, s, d))
    return {"script": script, "virama": virama, "nukta": nukta, "first": min(cons), "last": max(cons),
            "joiner": joiner, "lead": lead, "trail": trail}


def split_ranges(found, cons, gap):
    """The rows of a script's consonants: one per run of them with no more
    than `gap` code points between two."""
    runs = []
    for cp in sorted(cons):
        if runs and cp - runs[-1][-1] <= gap:
            runs[-1].append(cp)
        else:
            runs.append([cp])
    return [dict(found, first=run[0], last=run[-1]) for run in runs]
