"""Writing src/font_widths.h for tools/font_widths.py: the widths of both
faces, Regular and Bold, in pages of PAGE code points, each page stored once
however often it recurs (in either face), with an index of pages per face;
the joining letters, ligatures, conjuncts and pairs, with what each face
draws."""

import sys
import textwrap

import font_measure

LACKS = 0xFFFF   # a code point no font here has a glyph for
PAGE_BITS = 5
PAGE = 1 << PAGE_BITS
BLOCK_BITS = 4   # a block of the index: 16 page numbers, each block stored once
BLOCK = 1 << BLOCK_BITS
# The code points the index covers: planes 0 and 1, and from U+E0000 the
# tags and variation selectors, which follow plane 1 in the index.
PLANE14 = 0xE0000
COVERED = 0x20000 + 0x1000
# An entry's top two bits: what else there is to know about the character.
JOINS, CONSONANT, EMOJI = 0x4000, 0x8000, 0xC000
NOT_CONSONANT = -32768   # cluster_lead of a code point among them that is none


def rows_of(values, per_line, fmt):
    for i in range(0, len(values), per_line):
        yield "    " + " ".join(fmt(v) + "," for v in values[i:i + per_line])


def entries(width, joining_rows, clusters, emoji_cps):
    """The 16-bit entry of each code point the index covers."""
    join_at = {cp: k for k, cp in enumerate(sorted(joining_rows))}
    consonants = {cp for c in clusters for cp in c["lead"]}
    out = []
    for i in range(COVERED):
        cp = i if i < 0x20000 else PLANE14 + i - 0x20000
        w = width.get(cp)
        if cp in join_at:
            e = JOINS | join_at[cp]
        elif w is None:
            e = LACKS
        elif cp in consonants:
            e = CONSONANT | w
        elif cp in emoji_cps:
            e = EMOJI | w
        else:
            e = w
        if w is not None and (w >= JOINS or e == LACKS or (cp in consonants and cp in emoji_cps)):
            sys.exit(f"U+{cp:04X}: width {w} does not fit its entry")
        out.append(e)
    return out


def per_face(out, kind, name, faces):
    """An array of a row per face, 16 values a line."""
    out.append(f"inline constexpr {kind} {name}[{len(faces)}][{len(faces[0])}] = {{")
    for values in faces:
        out.append("    {")
        out.extend("    " + r for r in rows_of(values, 16, str))
        out.append("    },")
    out.append("};")


