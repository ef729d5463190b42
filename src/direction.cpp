// direction.cpp - which way a column's text reads, from Unicode's
// bidirectional classes.

#include "direction.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "field_text.h"

/* ---------------------------------------------------------------- classes */

bidi_kind bidi_kind_of(char32_t c)
{
    // The last run that starts at or before c.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(c) << bidi_kind_bits) | ((1u << bidi_kind_bits) - 1);
    const auto *run = std::upper_bound(std::begin(bidi_runs), std::end(bidi_runs), key);
    if (run == std::begin(bidi_runs))
        return bidi_kind::other;
    return static_cast<bidi_kind>(run[-1] & ((1u << bidi_kind_bits) - 1));
}

// The first byte of code point c in UTF-8.
constexpr unsigned utf8_lead(std::uint32_t c)
{
    return c < 0x80 ? c : c < 0x800 ? 0xC0 | c >> 6 : c < 0x10000 ? 0xE0 | c >> 12 : 0xF0 | c >> 18;
}

// The bytes that begin a right-to-left character in UTF-8, worked out
// from the runs while compiling: a run's characters begin with the bytes
// from its first one's lead to its last one's, as the lead grows with the
// code point.
constexpr std::array<bool, 256> rtl_leads = [] {
    std::array<bool, 256> leads{};
    constexpr std::size_t count = std::size(bidi_runs);
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<bidi_kind>(bidi_runs[i] & ((1u << bidi_kind_bits) - 1)) != bidi_kind::rtl)
            continue;
        const std::uint32_t first = bidi_runs[i] >> bidi_kind_bits;
        const std::uint32_t last =
            i + 1 < count ? (bidi_runs[i + 1] >> bidi_kind_bits) - 1 : 0x10FFFF;
        for (unsigned b = utf8_lead(first); b <= utf8_lead(last); ++b)
            leads[b] = true;
    }
    return leads;
}();

static_assert(rtl_leads[0xD7] && rtl_leads[0xD8] && !rtl_leads['A'] && !rtl_leads[0xC3],
              "Hebrew and Arabic begin with D7 and D8; Latin does not");

// Whether s[0, n) may hold a right-to-left character: a byte that may
// begin one, or a numeric reference.
static bool may_hold_rtl(const unsigned char *s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (rtl_leads[s[i]] || (s[i] == '&' && i + 1 < n && s[i + 1] == '#'))
            return true;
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

// Where `what` ends in s[from, n), or n when it is not there.
static std::size_t past(const printed_walk *w, std::size_t from, std::string_view what)
{
    const std::string_view rest(reinterpret_cast<const char *>(w->s) + from, w->n - from);
    const std::size_t at = rest.find(what);
    return at == std::string_view::npos ? w->n : from + at + what.size();
}

// The end of the tag that starts at s[from] ('<'): past its '>', which
// quoted attribute values may hold; n when it has none.
static std::size_t tag_end(const printed_walk *w, std::size_t from)
{
    unsigned char quote = 0;
    for (std::size_t i = from + 1; i < w->n; ++i) {
        const unsigned char c = w->s[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return w->n;
}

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
            } else if (starts(w, "<!--")) {
                w->i = past(w, w->i + 4, "-->");
            } else if (starts(w, "<?")) {
                w->i = past(w, w->i + 2, "?>");
            } else {
                w->i = tag_end(w, w->i);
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
    if (!may_hold_rtl(s, n))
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
