// text_width.cpp - the printed width of a text: the fonts' widths from the
// generated tables, and the rules a shaper follows with them (Arabic
// joining, conjuncts and vowel signs), each in one place here.

#include "text_width.h"

#include <algorithm>
#include <iterator>

#include "font_widths.h"
#include "layout.h"
#include "text_chars.h"

/* --------------------------------------------------- one character alone */

// Whether c lies in [first, last].
static constexpr bool in(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Characters that take no room outside the tables' pages too: combining
// marks, the soft hyphen, the zero-width and direction marks, the invisible
// operators, the byte order mark and the variation selectors. This wins
// over the font, which gives some of them a width of their own.
static constexpr bool is_zero_width(char32_t c)
{
    return in(c, 0x0300, 0x036F) || c == 0x00AD || in(c, 0x200B, 0x200F) || in(c, 0x2060, 0x206F) ||
           c == 0xFEFF || in(c, 0xFE00, 0xFE0F);
}

// East Asian wide characters, one em each: Hangul Jamo, CJK radicals and
// symbols, kana, CJK ideographs, Hangul syllables, compatibility forms,
// fullwidth forms and the supplementary ideographic planes.
static constexpr bool is_wide(char32_t c)
{
    return in(c, 0x1100, 0x115F) || in(c, 0x2E80, 0x303E) || in(c, 0x3041, 0x33FF) ||
           in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xA960, 0xA97F) ||
           in(c, 0xAC00, 0xD7A3) || in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) ||
           in(c, 0xFF01, 0xFF60) || in(c, 0xFFE0, 0xFFE6) || in(c, 0x20000, 0x3FFFD);
}

static constexpr bool is_halfwidth(char32_t c)
{
    return in(c, 0xFF61, 0xFFDC) || in(c, 0xFFE8, 0xFFEE);
}

// The width a font gives c, or font_lacks.
static constexpr unsigned short font_width(char32_t c)
{
    if (c > 0xFFFF)
        return font_lacks;
    const unsigned short page = width_page[c >> width_page_bits];
    if (page == width_page_none)
        return font_lacks;
    constexpr char32_t page_mask = (1u << width_page_bits) - 1;
    return font_advance[(static_cast<std::size_t>(page) << width_page_bits) + (c & page_mask)];
}

static constexpr int width_of(char32_t c)
{
    if (is_zero_width(c))
        return 0;
    const unsigned short w = font_width(c);
    if (w != font_lacks)
        return w;
    if (is_wide(c))
        return font_em;
    if (is_halfwidth(c))
        return font_em / 2;
    return font_em;   // any other character
}

int char_width(char32_t c)
{
    return width_of(c);
}

// Plain bytes: printable ASCII and DEL, but '&' (a reference), '<'
// (markup), ']' (the start of "]]>") and '_' (which every field name
// holds, so that a text holding one is looked at for a name gone wrong).
// Every other byte is marked.
static constexpr std::array<unsigned, 256> plain_widths()
{
    std::array<unsigned, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != ']' && c != '_'
                   ? static_cast<unsigned>(width_of(static_cast<char32_t>(c)))
                   : not_plain_mark;
    return t;
}

static_assert(line_buffer_size * font_em < not_plain_mark,
              "the widths of a whole read of plain bytes add up to less than the mark");

extern const std::array<unsigned, 256> plain_advance = plain_widths();

/* -------------------------------------------------------- Arabic joining */

// Unicode's joining types, as the table writes them.
constexpr char non_joining = 'U', right_joining = 'R', dual_joining = 'D', join_causing = 'C',
               transparent = 'T', left_joining = 'L';

constexpr char32_t zero_width_joiner = 0x200D, zero_width_non_joiner = 0x200C, lam = 0x0644;

// The joining type of c, whose width alone is w: the table's for the Arabic
// blocks; the zero-width joiner causes joining; other characters that take
// no room (marks, format characters) are transparent; the rest join none.
static char joining_type(char32_t c, int w)
{
    if (c >= arabic_first && c - arabic_first < std::size(arabic_forms))
        return arabic_join[c - arabic_first];
    if (c == zero_width_joiner)
        return join_causing;
    return w == 0 && c != zero_width_non_joiner ? transparent : non_joining;
}

