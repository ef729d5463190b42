// text_chars.cpp - the characters of a text, one at a time: UTF-8
// sequences and references decoded, and characters counted as editors
// count them.

#include "text_chars.h"

#include <string_view>

/* ------------------------------------------------------------- decoding */

// Whether code point c is a character XML 1.0 allows: TAB, LF, CR, and
// U+0020 up to U+10FFFF except the surrogates, U+FFFE and U+FFFF.
static bool is_xml_char(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c < 0xD800)
        return true;
    if (c < 0xE000)
        return false;
    if (c < 0x10000)
        return c != 0xFFFE && c != 0xFFFF;
    return c <= 0x10FFFF;
}

int utf8_length(unsigned char lead)
{
    return lead >= 0xC2 && lead <= 0xDF   ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

// The well-formed UTF-8 sequence of two to four bytes that starts at s[0]
// (a byte from 0x80 up) and fits in s[0, n): its length, with its code
// point in *code, or 0 when there is none there. The ranges of the second
// byte rule out overlong forms, the surrogates and anything above U+10FFFF.
static int utf8_sequence(const unsigned char *s, std::size_t n, char32_t *code)
{
    const unsigned char b0 = s[0];
    const int len = utf8_length(b0);
    unsigned char lo = 0x80;   // the range of the second byte
    unsigned char hi = 0xBF;
    if (b0 == 0xE0)
        lo = 0xA0;
    else if (b0 == 0xED)
        hi = 0x9F;
    else if (b0 == 0xF0)
        lo = 0x90;
    else if (b0 == 0xF4)
        hi = 0x8F;
    *code = b0 & (0x7Fu >> len);   // the lead's bits: 5, 4 or 3 of them
    if (len == 0 || static_cast<std::size_t>(len) > n || s[1] < lo || s[1] > hi)
        return 0;
    for (int i = 1; i < len; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
        *code = (*code << 6) | (s[i] & 0x3Fu);
    }
    return len;
}

// The value of c as a digit of the given base (10 or 16), or -1.
static int digit_value(unsigned char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reference that starts at s[0] ('&') in s[0, n), as a parser reads
// it: &name; or &#digits; or &#xhex-digits;. Sets *code to the character a
// number stands for (held at 0x110000 once it grows past the last code
// point, so that no length of digits overflows it), or to 0 for a name.
// Returns the reference's length, or 0 when there is none there.
int reference_syntax(const unsigned char *s, std::size_t n, char32_t *code)
{
    *code = 0;
    std::size_t i = 1;
    if (i < n && s[i] == '#') {
        const bool hex = i + 1 < n && s[i + 1] == 'x';
        i += hex ? 2 : 1;
        const std::size_t first = i;
        for (int d; i < n && (d = digit_value(s[i], hex)) >= 0; ++i) {
            *code = *code * (hex ? 16 : 10) + static_cast<char32_t>(d);
            if (*code > 0x10FFFF)
                *code = 0x110000;
        }
        if (i == first)
            return 0;
    } else {
        if (i == n || !is_name_start(s[i]))
            return 0;
        while (++i < n && is_name_byte(s[i])) {
        }
    }
    return i < n && s[i] == ';' ? static_cast<int>(i + 1) : 0;
}

// The entities every XML document knows; the receipt declares no others.
struct entity {
    std::string_view text;
    char32_t code;
};
constexpr entity predefined[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

// The character a reference at s[0] ('&') stands for; an '&' that starts
// no reference is not XML text, and neither is a name the receipt does not
// declare or a number that is no XML character.
static text_char reference_char(const unsigned char *s, std::size_t n)
{
    char32_t code;
    const int len = reference_syntax(s, n, &code);
    if (len == 0)
        return {'&', 1, text_fault::not_xml};
    if (s[1] == '#')
        return {code, len, is_xml_char(code) ? text_fault::none : text_fault::not_xml};
    const std::string_view ref(reinterpret_cast<const char *>(s), static_cast<std::size_t>(len));
    for (const entity &e : predefined)
        if (ref == e.text)
            return {e.code, len, text_fault::none};
    return {0, len, text_fault::not_xml};
}

text_char next_char(const unsigned char *s, std::size_t n)
{
    const unsigned char c = s[0];
    if (c == '&')
        return reference_char(s, n);
    if (c == '<')
        return {c, 1, text_fault::not_xml};
    if (c == ']' && n >= 3 && s[1] == ']' && s[2] == '>')
        return {c, 1, text_fault::not_xml};
    if (c < 0x80)
        return {c, 1, is_xml_char(c) ? text_fault::none : text_fault::not_xml};
    char32_t code;
    const int len = utf8_sequence(s, n, &code);
    if (len == 0)
        return {c, 1, text_fault::not_utf8};
    return {code, len, is_xml_char(code) ? text_fault::none : text_fault::not_xml};
}

/* ------------------------------------------------------------- counting */

void utf8_count(const char *text, std::size_t n, utf8_tally *t)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 && c <= 0xBF && t->owed > 0) {
            --t->owed;   // continues the character before it
            continue;
        }
        ++t->chars;
        const int len = utf8_length(c);
        t->owed = len > 0 ? len - 1 : 0;
    }
}
