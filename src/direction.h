// direction.h - which way a column's text reads, and whether the receipt
// must say so for it to print as its readers read it.
//
// Every text element of the receipt is a left-to-right paragraph. A Hebrew
// or Arabic text in it is drawn right to left, but what stands at its ends
// with no direction of its own (punctuation, digits, signs, a bracket) is
// placed as in a left-to-right paragraph: on the wrong side. The writer
// holds such a text inside a right-to-left embedding (see receipt.cpp), so
// that it prints as a right-to-left paragraph orders it.
//
// Contract
//
//   needs_rtl_embedding(s, n): whether the text s[0, n), as written into
//   the receipt (escaped, see escape_text), needs the embedding:
//     - it reads right to left: its first strong character is of Unicode's
//       bidirectional class R or AL, found as a browser's dir="auto" finds
//       it: markup (tags, comments, processing instructions) is skipped,
//       the text of a CDATA section counts, a reference counts as the
//       character it stands for, and what stands between an isolate's start
//       (LRI, RLI, FSI) and its end (PDI) is passed over;
//     - and it would not print the same without: it is not made only of
//       right-to-left letters (R, AL), their marks (NSM), spaces (WS) and
//       characters that take no part (BN, such as the zero-width non-joiner),
//       beginning with a letter and ending with a letter or a mark.
//   A text with no strong character, or whose first one is left to right,
//   needs none. The classes are Unicode's (bidi_classes.h, generated).
//   Costs a look at each byte for a text that holds no byte that may begin
//   a right-to-left character (UTF-8 lead bytes D6 to DF, E0, E2, EF, F0)
//   and no numeric reference: false at once.
//
//   bidi_kind_of(c) is the class of code point c as bidi_classes.h tells
//   them apart.
//
//   rtl_embedding_start and rtl_embedding_end are what the writer puts
//   around such a text: RIGHT-TO-LEFT EMBEDDING (U+202B) and POP DIRECTIONAL
//   FORMATTING (U+202C), as references. They take no room on the paper.

#ifndef GEN_XML_DIRECTION_H
#define GEN_XML_DIRECTION_H

#include <cstddef>

#include "bidi_classes.h"

// RLE and PDF rather than the isolates RLI and PDI: both work alike where
// the embedding holds the element's whole text, and every implementation
// of the bidirectional algorithm knows RLE and PDF, while the isolates came
// with Unicode 6.3 (FriBidi 1.0, 2018): older renderers would leave them
// unheeded and print the text as before.
inline constexpr char rtl_embedding_start[] = "&#8235;";
inline constexpr char rtl_embedding_end[] = "&#8236;";
inline constexpr std::size_t rtl_embedding_start_len = sizeof rtl_embedding_start - 1;
inline constexpr std::size_t rtl_embedding_end_len = sizeof rtl_embedding_end - 1;

bidi_kind bidi_kind_of(char32_t c);
bool needs_rtl_embedding(const char *s, std::size_t n);

#endif
