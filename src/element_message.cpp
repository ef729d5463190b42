// element_message.cpp - the second line for an element with text in it:
// whether that text prints, and what changes it.
//
// A receipt draws the text of its text elements and of the few elements
// SVG allows inside them that draw it (tspan, a); inside any other element,
// HTML's or a made-up one, the text is simply gone.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "emphasis.h"
#include "layout.h"
#include "quote.h"

// %s: the element, then its text, both quoted; %.*s a name.
constexpr char why_vanishes[] = "%s: %s will not print at all, since a receipt draws no text "
                                "inside <%.*s>: delete the tags, or write <b>\xE2\x80\xA6</b> "
                                "for bold\n";
constexpr char why_vanishes_attributes[] = "%s: %s will not print at all, since a receipt draws "
                                           "no text inside <%.*s> with attributes: write "
                                           "<%.*s>\xE2\x80\xA6</%.*s> without them\n";
constexpr char why_link[] = "%s: %s prints, but as a link, which a printed receipt cannot "
                            "follow: delete the tags\n";
constexpr char why_changed[] = "%s: %s prints, but %.*s changes %s, which the check of the "
                               "paper's width does not follow: delete it, or keep to "
                               "font-weight, font-style and text-decoration\n";

// What an attribute of a tspan changes, by its name.
struct change {
    std::string_view name;
    const char *what;
};
constexpr change changes[] = {
    {"fill", "its colour"},          {"stroke", "its colour"},
    {"opacity", "its colour"},       {"fill-opacity", "its colour"},
    {"x", "where it stands"},        {"y", "where it stands"},
    {"dx", "where it stands"},       {"dy", "where it stands"},
    {"rotate", "where it stands"},   {"baseline-shift", "where it stands"},
    {"font-size", "its size"},       {"font-family", "its font"},
    {"font-weight", "its weight"},   {"font-style", "its style"},
    {"letter-spacing", "its width"}, {"word-spacing", "its width"},
    {"textLength", "its width"},     {"text-decoration", "its lines"},
};

// The end tag that closes the element whose content starts at s[i]: its
// index, or n when there is none. The markup is nested, so it is the first
// end tag at the element's own depth.
static std::size_t closing_tag(const char *s, std::size_t n, std::size_t i)
{
    int depth = 0;
    while (const char *lt = static_cast<const char *>(std::memchr(s + i, '<', n - i))) {
        const auto at = static_cast<std::size_t>(lt - s);
        std::size_t end;
        const markup_kind kind = markup_at(s, n, at, &end);
        if (kind == markup_kind::end) {
            if (depth == 0)
                return at;
            --depth;
        } else if (kind == markup_kind::start) {
            ++depth;
        }
        i = end;
    }
    return n;
}

static const char *what_changes(std::string_view attribute)
{
    const std::string_view name = attribute.substr(0, attribute.find('='));
    for (const change &c : changes)
        if (name == c.name)
            return c.what;
    return "how it is drawn";
}

bool explain_element(std::FILE *err, const char *s, std::size_t n)
{
    std::size_t open_end;
    if (n < 2 || markup_at(s, n, 0, &open_end) != markup_kind::start || open_end >= n)
        return false;   // an empty element among them: no text to lose
    const std::string_view name(s + 1, tag_name_end(s, n) - 1);
    const std::size_t close = closing_tag(s, n, open_end);
    if (close == n)
        return false;
    const std::size_t whole = markup_end(s, n, close);
    char text[line_buffer_size];   // what it holds, without its markup
    std::size_t len = 0;
    for (std::size_t i = open_end; i < close;)
        if (s[i] == '<')
            i = markup_end(s, close, i);
        else
            text[len++] = s[i++];
    text[len] = '\0';
    if (std::strspn(text, " \t\r\n") >= len)
        return false;
    quoted qe, qt;
    const char *e = quote(&qe, s, whole);
    const char *t = quote(&qt, text, len);
    const std::string_view local = name.starts_with("svg:") ? name.substr(4) : name;
    const int shown = static_cast<int>(std::min<std::size_t>(name.size(), quote_chars));
    if (local == "a") {
        std::fprintf(err, why_link, e, t);
    } else if (local == "tspan") {
        const std::string_view a = other_attribute(s, open_end);
        if (a.empty())
            return false;   // svg:tspan of emphasis: written as it stands
        std::fprintf(err, why_changed, e, t, static_cast<int>(std::min<std::size_t>(a.size(), 80)),
                     a.data(), what_changes(a));
    } else if (is_html_emphasis(name)) {
        std::fprintf(err, why_vanishes_attributes, e, t, shown, name.data(), shown, name.data(),
                     shown, name.data());
    } else {
        std::fprintf(err, why_vanishes, e, t, shown, name.data());
    }
    return true;
}