static bool joins_next(char t)
{
    return t == dual_joining || t == left_joining || t == join_causing;
}

static bool joins_previous(char t)
{
    return t == dual_joining || t == right_joining || t == join_causing;
}

// The width of Arabic letter c (right- or dual-joining) in the form its
// neighbours give it.
static int form_width(char32_t c, bool after, bool before)
{
    const arabic_form &f = arabic_forms[c - arabic_first];
    if (after && before)
        return f.medial_form;
    if (after)
        return f.final_form;
    if (before)
        return f.initial_form;
    return width_of(c);
}

static const lam_alef_ligature *lam_alef_with(char32_t alef)
{
    for (const lam_alef_ligature &l : lam_alef)
        if (l.alef == alef)
            return &l;
    return nullptr;
}

/* -------------------------------------------------------------- clusters */

// The code points the scripts with conjuncts take, first to last.
static constexpr char32_t clusters_first =
    std::min_element(
        std::begin(cluster_scripts), std::end(cluster_scripts),
        [](const cluster_script &a, const cluster_script &b) { return a.first < b.first; })
        ->first;
static constexpr char32_t clusters_last =
    std::max_element(
        std::begin(cluster_scripts), std::end(cluster_scripts),
        [](const cluster_script &a, const cluster_script &b) { return a.last < b.last; })
        ->last;

// The script whose consonant c is, or null; its index in cluster_lead.
static const cluster_script *consonant_of(char32_t c, int *k)
{
    if (c < clusters_first || c > clusters_last)
        return nullptr;
    for (const cluster_script &s : cluster_scripts)
        if (in(c, s.first, s.last)) {
            *k = s.at + static_cast<int>(c - s.first);
            return cluster_lead[*k] == cluster_not_consonant ? nullptr : &s;
        }
    return nullptr;
}

// The consonants Unicode composes with a nukta (UnicodeData's canonical
// decompositions): a consonant with its nukta written apart is the composed
// one, whose own half and subjoined forms the tables hold.
struct nukta_form {
    char32_t consonant, nukta, composed;
};
constexpr nukta_form nukta_forms[] = {
    {0x0928, 0x093C, 0x0929}, {0x0930, 0x093C, 0x0931}, {0x0933, 0x093C, 0x0934},
    {0x0915, 0x093C, 0x0958}, {0x0916, 0x093C, 0x0959}, {0x0917, 0x093C, 0x095A},
    {0x091C, 0x093C, 0x095B}, {0x0921, 0x093C, 0x095C}, {0x0922, 0x093C, 0x095D},
    {0x092B, 0x093C, 0x095E}, {0x092F, 0x093C, 0x095F},                             // Devanagari
    {0x09A1, 0x09BC, 0x09DC}, {0x09A2, 0x09BC, 0x09DD}, {0x09AF, 0x09BC, 0x09DF},   // Bengali
    {0x0A32, 0x0A3C, 0x0A33}, {0x0A38, 0x0A3C, 0x0A36}, {0x0A16, 0x0A3C, 0x0A59},
    {0x0A17, 0x0A3C, 0x0A5A}, {0x0A1C, 0x0A3C, 0x0A5B}, {0x0A2B, 0x0A3C, 0x0A5E},   // Gurmukhi
};

// The consonant that `consonant` and c make, or 0 when c is no nukta that
// composes with it.
static char32_t with_nukta(char32_t consonant, char32_t c)
{
    for (const nukta_form &f : nukta_forms)
        if (f.consonant == consonant && f.nukta == c)
            return f.composed;
    return 0;
}

// How far a shaper draws the pair (first, second) from the sum of its
// parts, where that is listed.
static int pair_change(char32_t first, char32_t second)
{
    const auto *end = std::end(cluster_pairs);
    const auto *p =
        std::lower_bound(std::begin(cluster_pairs), end, 0, [&](const cluster_pair &q, int) {
            return q.first != first ? q.first < first : q.second < second;
        });
    return p != end && p->first == first && p->second == second ? p->change : 0;
}

/* ------------------------------------------------------------ the whole */

