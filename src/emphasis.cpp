// emphasis.cpp - HTML's emphasis tags written as SVG's, SVG's emphasis
// recognised, and the characters of a text that print.

#include "emphasis.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "layout.h"
#include "row_check.h"

/* ------------------------------------------------------------------ tags */

static std::size_t skip_blanks(const char *s, std::size_t n, std::size_t i)
{
    while (i < n && is_xml_space(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

static bool same_letters(std::string_view a, std::string_view lower)
{
    if (a.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto c = static_cast<unsigned char>(a[i]);
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != static_cast<unsigned char>(lower[i]))
            return false;
    }
    return true;
}

// HTML's emphasis elements and the tspan start tag each is written as.
struct html_tag {
    std::string_view name;
    std::string_view tspan;
};
constexpr html_tag html_tags[] = {
    {"b", "<tspan font-weight=\"bold\">"},
    {"strong", "<tspan font-weight=\"bold\">"},
    {"i", "<tspan font-style=\"italic\">"},
    {"em", "<tspan font-style=\"italic\">"},
    {"u", "<tspan text-decoration=\"underline\">"},
    {"ins", "<tspan text-decoration=\"underline\">"},
    {"s", "<tspan text-decoration=\"line-through\">"},
    {"strike", "<tspan text-decoration=\"line-through\">"},
    {"del", "<tspan text-decoration=\"line-through\">"},
};
constexpr std::string_view tspan_end = "</tspan>";

static_assert(
    [] {
        for (const html_tag &t : html_tags)
            if (t.tspan.size() + tspan_end.size() >
                emphasis_growth * (2 * t.name.size() + std::size("<></>") - 1))
                return false;
        return true;
    }(),
    "an element of HTML's emphasis, written as a tspan, grows at most emphasis_growth times");

// The entry of html_tags named `name` in any letter case, or null.
static const html_tag *html_tag_named(std::string_view name)
{
    for (const html_tag &t : html_tags)
        if (same_letters(name, t.name))
            return &t;
    return nullptr;
}

bool is_html_emphasis(std::string_view name)
{
    return html_tag_named(name) != nullptr;
}

// The HTML tag at s[0], its entry in html_tags (or null) and length.
static const html_tag *html_tag_at(const char *s, std::size_t n, bool *end, std::size_t *len)
{
    if (n < 3 || s[0] != '<')
        return nullptr;
    *end = s[1] == '/';
    const std::size_t from = *end ? 2 : 1;
    std::size_t i = from;
    while (i < n && ((s[i] | 0x20) >= 'a' && (s[i] | 0x20) <= 'z'))
        ++i;
    const std::string_view name(s + from, i - from);
    i = skip_blanks(s, n, i);
    if (i >= n || s[i] != '>')
        return nullptr;
    const html_tag *t = html_tag_named(name);
    if (t != nullptr)
        *len = i + 1;
    return t;
}

std::size_t html_emphasis(const char *s, std::size_t n, bool *end)
{
    std::size_t len = 0;
    return html_tag_at(s, n, end, &len) != nullptr ? len : 0;
}

// One attribute of a tag, from s[i] on (after its name or an attribute):
// its name and value, and where the tag goes on; false at the tag's end
// (then *next is the index of its '>', or of the '/' of "/>") or where
// nothing well-formed follows (then *next is n).
struct attribute {
    std::string_view name, value, whole;
};

static bool next_attribute(const char *s, std::size_t n, std::size_t i, attribute *a,
                           std::size_t *next)
{
    std::size_t j = skip_blanks(s, n, i);
    *next = n;
    if (j < n && (s[j] == '>' || (s[j] == '/' && j + 1 < n && s[j + 1] == '>'))) {
        *next = j;
        return false;
    }
    if (j == i)
        return false;   // an attribute comes after a blank
    const std::size_t name_from = j;
    while (j < n && s[j] != '=' && s[j] != '>' && s[j] != '/' &&
           !is_xml_space(static_cast<unsigned char>(s[j])))
        ++j;
    const std::size_t name_to = j;
    j = skip_blanks(s, n, j);
    if (name_to == name_from || j >= n || s[j] != '=')
        return false;
    j = skip_blanks(s, n, j + 1);
    if (j >= n || (s[j] != '"' && s[j] != '\''))
        return false;
    const char *close = static_cast<const char *>(std::memchr(s + j + 1, s[j], n - j - 1));
    if (close == nullptr)
        return false;
    const auto value_to = static_cast<std::size_t>(close - s);
    a->name = std::string_view(s + name_from, name_to - name_from);
    a->value = std::string_view(s + j + 1, value_to - j - 1);
    a->whole = std::string_view(s + name_from, value_to + 1 - name_from);
    *next = value_to + 1;
    return true;
}

// What a tspan attribute of emphasis sets (into t), or false for any other
// attribute or value.
static bool emphasis_attribute(const attribute &a, svg_tag *t, unsigned *seen)
{
    const std::string_view v = a.value;
    unsigned bit = 0;
    if (a.name == "font-weight") {
        bit = 1;
        if (v == "bold" || v == "normal")
            t->bold = v == "bold" ? 1 : 0;
        else if (v.size() == 3 && v[0] >= '1' && v[0] <= '9' && v[1] == '0' && v[2] == '0')
            t->bold = v[0] >= '6' ? 1 : 0;
        else
            return false;
    } else if (a.name == "font-style") {
        bit = 2;
        if (v != "italic" && v != "normal")
            return false;
        t->italic = v == "italic" ? 1 : 0;
    } else if (a.name == "text-decoration") {
        bit = 4;
        if (v != "underline" && v != "line-through" && v != "none")
            return false;
    } else {
        return false;
    }
    if ((*seen & bit) != 0)
        return false;   // twice: not well-formed
    *seen |= bit;
    return true;
}

svg_tag svg_emphasis(const char *s, std::size_t n)
{
    constexpr svg_tag none{0, false, -1, -1};
    const std::string_view v(s, n);
    if (v.starts_with("</tspan")) {
        const std::size_t i = skip_blanks(s, n, std::size("</tspan") - 1);
        return i < n && s[i] == '>' ? svg_tag{i + 1, true, -1, -1} : none;
    }
    if (!v.starts_with("<tspan"))
        return none;
    svg_tag t = none;
    std::size_t i = std::size("<tspan") - 1;
    attribute a;
    unsigned seen = 0;
    std::size_t next;
    while (next_attribute(s, n, i, &a, &next)) {
        if (!emphasis_attribute(a, &t, &seen))
            return none;
        i = next;
    }
    if (next >= n || s[next] != '>')
        return none;
    t.len = next + 1;
    return t;
}

/* ---------------------------------------------------------- other markup */

// Where a comment, CDATA section or processing instruction that starts at
// s[i] ends (n when it is not closed); i when none starts there. What is
// inside is theirs: no tags.
static std::size_t verbatim_end(const char *s, std::size_t n, std::size_t i)
{
    const std::string_view v(s + i, n - i);
    std::size_t end = std::string_view::npos;
    std::size_t close = 0;
    if (v.starts_with("<!--")) {
        end = v.find("-->", 4);
        close = 3;
    } else if (v.starts_with("<![CDATA[")) {
        end = v.find("]]>", 9);
        close = 3;
    } else if (v.starts_with("<?")) {
        end = v.find("?>", 2);
        close = 2;
    } else {
        return i;
    }
    return end == std::string_view::npos ? n : i + end + close;
}

std::size_t markup_end(const char *s, std::size_t n, std::size_t i)
{
    if (const std::size_t end = verbatim_end(s, n, i); end != i)
        return end;
    char quote = 0;
    for (++i; i < n; ++i) {
        if (quote != 0)
            quote = s[i] == quote ? 0 : quote;
        else if (s[i] == '"' || s[i] == '\'')
            quote = s[i];
        else if (s[i] == '>')
            return i + 1;
    }
    return n;
}

markup_kind markup_at(const char *s, std::size_t n, std::size_t i, std::size_t *end)
{
    *end = markup_end(s, n, i);
    const char kind = i + 1 < n ? s[i + 1] : '\0';
    if (kind == '/')
        return markup_kind::end;
    return kind != '!' && kind != '?' && *end - i >= 2 && s[*end - 2] != '/' ? markup_kind::start
                                                                             : markup_kind::other;
}

std::size_t tag_name_end(const char *s, std::size_t n)
{
    std::size_t i = 1;
    while (i < n && s[i] != '>' && s[i] != '/' && !is_xml_space(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

std::string_view other_attribute(const char *s, std::size_t n)
{
    svg_tag t{0, false, -1, -1};
    unsigned seen = 0;
    attribute a;
    std::size_t i = tag_name_end(s, n);   // past the name (svg:tspan too)
    for (std::size_t next; next_attribute(s, n, i, &a, &next); i = next)
        if (!emphasis_attribute(a, &t, &seen))
            return a.whole;
    return {};
}

/* --------------------------------------------------------------- writing */

// The n bytes at `from` written to `to` (room for `room`) with HTML's
// emphasis tags as tspans, or, with `names`, as the tags in small letters
// without blanks (<B > as <b>), whose nesting is the tags' own. An end tag
// is written so only where its start tag was (not <b class="x">...</b>).
// The length written, or 0 when there is no such tag, or the room is too
// small, or the tags are nested too deep to follow.
static std::size_t rewrite(const char *from, std::size_t n, char *to, std::size_t room, bool names)
{
    bool open[64];   // for each element open: whether its start tag was rewritten
    std::size_t depth = 0;
    std::size_t o = 0;
    bool changed = false;
    for (std::size_t i = 0; i < n;) {
        bool end = false;
        std::size_t len = 1;
        const html_tag *t = from[i] == '<' ? html_tag_at(from + i, n - i, &end, &len) : nullptr;
        if (from[i] == '<' && t == nullptr) {
            std::size_t past;   // other markup, as it stands
            const markup_kind kind = markup_at(from, n, i, &past);
            len = past - i;
            if (kind == markup_kind::end && depth > 0)
                --depth;
            else if (kind == markup_kind::start)
                open[depth++] = false;
        } else if (t != nullptr && !end) {
            open[depth++] = true;
        } else if (t != nullptr && (depth == 0 || !open[--depth])) {
            t = nullptr;   // the end of an element that stays as it is
        }
        if (depth == std::size(open))
            return 0;
        char name[16];   // "</strike>" and shorter
        if (t != nullptr && names) {
            const std::size_t at = end ? 2 : 1;
            std::memcpy(name, "</", at);
            std::memcpy(name + at, t->name.data(), t->name.size());
            name[at + t->name.size()] = '>';
        }
        const std::string_view put = t == nullptr ? std::string_view(from + i, len)
                                     : names
                                         ? std::string_view(name, (end ? 3 : 2) + t->name.size())
                                     : end ? tspan_end
                                           : t->tspan;
        if (o + put.size() > room)
            return 0;   // only tags that are not nested grow so much
        std::memcpy(to + o, put.data(), put.size());
        o += put.size();
        i += len;
        changed = changed || t != nullptr;
    }
    return changed ? o : 0;
}

std::size_t emphasis_rewrite(char *text, std::size_t n, std::size_t room)
{
    char was[5 * line_buffer_size];
    if (n > sizeof was || std::memchr(text, '<', n) == nullptr)
        return n;
    std::memcpy(was, text, n);
    // HTML's names in any case, and the tags nested as written: <b><i>x</b></i>
    // is not, though its tspans would be.
    const std::size_t named = rewrite(was, n, text, room, true);
    const std::size_t written =
        named != 0 && markup_nested(text, named) ? rewrite(was, n, text, room, false) : 0;
    if (written != 0)
        return written;
    std::memcpy(text, was, n);
    return n;
}
