// html_names.h - HTML's names for characters, written as the numbers they
// stand for.
//
// A receipt is XML, which knows only five names: &amp; &lt; &gt; &quot; and
// &apos;. Text copied from a web page or an e-mail holds HTML's names all
// the same (&nbsp; &eacute; &euro;); since HTML says which character each
// stands for, the writer puts that character's decimal reference in its
// place (&nbsp; becomes &#160;), and the receipt loads and prints what the
// shop meant.
//
// Contract
//
//   html_name_index(name) is the number of `name` (the bytes between '&'
//   and ';') in HTML's list of names (entity_names.h, generated), or -1
//   when HTML has no such name. Names are case-sensitive.
//
//   html_name_numbers(name, out) writes to `out` the decimal references of
//   the characters HTML's name `name` stands for ("&#160;", or two of them,
//   "&#8811;&#8402;", for a name of two characters) and returns their
//   length; it writes nothing and returns 0 for a name HTML does not know
//   and for XML's five, which stay as they are. It writes at most
//   html_numbers_max bytes, and at most html_name_growth bytes for each
//   byte of the reference "&name;".

#ifndef GEN_XML_HTML_NAMES_H
#define GEN_XML_HTML_NAMES_H

#include <cstddef>
#include <string_view>

#include "entity_names.h"

// Two references of the longest number, U+10FFFF: "&#1114111;" each.
constexpr std::size_t html_numbers_max = 2 * 10;

int html_name_index(std::string_view name);
std::size_t html_name_numbers(std::string_view name, char *out);

#endif
