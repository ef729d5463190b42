// field_text.h - what a field's text is: UTF-8 and XML character data.
//
// A field's text goes into its text element as it stands, so it must be XML
// character data there; and a renderer draws it in the receipt's font, so
// its width tells whether the row fits the paper. Both rest on one decoder
// of the characters a text holds.
//
// Contract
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
//   The characters are decoded by next_char (text_chars.h), and how wide a
//   text prints is text_width.h's (both included here).

#ifndef GEN_XML_FIELD_TEXT_H
#define GEN_XML_FIELD_TEXT_H

#include <cstddef>

#include "text_chars.h"
#include "text_width.h"

text_fault text_check(const char *s, std::size_t n);
bool is_xml_text(const char *s, std::size_t n);
std::size_t escape_text(const char *s, std::size_t n, char *out);
std::size_t fault_at(const char *s, std::size_t n, text_fault fault, text_char *found);

#endif
