"""Writing src/font_widths.h for tools/font_widths.py: the widths in pages of
PAGE code points, each page stored once however often it recurs, with an
index of pages; the joining letters, ligatures, conjuncts and pairs."""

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


def write(weight, fonts, kerned, versions, width, joining_rows, joined_pairs, clusters, pairs, nuktas,
          emoji_cps, emoji_width, zwj_pairs):
    values = entries(width, joining_rows, clusters, emoji_cps)
    page_of = {}
    index, pages = [], []
    for p in range(COVERED // PAGE):
        page = tuple(values[p * PAGE:(p + 1) * PAGE])
        if page not in page_of:
            page_of[page] = len(pages)
            pages.append(page)
        index.append(page_of[page])
    block_of = {}
    blocks, shared = [], []
    for b in range(0, len(index), BLOCK):
        block = tuple(index[b:b + BLOCK])
        if block not in block_of:
            block_of[block] = len(shared) // BLOCK
            shared.extend(block)
        blocks.append(block_of[block])
    if len(shared) // BLOCK > 255:
        sys.exit("more than 256 blocks of the index")

    out = []
    w = out.append
    bold = weight != "Regular"
    name = "font_widths_bold.h" if bold else "font_widths.h"
    w(f"// {name} - written by tools/font_widths.py{' --bold' if bold else ''}; do not edit.")
    w(f"// How wide the receipt's characters print in its {weight} face, in font")
    w("// units (2048 per em), taken from these fonts, the first that has a")
    w("// character drawing it:")
    for font, what in fonts:
        w(f"//   {font.family} {font.style}, {font.version}: {what}")
    text = ("The letters of scripts whose faces kern them are at their mean width before "
            "the others: " + ", ".join(k.replace("_", " ") for k in kerned) + ".")
    out.extend("// " + line for line in textwrap.wrap(text, 74))
    w("// With Unicode's data (unicode-data):")
    for k in ("cat", "sc", "scx", "pcm", "join", "indic", "emoji", "zwj"):
        w(f"//   {versions[k]}")
    w(f"// and forms, conjuncts and vowel signs shaped by {font_measure.hb_version()}.")
    w("//")
    w("// For a code point c of planes 0 and 1 (and U+E0000 to U+E0FFF, which")
    w("// follow them), width_blocks[c >> (width_page_bits + width_block_bits)]")
    w("// is the block of width_index that holds, at (c >> width_page_bits) %")
    w("// 2^width_block_bits, the page of width_pages that holds c's entry;")
    w("// blocks and pages alike are stored once. An entry is font_lacks where no")
    w("// font has a glyph; else its low 14 bits are the width, and its top two")
    w("// bits say what else there is: width_joins (the low bits are then the")
    w("// character's place in joining_letters, which holds its widths),")
    w("// width_consonant (a consonant of a script in cluster_scripts),")
    w("// width_emoji (a character with Unicode's Emoji property but ASCII, the")
    w("// presentation selector, the keycap mark). Marks drawn")
    w("// on their base (Mn, Me), format characters (Cf) and the variation")
    w("// selectors are 0; a spacing mark is what it adds after a letter.")
    w("//")
    w("// joining_letters holds each joining letter's joining type (R, D, L,")
    w("// C), how many pairs of joined_pairs start with it and where, and its")
    w("// isolated, final, initial and medial widths;")
    w("// joined_pairs the pairs of a dual-joining letter and a letter joined")
    w("// to it that a shaper draws other than their forms' sum (lam and alef as")
    w("// one glyph, a Mongolian vowel after a word's first letter), with the")
    w("// change by whether the first is medial (else initial) and the second")
    w("// medial (else final): initial-final, initial-medial, medial-final,")
    w("// medial-medial; in 16 bits, as the pairs below.")
    w("//")
    w("// cluster_scripts names each script's virama (or coeng), nukta and the range")
    w("// of its consonants; cluster_lead and cluster_trail hold, per consonant,")
    w("// what its width changes by before a virama and a consonant and after")
    w("// them (cluster_not_consonant for a code point there that is none);")
    w("// The pairs that a shaper draws further than that from their sum")
    w("// (consonant, virama and consonant; consonant or medial and vowel sign;")
    w("// a letter and a combining mark it composes with) are listed by their")
    w("// first character in pair_firsts, which says where its second")
    w("// characters and the change start in pair_seconds; a last entry ends")
    w("// the list. Code points are kept in 16 bits: the consonant or letter")
    w("// that the pair follows tells the plane. nukta_forms are the consonants")
    w("// Unicode composes of a consonant and a nukta (its canonical")
    w("// decompositions, UnicodeData.txt), by consonant, in 16 bits too.")
    w("//")
    w(f"// emoji_advance is the width of an emoji glyph ({emoji_width / 2048:.3f} em);")
    w("// emoji_zwj_pairs the pairs of emoji that a zero-width joiner between")
    w("// them makes one glyph of (in 16 bits, as the pairs above).")
    w("")
    guard = "GEN_XML_FONT_WIDTHS_BOLD_H" if bold else "GEN_XML_FONT_WIDTHS_H"
    w(f"#ifndef {guard}")
    w(f"#define {guard}")
    w("")
    w("#ifndef GEN_XML_FONT_WIDTH_TYPES")
    w("#define GEN_XML_FONT_WIDTH_TYPES")
    w("struct joining_letter {")
    w("    char type;")
    w("    unsigned char pairs;       // how many pairs of joined_pairs start with it")
    w("    unsigned short pairs_at;   // where they are")
    w("    unsigned short isolated, final_form, initial_form, medial_form;")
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
    w("    short change;")
    w("};")
    w("#endif")
    w("")
    if bold:
        w("namespace bold_face {")
        w("")
    w(f"inline constexpr unsigned short font_lacks = {LACKS:#06x};")
    w(f"inline constexpr int width_page_bits = {PAGE_BITS}, width_block_bits = {BLOCK_BITS};")
    w(f"inline constexpr unsigned short width_joins = {JOINS:#06x}, "
      f"width_consonant = {CONSONANT:#06x},")
    w(f"                                width_emoji = {EMOJI:#06x}, "
      f"width_bits = {JOINS - 1:#06x};")
    w(f"inline constexpr short cluster_not_consonant = {NOT_CONSONANT};")
    w(f"inline constexpr int emoji_advance = {emoji_width};")
    w("")
    # As written here, a fixed number of values a line: the file must stay
    # byte for byte what this script writes.
    w("// clang-format off")
    w(f"inline constexpr unsigned char width_blocks[{len(blocks)}] = {{")
    out.extend(rows_of(blocks, 16, str))
    w("};")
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
    keys = sorted((a & 0xFFFF, b & 0xFFFF, d) for a, b, d in joined_pairs)
    starts = {}
    for k, (a, _, _) in enumerate(keys):
        starts.setdefault(a, [k, 0])[1] += 1
    if max((n for _, n in starts.values()), default=0) > 255:
        sys.exit("a joining letter starts more than 255 pairs")
    letters = [(joining_rows[cp][0], starts.get(cp & 0xFFFF, [0, 0])[1],
                starts.get(cp & 0xFFFF, [0, 0])[0]) + joining_rows[cp][1:]
               for cp in sorted(joining_rows)]
    w(f"inline constexpr joining_letter joining_letters[{len(letters)}] = {{")
    out.extend(rows_of(letters, 3, lambda r: "{'%s', %d, %d, %d, %d, %d, %d}" % r))
    w("};")
    w(f"inline constexpr joined_pair joined_pairs[{len(keys)}] = {{")
    out.extend(rows_of(keys, 3, lambda t: "{0x%04X, 0x%04X, {%d, %d, %d, %d}}" % (t[0], t[1], *t[2])))
    w("};")
    w("")
    w(f"inline constexpr cluster_script cluster_scripts[{len(clusters)}] = {{")
    lead, trail = [], []
    for c in clusters:
        w(f"    {{0x{c['virama']:04X}, 0x{c['nukta']:04X}, 0x{c['first']:04X}, 0x{c['last']:04X}, "
          f"{str(c['joiner']).lower()}, {len(lead)}}},   // {c['script'].replace('_', ' ')}")
        for cp in range(c["first"], c["last"] + 1):
            lead.append(c["lead"].get(cp, NOT_CONSONANT))
            trail.append(c["trail"].get(cp, 0))
    w("};")
    w(f"inline constexpr short cluster_lead[{len(lead)}] = {{")
    out.extend(rows_of(lead, 16, str))
    w("};")
    w(f"inline constexpr short cluster_trail[{len(trail)}] = {{")
    out.extend(rows_of(trail, 16, str))
    w("};")
    keys = sorted((a & 0xFFFF, b & 0xFFFF, d) for a, b, d in pairs)
    if len({(a, b) for a, b, _ in keys}) != len(keys):
        sys.exit("two pairs of cluster_pairs share their 16 bits")
    firsts = []
    for k, (a, _, _) in enumerate(keys):
        if not firsts or firsts[-1][0] != a:
            firsts.append((a, k))
    firsts.append((0xFFFF, len(keys)))
    w(f"inline constexpr pair_first pair_firsts[{len(firsts)}] = {{")
    out.extend(rows_of(firsts, 6, lambda f: "{0x%04X, %d}" % f))
    w("};")
    w(f"inline constexpr pair_second pair_seconds[{len(keys)}] = {{")
    out.extend(rows_of([(b, d) for _, b, d in keys], 6, lambda p: "{0x%04X, %d}" % p))
    w("};")
    nuktas = sorted((a & 0xFFFF, b & 0xFFFF, c & 0xFFFF) for a, b, c in nuktas)
    w(f"inline constexpr nukta_form nukta_forms[{len(nuktas)}] = {{")
    out.extend(rows_of(nuktas, 3, lambda n: "{0x%04X, 0x%04X, 0x%04X}" % n))
    w("};")
    zwj = sorted({(a & 0xFFFF, b & 0xFFFF) for a, b in zwj_pairs})
    w(f"inline constexpr emoji_pair emoji_zwj_pairs[{len(zwj)}] = {{")
    out.extend(rows_of(zwj, 6, lambda p: "{0x%04X, 0x%04X}" % p))
    w("};")
    w("// clang-format on")
    if bold:
        w("")
        w("}   // namespace bold_face")
    w("")
    w("#endif")
    sys.stdout.write("\n".join(out) + "\n")