def paged(faces_entries):
    """Each face's entries in pages, pages and the index's blocks each stored
    once for both faces: (blocks per face, shared index, pages)."""
    page_of, block_of = {}, {}
    pages, shared, blocks = [], [], []
    for values in faces_entries:
        index = []
        for p in range(COVERED // PAGE):
            page = tuple(values[p * PAGE:(p + 1) * PAGE])
            if page not in page_of:
                page_of[page] = len(pages)
                pages.append(page)
            index.append(page_of[page])
        face_blocks = []
        for b in range(0, len(index), BLOCK):
            block = tuple(index[b:b + BLOCK])
            if block not in block_of:
                block_of[block] = len(shared) // BLOCK
                shared.extend(block)
            face_blocks.append(block_of[block])
        blocks.append(face_blocks)
    if len(shared) // BLOCK > 256:
        sys.exit("more than 256 blocks of the index")
    return blocks, shared, pages


def same_shape(regular, bold):
    """The two faces must know the same joining letters, consonants, nukta
    forms and emoji: the table keeps one set of them."""
    for k in ("joining_rows", "clusters", "nuktas", "emoji_cps", "zwj_pairs", "emoji_width"):
        a, b = regular[k], bold[k]
        if k == "joining_rows":
            a, b = sorted((cp, r[0]) for cp, r in a.items()), sorted((cp, r[0]) for cp, r in b.items())
        if k == "clusters":
            a = [(c["first"], c["last"], c["virama"], c["nukta"], c["joiner"], sorted(c["lead"]))
                 for c in a]
            b = [(c["first"], c["last"], c["virama"], c["nukta"], c["joiner"], sorted(c["lead"]))
                 for c in b]
        if a != b:
            sys.exit(f"the Regular and Bold faces differ in {k}")


def write(regular, bold):
    same_shape(regular, bold)
    faces = (regular, bold)
    ent = [entries(f["width"], regular["joining_rows"], regular["clusters"], regular["emoji_cps"])
           for f in faces]
    blocks, shared, pages = paged(ent)
    versions = regular["versions"]
    out = []
    w = out.append
    w("// font_widths.h - written by tools/font_widths.py; do not edit.")
    w("// How wide the receipt's characters print in its Regular and Bold faces,")
    w("// in font units (2048 per em), taken from these fonts, the first that has")
    w("// a character drawing it:")
    for font, what in regular["fonts"]:
        w(f"//   {font.family} {font.style}, {font.version}: {what}")
    w("// and from their Bold faces where they have one:")
    drawn = [font for font, _ in bold["fonts"] if font.style != "Regular"]
    out.extend("//   " + line for line in textwrap.wrap(
        ", ".join(f"{font.family} {font.style} {font.version.replace('Version ', '')}"
                  for font in drawn) + ".", 72))
    for f in faces if regular["kerned"] != bold["kerned"] else faces[:1]:
        which = f"{f['weight']} faces" if regular["kerned"] != bold["kerned"] else "faces"
        text = (f"The letters of scripts whose {which} kern them are at their mean width "
                "before the others: " + ", ".join(k.replace("_", " ") for k in f["kerned"]) + ".")
        out.extend("// " + line for line in textwrap.wrap(text, 74))
    w("// With Unicode's data (unicode-data):")
    for k in ("cat", "sc", "scx", "pcm", "join", "indic", "emoji", "zwj"):
        w(f"//   {versions[k]}")
    w(f"// and forms, conjuncts and vowel signs shaped by {font_measure.hb_version()}.")
    w("//")
    w("// Faces are numbered 0, Regular, and 1, Bold. For a code point c of")
    w("// planes 0 and 1 (and U+E0000 to U+E0FFF, which follow them),")
    w("// width_blocks[face][c >> (width_page_bits + width_block_bits)] is the")
    w("// block of width_index that holds, at (c >> width_page_bits) %")
    w("// 2^width_block_bits, the page of width_pages that holds c's entry in")
    w("// that face; blocks and pages alike are stored once for both faces. An")
    w("// entry is font_lacks where no font has a glyph; else its low 14 bits are")
    w("// the width, and its top two bits say what else there is (the same in")
    w("// both faces): width_joins (the low bits are then the character's place")
    w("// in joining_letters, which holds its widths), width_consonant (a")
    w("// consonant of a script in cluster_scripts), width_emoji (a character")
    w("// with Unicode's Emoji property but ASCII, the presentation selector, the")
    w("// keycap mark). Marks drawn on their base (Mn, Me), format characters")
    w("// (Cf) and the variation selectors are 0; a spacing mark is what it adds")
    w("// after a letter.")
    w("//")
    w("// joining_letters holds each joining letter's joining type (R, D, L,")
    w("// C), how many pairs of joined_pairs start with it and where, and per")
    w("// face its isolated, final, initial and medial widths;")
    w("// joined_pairs the pairs of a dual-joining letter and a letter joined")
    w("// to it that a shaper draws other than their forms' sum (lam and alef as")
    w("// one glyph, a Mongolian vowel after a word's first letter), with the")
    w("// change by whether the first is medial (else initial) and the second")
    w("// medial (else final): initial-final, initial-medial, medial-final,")
    w("// medial-medial; in 16 bits, as the pairs below. They are the Regular")
    strays = joined_strays(regular["joined_pairs"], bold["joined_pairs"])
    w(f"// faces'; the Bold faces draw {strays[0]} of them otherwise, by {strays[1]} units at most.")
    w("//")
    w("// cluster_scripts names each script's virama (or coeng), nukta and the range")
    w("// of its consonants; cluster_lead and cluster_trail hold, per face and")
    w("// consonant, what its width changes by before a virama and a consonant and")
    w("// after them (cluster_not_consonant for a code point there that is none).")
    w("// The pairs that a shaper draws further than that from their sum")
    w("// (consonant, virama and consonant; consonant or medial and vowel sign;")
    w("// a letter and a combining mark it composes with) in either face are")
    w("// listed by their first character in pair_firsts, which says where its")
    w("// second characters and the change per face start in pair_seconds; a last")
    w("// entry ends the list. Code points are kept in 16 bits: the consonant or")
    w("// letter that the pair follows tells the plane. nukta_forms are the")
    w("// consonants Unicode composes of a consonant and a nukta (its canonical")
    w("// decompositions, UnicodeData.txt), by consonant, in 16 bits too.")
    w("//")
    w(f"// emoji_advance is the width of an emoji glyph ({regular['emoji_width'] / 2048:.3f} em,")
    w("// in both faces: the emoji font has one); emoji_zwj_pairs the pairs of")
    w("// emoji that a zero-width joiner between them makes one glyph of (in 16")
    w("// bits, as the pairs above).")
    w("")
    w("#ifndef GEN_XML_FONT_WIDTHS_H")
    w("#define GEN_XML_FONT_WIDTHS_H")
    w("")
    w("struct joining_letter {")
    w("    char type;")
    w("    unsigned char pairs;          // how many pairs of joined_pairs start with it")
    w("    unsigned short pairs_at;      // where they are")
    w("    unsigned short forms[2][4];   // per face: isolated, final, initial, medial")
    w("};")
    w("")
    w("struct joined_pair {")
    w("    char16_t first, second;")
    w("    short change[4];")
    w("};")
    w("")
    w("struct cluster_script {")
    w("    char32_t virama, nukta;   // the nukta, or 0")
    w("    char32_t first, last;     // the consonants: first to last")
    w("    bool joiner;              // a conjunct needs a zero-width joiner after the virama")
    w("    unsigned short at;        // where first's entry is in cluster_lead")
    w("};")
    w("")
    w("struct nukta_form {")
    w("    char16_t first, second;   // the consonant and the nukta")
    w("    char16_t composed;")
    w("};")
    w("")
    w("struct pair_first {")
    w("    char16_t first;      // of plane 1, less 0x10000")
    w("    unsigned short at;   // where its pairs start in pair_seconds")
    w("};")
    w("")
    w("struct emoji_pair {")
    w("    char16_t first, second;")
    w("};")
    w("")
    w("struct pair_second {")
    w("    char16_t second;")
    w("    short change[2];   // per face")
    w("};")
    w("")
    w(f"inline constexpr unsigned short font_lacks = {LACKS:#06x};")
    w(f"inline constexpr int width_page_bits = {PAGE_BITS}, width_block_bits = {BLOCK_BITS};")
    w(f"inline constexpr unsigned short width_joins = {JOINS:#06x}, "
      f"width_consonant = {CONSONANT:#06x},")
    w(f"                                width_emoji = {EMOJI:#06x}, "
      f"width_bits = {JOINS - 1:#06x};")
    w(f"inline constexpr short cluster_not_consonant = {NOT_CONSONANT};")
    w(f"inline constexpr int emoji_advance = {regular['emoji_width']};")
    w("")
    # As written here, a fixed number of values a line: the file must stay
    # byte for byte what this script writes.
    w("// clang-format off")
    per_face(out, "unsigned char", "width_blocks", blocks)
    w("")
    w(f"inline constexpr unsigned short width_index[{len(shared)}] = {{")
    out.extend(rows_of(shared, 16, str))
    w("};")
    w("")
    w(f"inline constexpr unsigned short width_pages[{len(pages) * PAGE}] = {{")
    for page in pages:
        out.extend(rows_of(list(page), 16, str))
    w("};")
    w("")
    keys = sorted((a & 0xFFFF, b & 0xFFFF, d) for a, b, d in regular["joined_pairs"])
    starts = {}
    for k, (a, _, _) in enumerate(keys):
        starts.setdefault(a, [k, 0])[1] += 1
    if max((n for _, n in starts.values()), default=0) > 255:
        sys.exit("a joining letter starts more than 255 pairs")
    letters = [(regular["joining_rows"][cp][0], starts.get(cp & 0xFFFF, [0, 0])[1],
                starts.get(cp & 0xFFFF, [0, 0])[0]) + regular["joining_rows"][cp][1:] +
               bold["joining_rows"][cp][1:] for cp in sorted(regular["joining_rows"])]
    w(f"inline constexpr joining_letter joining_letters[{len(letters)}] = {{")
    out.extend(rows_of(letters, 2, lambda r: "{'%s', %d, %d, {{%d, %d, %d, %d}, {%d, %d, %d, %d}}}" % r))
    w("};")
    w(f"inline constexpr joined_pair joined_pairs[{len(keys)}] = {{")
    out.extend(rows_of(keys, 3, lambda t: "{0x%04X, 0x%04X, {%d, %d, %d, %d}}" % (t[0], t[1], *t[2])))
    w("};")
    w("")
    w(f"inline constexpr cluster_script cluster_scripts[{len(regular['clusters'])}] = {{")
    lead, trail = [[], []], [[], []]
    for c, b in zip(regular["clusters"], bold["clusters"]):
        w(f"    {{0x{c['virama']:04X}, 0x{c['nukta']:04X}, 0x{c['first']:04X}, 0x{c['last']:04X}, "
          f"{str(c['joiner']).lower()}, {len(lead[0])}}},   // {c['script'].replace('_', ' ')}")
        for face, f in enumerate((c, b)):
            for cp in range(c["first"], c["last"] + 1):
                lead[face].append(f["lead"].get(cp, NOT_CONSONANT))
                trail[face].append(f["trail"].get(cp, 0))
    w("};")
    per_face(out, "short", "cluster_lead", lead)
    per_face(out, "short", "cluster_trail", trail)
    changes = {}
    for face, f in enumerate(faces):
        for a, b, d in f["pairs"]:
            changes.setdefault((a & 0xFFFF, b & 0xFFFF), [0, 0])[face] = d
    if len(changes) != len({(a, b) for a, b, _ in regular["pairs"]} |
                           {(a, b) for a, b, _ in bold["pairs"]}):
        sys.exit("two pairs of cluster_pairs share their 16 bits")
    keys = sorted(changes)
    firsts = []
    for k, (a, _) in enumerate(keys):
        if not firsts or firsts[-1][0] != a:
            firsts.append((a, k))
    firsts.append((0xFFFF, len(keys)))
    w(f"inline constexpr pair_first pair_firsts[{len(firsts)}] = {{")
    out.extend(rows_of(firsts, 6, lambda f: "{0x%04X, %d}" % f))
    w("};")
    w(f"inline constexpr pair_second pair_seconds[{len(keys)}] = {{")
    out.extend(rows_of([(b, *changes[(a, b)]) for a, b in keys], 5,
                       lambda p: "{0x%04X, {%d, %d}}" % p))
    w("};")
    nuktas = sorted((a & 0xFFFF, b & 0xFFFF, c & 0xFFFF) for a, b, c in regular["nuktas"])
    w(f"inline constexpr nukta_form nukta_forms[{len(nuktas)}] = {{")
    out.extend(rows_of(nuktas, 3, lambda n: "{0x%04X, 0x%04X, 0x%04X}" % n))
    w("};")
    zwj = sorted({(a & 0xFFFF, b & 0xFFFF) for a, b in regular["zwj_pairs"]})
    w(f"inline constexpr emoji_pair emoji_zwj_pairs[{len(zwj)}] = {{")
    out.extend(rows_of(zwj, 6, lambda p: "{0x%04X, 0x%04X}" % p))
    w("};")
    w("// clang-format on")
    w("")
    w("#endif")
    sys.stdout.write("\n".join(out) + "\n")


def joined_strays(regular, bold):
    """How many of the joined pairs the Bold faces draw otherwise than the
    Regular ones, and by how much at most."""
    theirs = {(a, b): d for a, b, d in bold}
    off = [max(abs(x - y) for x, y in zip(d, theirs.get((a, b), [0] * 4))) for a, b, d in regular]
    off = [o for o in off if o > 0]
    return len(off), max(off, default=0)
