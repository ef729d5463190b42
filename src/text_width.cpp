// text_width.cpp - the printed width of a text: the fonts' widths from the
// generated tables, and the rules a shaper follows with them (joining,
// conjuncts and vowel signs, emoji sequences), each in one place here.

#include "text_width.h"

#include <algorithm>
#include <iterator>

#include "clusters.h"
#include "emphasis.h"
#include "font_widths.h"
#include "layout.h"
#include "text_chars.h"
#include "text_faces.h"

/* --------------------------------------------------- one character alone */

// Whether c lies in [first, last].
static constexpr bool in(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Halfwidth forms, half an em where no font has them; every other
// character no font has, the East Asian wide ones (CJK, kana, Hangul,
// fullwidth forms) among them, one em.
static constexpr bool is_halfwidth(char32_t c)
{
    return in(c, 0xFF61, 0xFFDC) || in(c, 0xFFE8, 0xFFEE);
}

// The table's entry for c in face `face` (0 regular, 1 bold; see
// font_widths.h), or font_lacks. The table covers planes 0 and 1, and after
// them U+E0000 to U+E0FFF (the tags and the variation selectors).
static constexpr unsigned short entry_of(char32_t c, int face = 0)
{
    constexpr char32_t plane_2 = 0x20000, tags = 0xE0000, tags_end = 0xE1000;
    std::size_t at = c;
    if (c >= plane_2) {
        if (c < tags || c >= tags_end)
            return font_lacks;
        at = c - tags + plane_2;
    }
    constexpr std::size_t page_mask = (std::size_t{1} << width_page_bits) - 1,
                          block_mask = (std::size_t{1} << width_block_bits) - 1;
    const std::size_t block = width_blocks[face][at >> (width_page_bits + width_block_bits)];
    const std::size_t page =
        width_index[(block << width_block_bits) + ((at >> width_page_bits) & block_mask)];
    return width_pages[(page << width_page_bits) + (at & page_mask)];
}

// What an entry says besides the width.
static constexpr unsigned short kind_of(unsigned short e)
{
    return e == font_lacks ? 0 : e & ~width_bits;
}

// The width of c, whose entry in face `face` is e.
static constexpr int width_of(char32_t c, unsigned short e, int face = 0)
{
    if (e == font_lacks)
        return is_halfwidth(c) ? font_em / 2 : font_em;
    if (kind_of(e) == width_joins)
        return joining_letters[e & width_bits].forms[face][0];
    return e & width_bits;
}

// The table's face for a style: bold, else regular (italic is the upright
// face's, changed by text_faces).
static constexpr int face_of(text_style style)
{
    return style.bold ? 1 : 0;
}

// The width of c in `style`'s face, where w is its width alone (its entry
// e) upright in that weight: in italic, Liberation Sans Italic's advance
// where it differs, and in bold italic that as much wider as bold makes c.
// The emoji font has one face, and what no font has is as wide in every
// face.
static int face_width_of(char32_t c, unsigned short e, int w, text_style style)
{
    if (!style.italic || e == font_lacks || kind_of(e) == width_emoji)
        return w;
    const int italic = italic_advance(c);
    if (italic == 0)
        return w;
    return style.bold ? italic + w - width_of(c, entry_of(c)) : italic;
}

int char_width(char32_t c, text_style style)
{
    const unsigned short e = entry_of(c, face_of(style));
    return face_width_of(c, e, width_of(c, e, face_of(style)), style);
}

// Plain bytes: printable ASCII and DEL, but '&' (a reference), '<'
// (markup), ']' (the start of "]]>") and '_' (which every field name
// holds, so that a text holding one is looked at for a name gone wrong).
// Every other byte is marked.
static constexpr std::array<unsigned, 256> plain_widths()
{
    std::array<unsigned, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<char32_t>(c);
        t[c] = c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != ']' && c != '_'
                   ? static_cast<unsigned>(width_of(code, entry_of(code)))
                   : not_plain_mark;
    }
    return t;
}

static_assert(line_buffer_size * font_em < not_plain_mark,
              "the widths of a whole read of plain bytes add up to less than the mark");

extern const std::array<unsigned, 256> plain_advance = plain_widths();

/* --------------------------------------------------------------- joining */

