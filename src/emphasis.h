// emphasis.h - bold, italic, underlined and struck-through text: HTML's
// inline emphasis written as the SVG that draws it, SVG's own emphasis
// taken as text, and what a column's text prints once its tags are gone.
//
// A receipt draws no text inside an element SVG does not know, so HTML's
// <b>Sale</b> would print nothing of "Sale". The writer writes it as SVG's
// tspan instead, and the checks take those tspans as text.
//
// Contract
//
//   html_emphasis(s, n, &end) is the length of one of HTML's emphasis tags
//   at s[0] ('<'), with no attributes, its name in any letter case and
//   blanks allowed before its '>': b and strong (bold), i and em (italic),
//   u and ins (underline), s, strike and del (line-through); 0 when none
//   starts there. *end tells an end tag. is_html_emphasis(name) is
//   whether `name`, in any letter case, names one of those elements.
//
//   svg_emphasis(s, n) tells whether SVG's emphasis starts at s[0]: a tspan
//   start tag whose attributes are only font-weight (bold, normal, or 100
//   to 900 by hundreds), font-style (italic, normal) and text-decoration
//   (underline, line-through, none), each at most once, quoted with ' or ",
//   or the end tag </tspan>. Its length (0 for none), whether it ends an
//   element, and what it sets: bold for a weight of 600 and up (bold is
//   700, normal 400), as a font with two weights draws it.
//
//   emphasis_rewrite(text, n, room) writes HTML's emphasis tags in the n
//   bytes at text (as escape_text wrote them, so at most 5 * line_max) as
//   tspans, in place, and returns the new length: <b> and <strong> as
//   <tspan font-weight="bold">, <i> and <em> as <tspan font-style="italic">,
//   <u> and <ins> as <tspan text-decoration="underline">, <s>, <strike> and
//   <del> as <tspan text-decoration="line-through">, each end tag as
//   </tspan>. Tags inside comments, CDATA sections and processing
//   instructions are text of those, and stay. Only when the tags are then
//   nested as written (markup_nested) and fit in `room` bytes; otherwise,
//   and when there is none, the text stays as it is and n is returned.
//   Well-formed tags grow at most emphasis_growth times.
//
//   printed_check(s, n) is text_check(s, n) (field_text.h) for a written
//   text, with SVG's emphasis taken as text when the text's markup is
//   nested: the worst fault of its characters, and not_xml for any other
//   markup. printed_fault_at(s, n, nested, fault, &ch) is fault_at(s, n,
//   fault, &ch) for a text as the layout has it, passing over HTML's and
//   SVG's emphasis tags when `nested` (the written text's markup is
//   nested); so printed_check of the written text is not_xml exactly when
//   printed_fault_at(..., not_xml, ...) finds a character.
//
//   printed_count(s, n) is the characters of s[0, n) that print: tags of
//   emphasis take none, a reference is one character, a UTF-8 sequence one,
//   any other byte one. printed_cut(s, n, k, out) writes s[0, n) to `out`
//   (n bytes of room) without its last k printed characters, every tag
//   kept, and returns the length written.
//
//   markup_end(s, n, i), for markup at s[i] ('<'), is the index just past
//   it: past the "-->", "]]>" or "?>" of a comment, CDATA section or
//   processing instruction, past the '>' of a tag (outside its quoted
//   values); n when it does not end. markup_at(s, n, i, &end) is what
//   that markup is to the nesting of elements, with markup_end's index in
//   *end: a start tag that opens an element, an end tag, or other markup
//   (an empty-element tag, a comment, a CDATA section, an instruction, a
//   '<' that ends the text). tag_name_end(s, n) is the end of the name of
//   the tag at s[0] ('<'): the first blank, '/' or '>' after it, or n.
//   other_attribute(s, n) is the first attribute (name="value") of the
//   tspan start tag at s[0] that is not one of emphasis, or an empty view.
//
//   explain_element(err, s, n) writes the end of a second line for the
//   element whose start tag is at s[0] in a column whose markup loads (n
//   bytes to the column's end): for an element with text in it, what
//   prints of that text and why, and what to write; returns false, writing
//   nothing, for anything else (an empty element, a comment...).

#ifndef GEN_XML_EMPHASIS_H
#define GEN_XML_EMPHASIS_H

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "text_chars.h"

std::size_t html_emphasis(const char *s, std::size_t n, bool *end);
bool is_html_emphasis(std::string_view name);

struct svg_tag {
    std::size_t len;      // 0: no emphasis starts there
    bool end;             // </tspan>
    signed char bold;     // -1 unset, else 0 or 1
    signed char italic;   // -1 unset, else 0 or 1
};
svg_tag svg_emphasis(const char *s, std::size_t n);

// <s></s> (7 bytes) becomes 46.
constexpr std::size_t emphasis_growth = 7;
std::size_t emphasis_rewrite(char *text, std::size_t n, std::size_t room);

text_fault printed_check(const char *s, std::size_t n);
std::size_t printed_fault_at(const char *s, std::size_t n, bool nested, text_fault fault,
                             text_char *found);

long long printed_count(const char *s, std::size_t n);
std::size_t printed_cut(const char *s, std::size_t n, long long k, char *out);

std::size_t markup_end(const char *s, std::size_t n, std::size_t i);
enum class markup_kind { start, end, other };
markup_kind markup_at(const char *s, std::size_t n, std::size_t i, std::size_t *end);
std::size_t tag_name_end(const char *s, std::size_t n);
std::string_view other_attribute(const char *s, std::size_t n);

bool explain_element(std::FILE *err, const char *s, std::size_t n);

#endif
