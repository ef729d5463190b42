// quote.cpp - where a warning's second line points, and the text it quotes.

#include "quote.h"

#include <cstring>

constexpr char where_line[] = "%s:%lld:%lld: ";

void say_where(std::FILE *err, const layout_place *p, long long column)
{
    std::fprintf(err, where_line, p->path, p->line, column);
}

void say_where_line(std::FILE *err, const char *path, long long line, long long column)
{
    std::fprintf(err, where_line, path, line, column);
}

char *append(char *o, std::string_view s)
{
    std::memcpy(o, s.data(), s.size());
    return o + s.size();
}

char *append_hex(char *o, unsigned char c)
{
    constexpr char digits[] = "0123456789ABCDEF";
    *o++ = '\\';
    *o++ = 'x';
    *o++ = digits[c >> 4];
    *o++ = digits[c & 15];
    return o;
}

// Output goes into q->text, which has room for 40 characters of four bytes each, every byte
// written as four, plus the quotes and dots; the result stays valid until q is reused.
const char *quote(quoted *q, const char *text, std::size_t n, std::size_t from)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    char *o = q->text;
    if (from > 0)
        o = append(o, "...");
    *o++ = '"';
    std::size_t i = from;
    // The limit counts characters, not bytes: a multibyte UTF-8 character counts once.
    for (int chars = 0; i < n && chars < quote_chars; ++chars) {
        const unsigned char c = s[i];
        if (c == '\t') {
            o = append(o, "\\t");
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            o = append_hex(o, c);
            ++i;
        } else if (c < 0x80) {
            *o++ = static_cast<char>(c);
            ++i;
        } else {
            const text_char ch = next_char(s + i, n - i);
            // Bytes that are not UTF-8 and the C1 controls, as bytes.
            const bool as_bytes = ch.fault == text_fault::not_utf8 || ch.code < 0xA0;
            for (int k = 0; k < ch.len; ++k)
                o = as_bytes ? append_hex(o, s[i + k]) : (*o++ = static_cast<char>(s[i + k]), o);
            i += static_cast<std::size_t>(ch.len);
        }
    }
    *o++ = '"';
    // Reaching here with i < n means the character limit cut the text short.
    if (i < n)
        o = append(o, "...");
    *o = '\0';
    return q->text;
}

std::size_t quote_from(const char *s, std::size_t k)
{
    if (k < quote_chars / 2)
        return 0;
    // For example, k = 100 gives from = 90, ten bytes back; continuation bytes (10xxxxxx) are then
    // skipped, but never past k.
    std::size_t from = k - quote_chars / 4;
    while (from < k && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80)
        ++from;   // not inside a character
    return from;
}
