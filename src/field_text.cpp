// field_text.cpp - what a field's text is: whether it is XML text, and
// how the writer escapes it.

#include "field_text.h"

#include <cstring>
#include <string_view>

#include "html_names.h"
#include "layout.h"

/* ------------------------------------------------------------- XML text */

text_fault text_check(const char *text, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    text_fault worst = text_fault::none;
    for (std::size_t i = 0; i < n;) {
        const text_char ch = next_char(s + i, n - i);
        if (ch.fault > worst)
            worst = ch.fault;
        if (worst == text_fault::not_utf8)
            break;
        i += static_cast<std::size_t>(ch.len);
    }
    return worst;
}

bool is_xml_text(const char *s, std::size_t n)
{
    return text_check(s, n) == text_fault::none;
}

/* ------------------------------------------------------------- escaping */

// Whether a '<' followed by byte c (or standing last, c = 0) may begin
// markup: a tag, an end tag, a comment, a CDATA section or a processing
// instruction. Any other '<' is text that forgot its escape.
static bool may_begin_markup(unsigned char c)
{
    return is_name_start(c) || c == '/' || c == '!' || c == '?';
}

// What escape_text writes for the byte at s[i], before any "<!" or "<?":
// the escape that stands for it, or null when the byte stays as it is.
static const char *escape_of(const unsigned char *s, std::size_t n, std::size_t i)
{
    const unsigned char c = s[i];
    char32_t code;
    if (c == '&' && reference_syntax(s + i, n - i, &code) == 0)
        return "&amp;";
    if (c == '<' && !may_begin_markup(i + 1 < n ? s[i + 1] : 0))
        return "&lt;";
    if (c == '>' && i >= 2 && s[i - 1] == ']' && s[i - 2] == ']')
        return "&gt;";
    return nullptr;
}

// An HTML name that starts at s[0] ('&'), such as &nbsp;: its decimal
// references are written at `out` (html_numbers_max bytes), their length
// goes to *written, and the reference's length is returned; 0 when no name
// HTML knows, or one of XML's five, starts there.
static int html_reference(const unsigned char *s, std::size_t n, char *out, std::size_t *written)
{
    char32_t code;
    const int len = reference_syntax(s, n, &code);
    if (len == 0 || s[1] == '#')
        return 0;
    const std::string_view name(reinterpret_cast<const char *>(s) + 1,
                                static_cast<std::size_t>(len) - 2);
    *written = html_name_numbers(name, out);
    return *written != 0 ? len : 0;
}

static_assert(html_name_growth <= 5, "an HTML name's numbers fit the room escape_text is given");

// Whether "<!" or "<?" starts at s[i]: from there on nothing is escaped.
static bool starts_verbatim(const unsigned char *s, std::size_t n, std::size_t i)
{
    return s[i] == '<' && i + 1 < n && (s[i + 1] == '!' || s[i + 1] == '?');
}

std::size_t escape_text(const char *text, std::size_t n, char *out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    char *o = out;
    std::size_t i = 0;
    for (; i < n && !starts_verbatim(s, n, i); ++i) {
        std::size_t written;
        if (const int len = s[i] == '&' ? html_reference(s + i, n - i, o, &written) : 0) {
            o += written;   // &nbsp; as &#160;
            i += static_cast<std::size_t>(len) - 1;
        } else if (const char *e = escape_of(s, n, i)) {
            const std::size_t len = std::strlen(e);
            std::memcpy(o, e, len);
            o += len;
        } else {
            *o++ = static_cast<char>(s[i]);
        }
    }
    std::memcpy(o, s + i, n - i);   // from "<!" or "<?" on, as it stands
    return static_cast<std::size_t>(o - out) + (n - i);
}

std::size_t fault_at(const char *text, std::size_t n, text_fault fault, text_char *found)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    bool verbatim = false;
    for (std::size_t i = 0; i < n;) {
        verbatim = verbatim || starts_verbatim(s, n, i);
        const text_char ch = next_char(s + i, n - i);
        // A bare '&' or '<', the ']' of "]]>" (whose '>' is escaped) and an
        // HTML name (written as its numbers) are mended by escaping.
        char numbers[html_numbers_max];
        std::size_t written;
        const bool mended =
            !verbatim && ch.fault == text_fault::not_xml &&
            (escape_of(s, n, i) != nullptr || (s[i] == ']' && escape_of(s, n, i + 2) != nullptr) ||
             (s[i] == '&' && html_reference(s + i, n - i, numbers, &written) != 0));
        if (ch.fault == fault && !mended) {
            *found = ch;
            return i;
        }
        i += static_cast<std::size_t>(ch.len);
    }
    return n;
}
