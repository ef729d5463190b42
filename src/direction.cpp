// direction.cpp - which way a column's text reads, from Unicode's
// bidirectional classes.

#include "direction.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "emphasis.h"
#include "text_chars.h"

/* ---------------------------------------------------------------- classes */

// The class of code point c among the runs.
constexpr bidi_kind kind_in_runs(char32_t c)
{
    constexpr std::uint32_t low_bits = (1u << bidi_kind_bits) - 1;
    const std::uint32_t key = (static_cast<std::uint32_t>(c) << bidi_kind_bits) | low_bits;
    const auto *run = std::upper_bound(std::begin(bidi_runs), std::end(bidi_runs), key);
    return run == std::begin(bidi_runs) ? bidi_kind::other
                                        : static_cast<bidi_kind>(run[-1] & low_bits);
}

// The classes of ASCII (digits, signs and Latin letters, the most frequent
// in any text) and of the Hebrew and Arabic blocks, worked out while
// compiling; the runs answer for the rest.
template <char32_t first, char32_t last>
constexpr auto kinds_of_block()
{
    std::array<bidi_kind, last - first + 1> kinds{};
    for (char32_t c = first; c <= last; ++c)
        kinds[c - first] = kind_in_runs(c);
    return kinds;
}
constexpr auto ascii_kinds = kinds_of_block<0x00, 0x7F>();
constexpr char32_t hebrew_arabic_first = 0x0590;
constexpr auto hebrew_arabic_kinds = kinds_of_block<hebrew_arabic_first, 0x06FF>();

bidi_kind bidi_kind_of(char32_t c)
{
    if (c < ascii_kinds.size())
        return ascii_kinds[c];
    if (c - hebrew_arabic_first < hebrew_arabic_kinds.size())
        return hebrew_arabic_kinds[c - hebrew_arabic_first];
    return kind_in_runs(c);
}

// For each byte, the second bytes (by their low six bits) with which it
// begins a right-to-left character in UTF-8, worked out from the runs while
// compiling. For a two-byte character the pair is the character; for a
// longer one, a block of 64 or 4,096.
constexpr std::array<std::uint64_t, 256> rtl_starts = [] {
    std::array<std::uint64_t, 256> starts{};
    constexpr std::size_t count = std::size(bidi_runs);
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<bidi_kind>(bidi_runs[i] & ((1u << bidi_kind_bits) - 1)) != bidi_kind::rtl)
            continue;
        const std::uint32_t first = bidi_runs[i] >> bidi_kind_bits;
        const std::uint32_t end = i + 1 < count ? bidi_runs[i + 1] >> bidi_kind_bits : 0x110000;
        for (std::uint32_t c = first; c < end; ++c) {
            const unsigned lead = c < 0x800     ? 0xC0 | c >> 6
                                  : c < 0x10000 ? 0xE0 | c >> 12
                                                : 0xF0 | c >> 18;
            const unsigned shift = c < 0x800 ? 0 : c < 0x10000 ? 6 : 12;
            starts[lead] |= std::uint64_t{1} << ((c >> shift) & 0x3F);
        }
    }
    return starts;
}();

static_assert(rtl_starts[0xD7] != 0 && rtl_starts[0xD8] != 0 && rtl_starts['A'] == 0 &&
                  rtl_starts[0xC3] == 0 && rtl_starts[0xE2] == std::uint64_t{1},
              "Hebrew and Arabic begin with D7 and D8; Latin does not; of U+2000 to U+2FFF, "
              "only the right-to-left mark (E2 80 8F) is right to left");

// The bytes that may begin a right-to-left character, or a reference to one.
constexpr auto rtl_first_bytes = [] {
    std::array<bool, 256> first{};
    for (std::size_t b = 0; b < first.size(); ++b)
        first[b] = rtl_starts[b] != 0 || b == '&';
    return first;
}();

// Whether s[0, n) holds a right-to-left character, as itself or as a
// numeric reference. Only what may begin one is decoded: other text (a
// Latin text, one with the euro sign or the shekel sign) is passed over a
// byte at a time, with a look at the byte after the few bytes that begin
// a character of a right-to-left script or the right-to-left mark.
static bool holds_rtl(const unsigned char *s, std::size_t n)
{
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!rtl_first_bytes[s[i]])
            continue;
        if (((rtl_starts[s[i]] >> (s[i + 1] & 0x3F)) & 1) == 0 && s[i + 1] != '#')
            continue;
        const text_char ch = next_char(s + i, n - i);
        if (ch.fault == text_fault::none && bidi_kind_of(ch.code) == bidi_kind::rtl)
            return true;
        i += static_cast<std::size_t>(ch.len) - 1;
    }
    return false;
}

/* ------------------------------------------------- the characters printed */

// A walk over the characters of a written text that print: markup passed
// over, references decoded, the text of a CDATA section taken as it is.
struct printed_walk {
    const unsigned char *s;
    std::size_t n;
    std::size_t i;
    bool in_cdata;
};

static bool starts(const printed_walk *w, std::string_view what)
{
    return w->n - w->i >= what.size() &&
           std::string_view(reinterpret_cast<const char *>(w->s) + w->i, what.size()) == what;
}

// The next character that prints, in *kind; false at the end of the text.
static bool next_printed(printed_walk *w, bidi_kind *kind)
{
    while (w->i < w->n) {
        if (w->in_cdata && starts(w, "]]>")) {
            w->i += 3;
            w->in_cdata = false;
            continue;
        }
        if (!w->in_cdata && w->s[w->i] == '<') {
            if (starts(w, "<![CDATA[")) {
                w->i += 9;
                w->in_cdata = true;
            } else {   // a tag, comment or processing instruction
                w->i = markup_end(reinterpret_cast<const char *>(w->s), w->n, w->i);
            }
            continue;
        }
        if (w->in_cdata && w->s[w->i] == '&') {   // no reference there
            ++w->i;
            *kind = bidi_kind::other;
            return true;
        }
        const text_char ch = next_char(w->s + w->i, w->n - w->i);
        w->i += static_cast<std::size_t>(ch.len);
        *kind = ch.fault == text_fault::none ? bidi_kind_of(ch.code) : bidi_kind::other;
        return true;
    }
    return false;
}

/* ------------------------------------------------------------ the question */

bool needs_rtl_embedding(const char *text, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    if (!holds_rtl(s, n))
        return false;
    printed_walk w{s, n, 0, false};
    int isolates = 0;      // isolates open before the first strong character
    bool rtl = false;      // the first strong character is right to left
    bool begun = false;    // a character that takes part has been seen
    bool letters = true;   // only letters, marks and spaces, the first a letter
    bidi_kind last = bidi_kind::other;
    bidi_kind k;
    while (next_printed(&w, &k)) {
        if (!rtl) {
            if (k == bidi_kind::isolate) {
                ++isolates;
            } else if (k == bidi_kind::isolate_end) {
                isolates -= isolates > 0 ? 1 : 0;
            } else if (isolates == 0 && k == bidi_kind::ltr) {
                return false;
            } else if (isolates == 0 && k == bidi_kind::rtl) {
                rtl = true;
            }
        }
        if (k == bidi_kind::ignored)
            continue;
        letters = begun ? letters &&
                              (k == bidi_kind::rtl || k == bidi_kind::mark || k == bidi_kind::space)
                        : k == bidi_kind::rtl;
        begun = true;
        last = k;
        if (rtl && !letters)
            return true;
    }
    return rtl && !(last == bidi_kind::rtl || last == bidi_kind::mark);
}
