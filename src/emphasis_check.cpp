// emphasis_check.cpp - what the checks and the width see of a text with
// emphasis: its tags of emphasis taken as text, and the characters that
// print.

#include <algorithm>
#include <cstring>

#include "emphasis.h"
#include "field_text.h"
#include "row_check.h"

/* ----------------------------------------------------- what the checks see */

// The length of an emphasis tag, HTML's (html) or SVG's, at s[0]; 0 for none.
static std::size_t emphasis_tag_len(const char *s, std::size_t n, bool html)
{
    if (s[0] != '<')
        return 0;
    bool end;
    const std::size_t len = html ? html_emphasis(s, n, &end) : 0;
    return len != 0 ? len : svg_emphasis(s, n).len;
}

text_fault printed_check(const char *text, std::size_t n)
{
    if (std::memchr(text, '<', n) == nullptr || !markup_nested(text, n))
        return text_check(text, n);
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    text_fault worst = text_fault::none;
    for (std::size_t i = 0; i < n && worst != text_fault::not_utf8;) {
        if (const std::size_t len = emphasis_tag_len(text + i, n - i, false)) {
            i += len;
            continue;
        }
        const text_char ch = next_char(s + i, n - i);
        worst = std::max(worst, ch.fault);
        i += static_cast<std::size_t>(ch.len);
    }
    return worst;
}

std::size_t printed_fault_at(const char *s, std::size_t n, bool nested, text_fault fault,
                             text_char *found)
{
    // Tags are ASCII: they hide no byte that is not UTF-8.
    if (!nested || fault != text_fault::not_xml)
        return fault_at(s, n, fault, found);
    for (std::size_t i = 0;;) {
        const std::size_t k = i + fault_at(s + i, n - i, fault, found);
        if (k == n)
            return n;
        const std::size_t len = emphasis_tag_len(s + k, n - k, true);
        if (len == 0)
            return k;
        i = k + len;
    }
}

/* ------------------------------------------------------ printed characters */

// The next printed character's length at s[i], with *tag set when an
// emphasis tag stands there instead (and the length is the tag's).
static std::size_t next_printed(const char *s, std::size_t n, std::size_t i, bool *tag)
{
    const std::size_t len = emphasis_tag_len(s + i, n - i, true);
    *tag = len != 0;
    if (*tag)
        return len;
    return static_cast<std::size_t>(
        next_char(reinterpret_cast<const unsigned char *>(s) + i, n - i).len);
}

long long printed_count(const char *s, std::size_t n)
{
    long long count = 0;
    for (std::size_t i = 0; i < n;) {
        bool tag;
        i += next_printed(s, n, i, &tag);
        count += tag ? 0 : 1;
    }
    return count;
}

std::size_t printed_cut(const char *s, std::size_t n, long long k, char *out)
{
    const long long keep = printed_count(s, n) - k;
    long long kept = 0;
    std::size_t o = 0;
    for (std::size_t i = 0; i < n;) {
        bool tag;
        const std::size_t len = next_printed(s, n, i, &tag);
        if (tag || kept < keep) {
            std::memcpy(out + o, s + i, len);
            o += len;
            kept += tag ? 0 : 1;
        }
        i += len;
    }
    return o;
}
