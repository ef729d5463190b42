// text_chars.h - the characters a text holds, one at a time: UTF-8
// sequences and references decoded, and counted as editors count them.
//
// A field's text is read character by character to tell whether it is XML
// text (field_text.h), to measure how wide it prints (text_width.h) and to
// say where in a line a warning points (row_check.h). All of them read it
// with the decoder here, which knows nothing of what they make of it.
//
// Contract
//
//   next_char(s, n) decodes the character that starts at s[0] (n >= 1
//   bytes from s on; a NUL byte among them is a byte like any other). It
//   takes, as one character:
//     - a well-formed UTF-8 sequence (no overlong form, no surrogate,
//       nothing above U+10FFFF, not cut off at s + n);
//     - a reference: &amp; &lt; &gt; &quot; &apos;, &#digits; or
//       &#xhex-digits; (a small x), giving the character it stands for;
//     - any other single byte.
//   The result holds the code point, the number of bytes taken (1 or more)
//   and a fault:
//     - text_fault::not_utf8 for a byte that begins no well-formed sequence
//       (taken alone);
//     - text_fault::not_xml for a character XML does not allow (controls but
//       TAB, LF and CR; U+FFFE, U+FFFF; a reference to one), a '<', the ']'
//       that starts "]]>", an '&' that starts none of the references above
//       (taken alone), and a reference by any other name (&nbsp; - no other
//       entity is declared in the receipt), taken whole;
//     - text_fault::none otherwise.
//
//   reference_syntax(s, n, &code) is the length of the reference that
//   starts at s[0] ('&') in s[0, n) as a parser reads one - &name;
//   &#digits; or &#xhex-digits; - or 0 when none starts there. `code` is
//   the character a number stands for (0x110000 for any number past
//   U+10FFFF), 0 for a name. A name, a reference's or a tag's, is a byte
//   is_name_start(c) takes (a letter, '_', ':' or a byte from 0x80 up),
//   then bytes is_name_byte(c) takes: those and digits, '.' and '-'.
//
//   is_xml_space(c) is whether c is XML's white space: space, TAB, CR and
//   LF. It parts a tag's name and attributes, and a renderer draws a run
//   of it in text as one space.
//
//   utf8_length(lead) is the length of the UTF-8 sequence that byte `lead`
//   begins (2 to 4), or 0 for a byte that begins none (ASCII, a
//   continuation byte, C0, C1, F5 to FF).
//
//   utf8_count(s, n, &tally) counts the characters of s[0, n) as an editor
//   shows them, adding to tally.chars: a UTF-8 sequence is one character,
//   any other byte one of its own. tally.owed carries the continuation
//   bytes that a sequence cut at the end of s still expects, so that the
//   bytes continuing it in the next piece count as none.

#ifndef GEN_XML_TEXT_CHARS_H
#define GEN_XML_TEXT_CHARS_H

#include <cstddef>

// Worse faults compare greater: a text that is not UTF-8 is reported so.
enum class text_fault { none, not_xml, not_utf8 };

struct text_char {
    char32_t code;   // the character; meaningful when fault is none
    int len;         // bytes taken
    text_fault fault;
};

text_char next_char(const unsigned char *s, std::size_t n);

constexpr bool is_xml_space(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes from 0x80 up are taken as parts of names, as the characters they
// begin may be.
constexpr bool is_name_start(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

constexpr bool is_name_byte(unsigned char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

int reference_syntax(const unsigned char *s, std::size_t n, char32_t *code);

int utf8_length(unsigned char lead);

struct utf8_tally {
    long long chars;
    int owed;
};
void utf8_count(const char *s, std::size_t n, utf8_tally *t);

#endif