// What a text's characters add up to, as they come: a joining letter waits
// for the next character that is not transparent, which decides its form;
// a consonant remembers whether a virama followed it, so that the next
// consonant makes a conjunct with it.
struct shaping {
    long long width;
    char32_t base;        // the last character that takes room, for a mark to compose with
    char32_t held;        // an Arabic letter whose form waits, or 0
    bool held_after;      // it joins the character before it
    char last_type;       // the joining type of the last character not transparent
    char32_t consonant;   // the last consonant, or 0
    int consonant_k;      // its place in cluster_lead
    const cluster_script *script;
    int virama;   // after it: 0, a virama, a virama and a zero-width joiner
};

static void release(shaping *s, bool before)
{
    if (s->held != 0)
        s->width += form_width(s->held, s->held_after, before);
    s->held = 0;
}

static void conjuncts(shaping *s, char32_t c, int w)
{
    int k = 0;
    const cluster_script *script = consonant_of(c, &k);
    if (s->consonant != 0 && s->virama == 0 && c == s->script->virama) {
        s->virama = 1;
        return;
    }
    if (s->consonant != 0 && s->virama == 1 && c == zero_width_joiner) {
        s->virama = 2;
        return;
    }
    if (script != nullptr) {
        // A joiner after the virama asks for the half form where the script
        // needs none for a conjunct, and so for no ligature.
        const bool joiner = s->script != nullptr && s->script->joiner;
        if (s->consonant != 0 && s->virama > (joiner ? 1 : 0) && script == s->script)
            s->width += cluster_lead[s->consonant_k] + cluster_trail[k] +
                        (s->virama == 2 && !joiner ? 0 : pair_change(s->consonant, c));
        s->consonant = c;
        s->consonant_k = k;
        s->script = script;
        s->virama = 0;
        return;
    }
    if (s->consonant != 0 && s->virama == 0) {
        if (const char32_t composed = with_nukta(s->consonant, c)) {
            // a nukta: the consonant with it is as wide as the composed one
            // (Gurmukhi's can be wider) and makes the conjuncts
            s->width += width_of(composed) - width_of(s->consonant);
            if (consonant_of(composed, &k) != nullptr) {
                s->consonant = composed;
                s->consonant_k = k;
            }
            return;
        }
        if (c >> 7 == s->consonant >> 7)   // a vowel sign of its block
            s->width += pair_change(s->consonant, c);
        if (w == 0)
            return;   // a mark on the consonant: a virama may still follow
    }
    s->consonant = 0;
}

static void add(shaping *s, char32_t c)
{
    const int w = width_of(c);
    const char t = joining_type(c, w);
    if (t != transparent) {
        const bool joined = joins_next(s->last_type) && joins_previous(t);
        if (s->held == lam && joined) {
            if (const lam_alef_ligature *l = lam_alef_with(c)) {
                s->width += s->held_after ? l->final_form : l->isolated;
                s->held = 0;
                s->last_type = right_joining;
                s->consonant = 0;
                return;
            }
        }
        release(s, joined);
        s->last_type = t;
        if (t == right_joining || t == dual_joining) {
            s->held = c;
            s->held_after = joined;
            s->consonant = 0;
            return;
        }
    }
    s->width += w;
    if (in(c, 0x0300, 0x036F)) {
        // a combining mark: the letter it composes with may be wider
        const int change = pair_change(s->base, c);
        s->width += change;
        if (change != 0)
            s->base = 0;
    } else if (w != 0) {
        s->base = c;
    }
    conjuncts(s, c, w);
}

// Characters a renderer draws as one space in a run of them.
static bool is_white(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

long long text_width(const char *text, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    shaping sh{0, 0, 0, false, non_joining, 0, 0, nullptr, 0};
    bool space = false;   // a run of white space waits to be drawn
    bool any = false;     // something was drawn before it
    for (std::size_t i = 0; i < n;) {
        const text_char ch = next_char(s + i, n - i);
        i += static_cast<std::size_t>(ch.len);
        if (is_white(ch.code)) {
            space = any;
            continue;
        }
        if (space)
            add(&sh, ' ');
        space = false;
        any = true;
        add(&sh, ch.code);
    }
    release(&sh, false);
    return sh.width;
}