// Unicode's joining types, as the table writes them.
constexpr char non_joining = 'U', right_joining = 'R', dual_joining = 'D', join_causing = 'C',
               transparent = 'T', left_joining = 'L';

constexpr char32_t zero_width_joiner = 0x200D, zero_width_non_joiner = 0x200C;

// The joining type of c, whose entry is e and width w: the table's for the
// joining letters and the characters that cause joining; other characters
// that take no room (marks, format characters) are transparent; the rest
// join none.
static char joining_type(char32_t c, unsigned short e, int w)
{
    if (kind_of(e) == width_joins)
        return joining_letters[e & width_bits].type;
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

// The width of joining letter l in face `face`, in the form its neighbours
// give it: isolated, final (after a letter), initial (before one), medial.
static int form_width(const joining_letter &l, int face, bool after, bool before)
{
    return l.forms[face][(after ? 1 : 0) + (before ? 2 : 0)];
}

// How far a shaper draws letter second, joined to first, from their
// forms' sum, by whether first is medial (else initial) and second medial
// (else final).
static int joined_change(const joining_letter &first, char32_t second, bool first_medial,
                         bool second_medial)
{
    const auto b = static_cast<char16_t>(second);
    for (const joined_pair *p = joined_pairs + first.pairs_at;
         p < joined_pairs + first.pairs_at + first.pairs; ++p)
        if (p->second == b)
            return p->change[(first_medial ? 2 : 0) + (second_medial ? 1 : 0)];
    return 0;
}

/* ----------------------------------------------------------------- emoji */

constexpr char32_t emoji_selector = 0xFE0F, keycap = 0x20E3, skin_tone_first = 0x1F3FB,
                   skin_tone_last = 0x1F3FF, flag_letter_first = 0x1F1E6,
                   flag_letter_last = 0x1F1FF;

static bool is_keycap_base(char32_t c)
{
    return in(c, '0', '9') || c == '#' || c == '*';
}

// Whether a zero-width joiner between emoji first and second makes one
// glyph of them.
static bool zwj_joins(char32_t first, char32_t second)
{
    return pair_in(emoji_zwj_pairs, first, second) != nullptr;
}

/* ------------------------------------------------------------ the whole */

// What a text's characters add up to, as they come: a joining letter waits
// for the next character that is not transparent, which decides its form;
// a consonant remembers whether a virama followed it, so that the next
// consonant makes a conjunct with it; an emoji remembers that it is one,
// for what joins it into one glyph.
struct shaping {
    text_style style;   // the face the next character is drawn in
    long long width;
    char32_t base;                // the last character that takes room, for a mark to compose with
    const joining_letter *held;   // a joining letter whose form waits, or null
    char32_t held_code;           // its code point
    bool held_after;              // it joins the character before it
    const joining_letter *joined;   // the letter it joins, where a pair starts with it, or null
    bool joined_medial;             // that letter is medial
    char last_type;                 // the joining type of the last character not transparent
    cluster_state cluster;          // the conjunct or vowel signs it is in
    char32_t last;                  // the last emoji, for a joiner to join to
    bool emoji;                     // it is drawn as an emoji
    bool emoji_joiner;              // a zero-width joiner followed that emoji
    bool flag_open;                 // a flag's first letter waits for its second
};

// The held letter takes its form now that the character after it says
// whether it joins it (before), and with the letter before it what the
// pair adds.
static void release_held(shaping *s, bool before)
{
    s->width += form_width(*s->held, face_of(s->style), s->held_after, before);
    if (s->held_after && s->joined != nullptr)
        s->width += joined_change(*s->joined, s->held_code, s->joined_medial, before);
    s->joined = before && s->held->pairs != 0 ? s->held : nullptr;
    s->joined_medial = s->held_after && before;
    s->held = nullptr;
}

static void release(shaping *s, bool before)
{
    if (s->held != nullptr)
        release_held(s, before);
}

// An emoji sequence is the one glyph the emoji font draws for it: the
// presentation selector or a keycap mark makes an emoji of the character
// before; a skin tone on an emoji, the second letter of a flag, and an
// emoji joined to the one before by a zero-width joiner add nothing.
// Returns what c adds, w alone.
static int emoji_width(shaping *s, char32_t c, unsigned short e, int w)
{
    const bool emoji = kind_of(e) == width_emoji;
    if (!emoji && !s->emoji)
        return w;   // no emoji here nor drawn before (whatever joins one follows one)
    const bool joined = s->emoji_joiner;
    s->emoji_joiner = false;
    if (w == 0) {
        // the selector and the keycap mark (of the table's emoji too) make an
        // emoji of the character before, an emoji or a keycap's digit
        const int face = face_of(s->style);
        const unsigned short b = entry_of(s->base, face);
        if ((c == emoji_selector || c == keycap) && !s->emoji && s->base != 0 &&
            (kind_of(b) == width_emoji || is_keycap_base(s->base))) {
            s->width += emoji_advance - width_of(s->base, b, face);
            s->emoji = true;
            s->last = s->base;
        }
        s->emoji_joiner = c == zero_width_joiner && s->emoji;
        return 0;
    }
    const bool flag_letter = in(c, flag_letter_first, flag_letter_last);
    const bool second_letter = flag_letter && s->flag_open;
    s->flag_open = flag_letter && !second_letter;
    if (s->emoji && joined && emoji && zwj_joins(s->last, c)) {
        s->last = c;   // what the next joiner joins to
        return 0;
    }
    if (s->emoji && (in(c, skin_tone_first, skin_tone_last) || second_letter))
        return 0;
    s->last = c;
    s->emoji = emoji && w == emoji_advance;
    return w;
}

static void add(shaping *s, char32_t c)
{
    const int face = face_of(s->style);
    const unsigned short e = entry_of(c, face);
    const int alone = width_of(c, e, face);
    const char t = joining_type(c, e, alone);
    if (t != transparent) {
        const bool joined = joins_next(s->last_type) && joins_previous(t);
        release(s, joined);
        s->last_type = t;
        if (t == right_joining || t == dual_joining || t == left_joining) {
            s->held = &joining_letters[e & width_bits];
            s->held_code = c;
            s->held_after = joined;
            s->cluster.consonant = 0;
            return;
        }
        s->joined = nullptr;
    }
    const int w = emoji_width(s, c, e, alone);
    s->width += w == alone ? face_width_of(c, e, w, s->style) : w;
    if (in(c, 0x0300, 0x036F)) {
        // a combining mark: the letter it composes with may be wider
        const int change = mark_change(s->base, c, s->style);
        s->width += change;
        if (change != 0)
            s->base = 0;
    } else if (w != 0) {
        s->base = c;
    }
    // a cluster goes on, or a consonant begins one
    if (s->cluster.consonant != 0 || s->cluster.sign != 0 || kind_of(e) == width_consonant) {
        s->width += cluster_change(&s->cluster, c, e, w, face);
    }
}

// The faces a text's tspans of emphasis draw it in, nested as they are.
struct face_stack {
    text_style style[64];
    int depth;    // the styles kept
    int beyond;   // tspans open past the deepest kept
};

// Take the emphasis tag t: the face of what follows, in s.
static void take_tag(face_stack *f, const svg_tag &t, shaping *s)
{
    text_style now = f->style[f->depth];
    if (t.end) {
        if (f->beyond > 0)
            --f->beyond;
        else if (f->depth > 0)
            now = f->style[--f->depth];
    } else if (f->depth + 1 < static_cast<int>(std::size(f->style))) {
        if (t.bold >= 0)
            now.bold = t.bold == 1;
        if (t.italic >= 0)
            now.italic = t.italic == 1;
        f->style[++f->depth] = now;
    } else {
        ++f->beyond;
    }
    s->style = now;
}

long long text_width(const char *text, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    shaping sh{};
    sh.last_type = non_joining;
    face_stack faced{};
    bool space = false;   // a run of white space waits to be drawn
    bool any = false;     // something was drawn before it
    for (std::size_t i = 0; i < n;) {
        if (s[i] == '<') {   // a tag of emphasis takes no room and changes the face
            const svg_tag t = svg_emphasis(text + i, n - i);
            if (t.len != 0) {
                take_tag(&faced, t, &sh);
                i += t.len;
                continue;
            }
        }
        const text_char ch = next_char(s + i, n - i);
        i += static_cast<std::size_t>(ch.len);
        if (is_xml_space(ch.code)) {   // a run of it prints as one space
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
