// html_names.cpp - HTML's names for characters looked up in the generated
// list, and written as decimal references.

#include "html_names.h"

#include <array>
#include <cstring>

// Where each name starts in html_name_text, found while compiling.
constexpr auto html_name_starts = [] {
    // One slot more than there are names holds the end of the text, so that name_at() can take
    // every name's length from the next start, the last name's included.
    std::array<unsigned short, html_name_count + 1> at{};
    int k = 0;
    // The bound leaves out the literal's terminating NUL. A name starts at offset 0 and right
    // after each ';'.
    for (std::size_t i = 0; i < sizeof html_name_text - 1; ++i)
        if (i == 0 || html_name_text[i - 1] == ';')
            at[static_cast<std::size_t>(k++)] = static_cast<unsigned short>(i);
    // For a text "a;b;" (sizeof 5) the starts are 0 and 2 and the end is 4, so name 1 has length 4
    // - 2 - 1 = 1.
    at[html_name_count] = static_cast<unsigned short>(sizeof html_name_text - 1);
    return at;
}();

static_assert(sizeof html_name_text - 1 < 0x10000, "the starts fit an unsigned short");

static constexpr std::string_view name_at(int i)
{
    const auto k = static_cast<std::size_t>(i);
    // Up to its ';'.
    return std::string_view(html_name_text + html_name_starts[k],
                            html_name_starts[k + 1] - html_name_starts[k] - 1u);
}

static_assert(
    [] {
        for (int i = 1; i < html_name_count; ++i)
            if (!(name_at(i - 1) < name_at(i)))
                return false;
        // Strict order rules out duplicates and lets the binary search work. A start still 0 at
        // the last index means fewer names than html_name_count.
        return html_name_starts[html_name_count - 1] != 0;
    }(),
    "the names are sorted, one per ';', html_name_count of them");

int html_name_index(std::string_view name)
{
    // An empty name, or one longer than any listed, cannot match, so no search is made.
    if (name.empty() || name.size() > static_cast<std::size_t>(html_name_longest))
        return -1;
    int lo = 0;
    int hi = html_name_count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const std::string_view at = name_at(mid);
        if (at == name)
            return mid;
        if (at < name)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// "&#N;" for code point c at o; returns the end.
static char *put_number(char *o, char32_t c)
{
    char digits[10];
    int n = 0;
    // The loop runs at least once, so code 0 still gives "0". Digits come out least significant
    // first, and the loop below writes them in reverse.
    do {
        digits[n++] = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c != 0);
    *o++ = '&';
    *o++ = '#';
    while (n > 0)
        *o++ = digits[--n];
    *o++ = ';';
    return o;
}

std::size_t html_name_numbers(std::string_view name, char *out)
{
    // XML's own five names stay as they are.
    for (std::string_view xml : {"amp", "lt", "gt", "quot", "apos"})
        if (name == xml)
            return 0;
    const int i = html_name_index(name);
    if (i < 0)
        return 0;
    char *o = put_number(out, html_name_codes[i]);
    // Every entry of html_name_seconds is checked, and each match with index i appends another
    // reference after the first.
    for (const html_name_second &s : html_name_seconds)
        if (s.index == i)
            o = put_number(o, s.code);
    return static_cast<std::size_t>(o - out);
}
