// clusters.cpp - conjuncts and vowel signs in the scripts with a virama
// (see clusters.h), from the generated tables.

#include "clusters.h"

#include <algorithm>
#include <iterator>

#include "font_widths.h"
#include "text_width.h"

constexpr char32_t zero_width_joiner = 0x200D;

// The row of cluster_scripts whose consonant c is (looked for in `near`
// first), or null; c's index in cluster_lead.
static const cluster_script *consonant_of(char32_t c, int *k, const cluster_script *near)
{
    const cluster_script *row = near;
    if (row == nullptr || c < row->first || c > row->last) {
        row =
            std::upper_bound(std::begin(cluster_scripts), std::end(cluster_scripts), c,
                             [](char32_t code, const cluster_script &s) { return code < s.first; });
        if (row == std::begin(cluster_scripts) || c > (--row)->last)
            return nullptr;
    }
    *k = row->at + static_cast<int>(c - row->first);
    return cluster_lead[0][*k] == cluster_not_consonant ? nullptr : row;
}

// The consonant that `consonant` and c make (Unicode's composition of a
// consonant and a nukta, from the table), or 0 when c is no nukta that
// composes with it.
static char32_t with_nukta(char32_t consonant, char32_t c)
{
    const nukta_form *f = pair_in(nukta_forms, consonant, c);
    return f != nullptr ? (consonant & ~0xFFFFu) | f->composed : 0;
}

// How far a shaper draws the pair (first, second) from the sum of its
// parts in face `face`, where that is listed (the table keeps 16 bits of
// each).
int pair_change(char32_t first, char32_t second, int face)
{
    const auto a = static_cast<char16_t>(first), b = static_cast<char16_t>(second);
    const auto *last = std::end(pair_firsts) - 1;   // the entry that ends the list
    const auto *f = std::lower_bound(std::begin(pair_firsts), last, a,
                                     [](const pair_first &p, char16_t c) { return p.first < c; });
    if (f == last || f->first != a)
        return 0;
    const auto *end = std::begin(pair_seconds) + f[1].at;
    const auto *p = std::lower_bound(std::begin(pair_seconds) + f->at, end, b,
                                     [](const pair_second &q, char16_t c) { return q.second < c; });
    return p != end && p->second == b ? p->change[face] : 0;
}

int cluster_change(cluster_state *s, char32_t c, unsigned short e, int w, int face)
{
    if (s->consonant == 0 && s->sign == 0 && (e & ~width_bits) != width_consonant)
        return 0;   // no cluster before, none begins here
    int change = 0;
    if (s->sign != 0 && c >> 7 != s->sign >> 7)
        s->sign = 0;   // the cluster's signs end with their block
    if (s->consonant != 0 && s->virama == 0 && c == s->script->virama) {
        s->virama = 1;
        return change;
    }
    if (s->consonant != 0 && s->virama == 1 && c == zero_width_joiner) {
        s->virama = 2;
        return change;
    }
    int k = 0;
    const cluster_script *script =
        (e & ~width_bits) == width_consonant ? consonant_of(c, &k, s->script) : nullptr;
    if (script != nullptr) {
        // A joiner after the virama asks for the half form where the script
        // needs none for a conjunct, and so for no ligature.
        const bool joiner = s->script != nullptr && s->script->joiner;
        if (s->consonant != 0 && s->virama > (joiner ? 1 : 0) &&
            script->virama == s->script->virama)
            change += cluster_lead[face][s->consonant_k] + cluster_trail[face][k] +
                      (s->virama == 2 && !joiner ? 0 : pair_change(s->consonant, c, face));
        s->consonant = c;
        s->consonant_k = k;
        s->script = script;
        s->virama = 0;
        s->sign = 0;
        return change;
    }
    // a sign after the cluster's first sign (a vowel after Myanmar's medial)
    if (s->sign != 0)
        change += pair_change(s->sign, c, face);
    if (s->consonant != 0 && s->virama == 0) {
        const char32_t composed = c == s->script->nukta ? with_nukta(s->consonant, c) : 0;
        if (composed != 0) {
            // a nukta: the consonant with it is as wide as the composed one
            // (Gurmukhi's can be wider) and makes the conjuncts
            const text_style style{face == 1, false};
            change += char_width(composed, style) - char_width(s->consonant, style);
            if (consonant_of(composed, &k, s->script) != nullptr) {
                s->consonant = composed;
                s->consonant_k = k;
            }
            return change;
        }
        if (c >> 7 == s->consonant >> 7) {   // a sign of its block
            change += pair_change(s->consonant, c, face);
            if (s->sign == 0)
                s->sign = c;
        }
        if (w == 0)
            return change;   // a mark on the consonant: a virama may still follow
    }
    s->consonant = 0;
    return change;
}
