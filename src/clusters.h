// clusters.h - conjuncts and vowel signs in the scripts with a virama
// (or coeng, or stacker): the rules text_width follows for them, written
// once for every script, with the generated tables' data (font_widths.h).
//
// Contract
//
//   cluster_change(s, c, e, w, face) is what character c (its table entry
//   e, its width alone w, in face `face`: 0 regular, 1 bold, as
//   font_widths.h numbers them) changes a text's width by, beyond w, in the cluster
//   that s holds so far, and moves s past c. A consonant before a virama
//   and a consonant, and the consonant after them, take what their half,
//   subjoined or ligated forms take (a script that makes a conjunct only
//   with a zero-width joiner after the virama does so); a consonant with a
//   nukta written apart is the consonant Unicode composes of them; a
//   consonant with a vowel sign of its block, and the first sign after a
//   consonant (Myanmar's medial) with a sign after it, what the pair does
//   where that strays from the sum. A state of all zeros holds no cluster.
//
//   pair_change(first, second, face) is how far a shaper draws the listed pair
//   from the sum of its parts (a consonant and the next, a consonant or
//   medial and a sign, a letter and a combining mark it composes with), or
//   0; the table keeps 16 bits of each.
//
//   pair_in(table, first, second) is the entry for the pair (first,
//   second) in a table sorted by its first and second characters (kept in
//   16 bits each, as the generated tables keep them), or null.

#ifndef GEN_XML_CLUSTERS_H
#define GEN_XML_CLUSTERS_H

#include <algorithm>
#include <cstddef>

struct cluster_script;

struct cluster_state {
    char32_t consonant;             // the last consonant, or 0
    int consonant_k;                // its place in cluster_lead
    const cluster_script *script;   // its row in cluster_scripts
    int virama;                     // after it: 0, a virama, a virama and a zero-width joiner
    char32_t sign;                  // the first sign after the consonant, or 0
};

int cluster_change(cluster_state *s, char32_t c, unsigned short e, int w, int face);
int pair_change(char32_t first, char32_t second, int face);

template <class Pair, std::size_t n>
const Pair *pair_in(const Pair (&table)[n], char32_t first, char32_t second)
{
    const auto a = static_cast<char16_t>(first), b = static_cast<char16_t>(second);
    const Pair *p = std::lower_bound(table, table + n, 0, [&](const Pair &q, int) {
        return q.first != a ? q.first < a : q.second < b;
    });
    return p != table + n && p->first == a && p->second == b ? p : nullptr;
}

#endif
