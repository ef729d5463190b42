// quote.h - the pieces of a warning's second line: where in the layout, and
// the text concerned, quoted as the layout has it.
//
// Contract
//
//   say_where(err, p, column) writes "LAYOUT:LINE:COLUMN: " for the line
//   the place p is in; say_where_line(err, path, line, column) the same for
//   a line given by its number.
//
//   quote(q, s, n, from) is s[from, n) in double quotes, as the layout has
//   it, as far as a terminal can show it: a TAB as \t, other control
//   characters, C1 controls and bytes that are not UTF-8 as \xHH; at most
//   quote_chars characters, with "..." before and after where the text goes
//   on. The result lives in q. quote_from(s, k) is where to start quoting a
//   text to show what lies at its byte k: at its start when k is near it,
//   else a few characters before k, never inside a character.
//
//   append(o, s) and append_hex(o, c) write s, or byte c as \xHH, at o and
//   return the end.

#ifndef GEN_XML_QUOTE_H
#define GEN_XML_QUOTE_H

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "row_check.h"

constexpr int quote_chars = 40;

// Every character may take four bytes, each written as \xHH, and the quotes
// and dots around it.
struct quoted {
    char text[16 * quote_chars + 16];
};

void say_where(std::FILE *err, const layout_place *p, long long column);
void say_where_line(std::FILE *err, const char *path, long long line, long long column);
const char *quote(quoted *q, const char *text, std::size_t n, std::size_t from = 0);
std::size_t quote_from(const char *s, std::size_t k);
char *append(char *o, std::string_view s);
char *append_hex(char *o, unsigned char c);

#endif
