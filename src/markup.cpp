// markup.cpp - whether a column's text with markup leaves a receipt that
// loads: its tags closed within the column, its attributes quoted, and
// nothing in it that XML does not allow.

#include <string_view>

#include "row_check.h"
#include "text_chars.h"

// s[from, from + len), cut to what s holds: std::string_view::substr would
// throw (and bring in the C++ runtime) where this cannot.
static std::string_view piece(std::string_view s, std::size_t from,
                              std::size_t len = std::string_view::npos)
{
    if (from > s.size())
        from = s.size();
    if (len > s.size() - from)
        len = s.size() - from;
    return std::string_view(s.data() + from, len);
}

// The name at s[i] (its end), or i when none starts there (is_name_start,
// text_chars.h). A prefix must be one the receipt declares (svg, xlink) or
// XML's own (xml, xmlns).
static std::size_t markup_name(std::string_view s, std::size_t i)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s.data());
    if (i >= s.size() || !is_name_start(u[i]))
        return i;
    std::size_t end = i;
    while (end < s.size() && is_name_byte(u[end]))
        ++end;
    const std::string_view name = piece(s, i, end - i);
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return end;
    const std::string_view prefix = piece(name, 0, colon);
    const bool known = prefix == "svg" || prefix == "xlink" || prefix == "xml" || prefix == "xmlns";
    return known && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos
               ? end
               : i;
}

static std::size_t skip_space(std::string_view s, std::size_t i)
{
    while (i < s.size() && is_xml_space(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// Whether the attribute named `name` stands among the attributes of the tag
// from s[i] (just after its name) to s[to]: a name twice in one tag is an
// error to a parser.
static bool named_before(std::string_view s, std::size_t i, std::size_t to, std::string_view name)
{
    while (i < to) {
        const std::size_t j = skip_space(s, i);
        const std::size_t name_end = markup_name(s, j);
        if (piece(s, j, name_end - j) == name)
            return true;
        const std::size_t quote = skip_space(s, skip_space(s, name_end) + 1);
        i = s.find(s[quote], quote + 1) + 1;   // past the value, which tag_end found closed
    }
    return false;
}

// A start tag's attributes and its end, from s[i] (just after its name): the
// index of its '>', or npos when it is not well-formed; *empty tells "/>".
static std::size_t tag_end(std::string_view s, std::size_t i, bool *empty)
{
    constexpr std::size_t none = std::string_view::npos;
    const std::size_t first = i;
    for (;;) {
        const std::size_t j = skip_space(s, i);
        if (j < s.size() && (s[j] == '>' || piece(s, j, 2) == "/>")) {
            *empty = s[j] == '/';
            return j + (*empty ? 1 : 0);
        }
        const std::size_t name_end = markup_name(s, j);
        if (j == i || name_end == j ||   // an attribute, after a space
            named_before(s, first, i, piece(s, j, name_end - j)))
            return none;
        std::size_t k = skip_space(s, name_end);
        if (k >= s.size() || s[k] != '=')
            return none;
        k = skip_space(s, k + 1);
        if (k >= s.size() || (s[k] != '"' && s[k] != '\''))
            return none;
        const std::size_t close = s.find(s[k], k + 1);
        if (close == none || piece(s, k + 1, close - k - 1).find('<') != none)
            return none;
        i = close + 1;
    }
}

// Whether s[from, to) holds only characters XML allows there: in text and
// tags, with references that stand for one (refs); in a comment, a CDATA
// section or a processing instruction, where '&' is no reference.
static bool chars_allowed(std::string_view s, std::size_t from, std::size_t to, bool refs)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s.data());
    for (std::size_t i = from; i < to;) {
        if (u[i] == '<' || u[i] == ']' || (!refs && u[i] == '&')) {
            ++i;   // the markup's own, checked as markup
            continue;
        }
        const text_char ch = next_char(u + i, to - i);
        if (ch.fault != text_fault::none)
            return false;
        i += static_cast<std::size_t>(ch.len);
    }
    return true;
}

// The target "xml" in any letter case is the XML declaration's, which only
// the start of a document may hold; no instruction may take it.
static bool is_reserved_target(std::string_view name)
{
    return name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
           (name[2] | 0x20) == 'l';
}

// The check of markup_well_formed(), and with chars false of
// markup_nested(), which leaves the characters to the text checks.
static bool markup_checked(const char *text, std::size_t n, bool chars)
{
    constexpr std::size_t none = std::string_view::npos;
    const std::string_view s(text, n);
    constexpr int deepest = 32;
    std::string_view open[deepest];   // the names of the elements open
    int depth = 0;
    std::size_t checked = 0;   // the characters before are checked
    for (std::size_t i = s.find('<'); i != none; i = s.find('<', i + 1)) {
        const std::string_view rest = piece(s, i);
        if (chars && !chars_allowed(s, checked, i, true))
            return false;
        std::size_t end;
        bool refs = true;
        if (piece(rest, 0, 4) == "<!--") {
            end = rest.find("-->", 4);
            if (end == none || piece(rest, 4, end - 4).find("--") != none)
                return false;
            end += 2;
            refs = false;
        } else if (piece(rest, 0, 9) == "<![CDATA[") {
            end = rest.find("]]>", 9);
            if (end == none)
                return false;
            end += 2;
            refs = false;
        } else if (piece(rest, 0, 2) == "<?") {
            end = rest.find("?>", 2);
            const std::size_t target = markup_name(rest, 2);
            if (end == none || target == 2 || target > end ||
                is_reserved_target(piece(rest, 2, target - 2)))
                return false;
            end += 1;
            refs = false;
        } else if (piece(rest, 0, 2) == "</") {
            const std::size_t name_end = markup_name(rest, 2);
            end = skip_space(rest, name_end);
            if (name_end == 2 || end >= rest.size() || rest[end] != '>' || depth == 0 ||
                open[depth - 1] != piece(rest, 2, name_end - 2))
                return false;
            --depth;
        } else {
            const std::size_t name_end = markup_name(rest, 1);
            bool empty = false;
            end = name_end == 1 ? none : tag_end(rest, name_end, &empty);
            if (end == none || (!empty && depth == deepest))
                return false;
            if (!empty)
                open[depth++] = piece(rest, 1, name_end - 1);
        }
        if (chars && !chars_allowed(s, i, i + end + 1, refs))
            return false;
        i += end;
        checked = i + 1;
    }
    return depth == 0 && (!chars || chars_allowed(s, checked, n, true));
}

bool markup_well_formed(const char *text, std::size_t n)
{
    return markup_checked(text, n, true);
}

bool markup_nested(const char *text, std::size_t n)
{
    return markup_checked(text, n, false);
}
