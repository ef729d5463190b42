// field_text.h - what a field's text is: UTF-8 and XML character data.
//
// A field's text goes into its text element as it stands, so it must be XML
// character data there; and a renderer draws it in the receipt's font, so
// its width tells whether the row fits the paper. Both rest on one decoder
// of the characters a text holds.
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
//   text_check(s, n) is the worst fault of the characters of s[0, n):
//   not_utf8 if any is, else not_xml if any is, else none (also for n = 0).
//   is_xml_text(s, n) is text_check(s, n) == text_fault::none: whether the n
//   bytes may stand as they are between a start tag and an end tag.
//
//   escape_text(s, n, out) writes s[0, n) to `out` (room for 5 * n bytes)
//   with what can never be markup or a reference escaped and HTML's names
//   written as numbers, and returns the length written: an HTML name that
//   is not one of XML's five (&nbsp; &eacute;, see html_names.h) becomes
//   the decimal reference of its character (&#160; &#233;), or of each of
//   its two characters; an '&' that begins no reference as a parser reads one
//   (&name; &#digits; &#xhex-digits;, a name being a letter, '_', ':' or a
//   byte from 0x80 up, then also digits, '.' and '-') becomes &amp;; a '<'
//   not followed by a letter, '_', ':', '/', '!', '?' or a byte from 0x80 up
//   (or standing last) becomes &lt;; the '>' of "]]>" becomes &gt;. From a
//   "<!" or "<?" on (a comment, CDATA section or processing instruction,
//   where '&' and "]]>" may stand bare) nothing is escaped. Everything else
//   is copied as it is, so text that is XML text comes out unchanged.
//
//   fault_at(s, n, fault, &ch) finds the first character of s[0, n) that
//   has `fault` and is still there after escape_text (a bare '&' or '<' is
//   mended by escaping, and so are a "]]>" and an HTML name): its offset,
//   with its decoding in ch; n when there is none. So text_check(escaped) is not_utf8 exactly
//   when fault_at(s, n, not_utf8) < n, and, failing that, not_xml exactly
//   when fault_at(s, n, not_xml) < n.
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
//
//   How wide a text prints is text_width.h's (included here).

#ifndef GEN_XML_FIELD_TEXT_H
#define GEN_XML_FIELD_TEXT_H

#include <array>
#include <cstddef>

#include "text_width.h"

// Worse faults compare greater: a text that is not UTF-8 is reported so.
enum class text_fault { none, not_xml, not_utf8 };

struct text_char {
    char32_t code;   // the character; meaningful when fault is none
    int len;         // bytes taken
    text_fault fault;
};

text_char next_char(const unsigned char *s, std::size_t n);
text_fault text_check(const char *s, std::size_t n);
bool is_xml_text(const char *s, std::size_t n);
std::size_t escape_text(const char *s, std::size_t n, char *out);
std::size_t fault_at(const char *s, std::size_t n, text_fault fault, text_char *found);

int utf8_length(unsigned char lead);

struct utf8_tally {
    long long chars;
    int owed;
};
void utf8_count(const char *s, std::size_t n, utf8_tally *t);

#endif
