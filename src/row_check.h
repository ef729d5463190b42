// row_check.h - what is wrong with a row of the receipt, and the warnings
// that say where, what and what to write instead.
//
// The writer (receipt.h) writes every row as the layout has it; the checks
// here look at what it wrote (a row_text) and at the row as read (a
// layout_row), and warn about a row that will not work as the shop meant.
//
// Contract
//
//   Checks of a written row. row_fault(w) is the worst text_fault of the
//   texts written (see field_text.h). row_fits(w), for a row without a
//   fault, tells whether its texts fit the paper as printed at 30px: a text
//   of width W font units is W * 30 / 2048 user units wide. With L, C and R
//   the widths of the left, centre and right texts that are not fields
//   (fields are filled in later, so they are not measured), the row does
//   not fit when L > 576, C > 576 or R > 575 (a text runs off the paper),
//   or, for two texts that are both measured, when L + C/2 > 288,
//   C/2 + R > 287 or L + R > 575 (they run into each other). The sums are
//   compared exactly, in integers.
//
//   Places. A layout_place follows the reads through the layout file:
//   place_start(p, path) before the first read, place_next(p, row) after
//   each. p->line is the file's line the next read starts in (counted by
//   line feeds from 1: a line cut into several reads keeps its number) and
//   p->column the characters of that line in the reads before.
//
//   Warnings. warn_row(err, n, p, row, w) writes to `err` the warnings that
//   the row of read number n deserves, each a first line "Warn line %d
//   ...!" and a second line "LAYOUT:LINE:COLUMN: TEXT", where TEXT quotes
//   the text concerned as the layout has it (a byte that is not UTF-8 as
//   \xE9, a TAB as \t), says what is wrong and what to write instead. `w`
//   is what write_row wrote, or null for a blank row. In this order, each
//   at most once:
//     - one of "not UTF-8", "not valid XML" (also for a NUL byte in the
//       read) or, for a row without either, "too wide";
//     - "not a field name": a column's text that is not a field name but is
//       one in other letter case, or one word of letters, digits and '_' with a
//       '_' in it within two edits (a letter inserted, left out or changed,
//       two neighbours swapped) of one, or holds one as a word among other
//       text;
//     - "spaces print as one": a run of two or more spaces in a column;
//     - "more than three columns": a TAB inside the right column.
//   Returns the number of warnings written. row_needs_look(row, w) is false
//   only for a row warn_row has nothing to say about: most rows are told
//   so by a few compares, inline.

#ifndef GEN_XML_ROW_CHECK_H
#define GEN_XML_ROW_CHECK_H

#include <cstddef>
#include <cstdio>

#include "field_text.h"
#include "layout.h"
#include "receipt.h"

/* ------------------------------------------------------------- the checks */

// Most rows are plain text far narrower than the paper; they are settled
// here, inline, and only the others are looked at closely.
text_fault row_fault_closely(const row_text *w);
bool row_fits_exactly(const row_text *w);

inline bool row_is_plain(const row_text *w)
{
    return w->width[0] >= 0 && w->width[1] >= 0 && w->width[2] >= 0;
}

inline text_fault row_fault(const row_text *w)
{
    return row_is_plain(w) ? text_fault::none : row_fault_closely(w);
}

// Whether `fu` font units, printed at the rows' font size, are wider than
// `units` user units: fu * 30 / 2048 > units, in integers.
constexpr bool wider(long long fu, long long units)
{
    return fu * font_size > units * font_em;
}

// When twice the row's widths together (a field and an absent column count
// 0) fit the narrowest room there is, the right text's beside the centre,
// every limit holds.
inline bool row_fits(const row_text *w)
{
    const long long sum = w->width[0] + w->width[1] + w->width[2];
    if (row_is_plain(w) && !wider(2 * sum, 2 * (column_x[2] - column_x[1])))
        return true;
    return row_fits_exactly(w);
}

// A text with a TAB or a '_' in it (which may be a fourth column or a field
// name gone wrong) is no plain text, so a row of plain texts that fit the
// paper, without two spaces in a row, needs no look.
inline bool row_needs_look(const layout_row *row, const row_text *w)
{
    if (row->has_nul)
        return true;
    if (w == nullptr)
        return false;
    return w->spaced[0] || w->spaced[1] || w->spaced[2] || !row_is_plain(w) || !row_fits(w);
}

/* ----------------------------------------------------------------- places */

struct layout_place {
    const char *path;   // the layout's path as given
    long long line;     // the file's line the next read starts in, from 1
    long long column;   // characters of that line in earlier reads
    int owed;           // continuation bytes of a character the last read cut
};

void place_start(layout_place *p, const char *path);
void place_continue(layout_place *p, const layout_row *row);

inline void place_next(layout_place *p, const layout_row *row)
{
    if (row->ends_line) {
        ++p->line;
        p->column = 0;
        p->owed = 0;
    } else {
        place_continue(p, row);
    }
}

/* ------------------------------------------------ what the warnings name */

// The column, counted in characters from 1, of byte `offset` of the read;
// column_after() that of the next read's first byte (for a read that cut a
// character in two, the column of that character).
long long column_at(const layout_place *p, const layout_row *row, std::size_t offset);
long long column_after(const layout_place *p, const layout_row *row);

// Whether the bytes from byte k of column `col` to the end of the read are
// the start of a UTF-8 sequence that the 999-byte limit cut off.
bool cut_at_end(const layout_row *row, int col, std::size_t k);

// The first limit of the paper a row's texts overstep: the column of a text
// that runs off the paper (b < 0), or of two texts that meet, and by how
// many user units, rounded up; a = -1 when the row fits.
struct misfit {
    int a, b;
    long long units;
};
misfit first_misfit(const row_text *w);

// For a row that does not fit: the fewest characters to take off the end of
// column `col`'s text, as the layout has it, after which the row fits,
// measured as row_fits() measures; -1 when only all of them would do.
// Characters are counted as they print: a UTF-8 sequence or a reference
// (&#8195; &amp; &nbsp;) is one, taken off whole, and any other byte one.
long long chars_to_fit(const layout_row *row, const row_text *w, int col);

// The row `w` with column `col`'s text alone in it, as on a row of its own.
row_text text_alone(const row_text *w, int col);

// What is wrong with a column's text that is no field name, if it is one
// gone wrong: the name meant, and where it starts in the text and how long
// it is there (for near_among, a word of the text within two edits of the
// name).
enum class slip { none, other_case, near, among, near_among };
slip name_slip(const char *s, std::size_t n, const char **meant, std::size_t *at, std::size_t *len);

// Whether a column's text as written (n bytes at s) is well-formed XML
// content, so that the receipt still loads: every start tag ended by its
// end tag within the column (or written as an empty-element tag),
// attributes quoted and none named twice in a tag, comments, CDATA
// sections and processing instructions closed, no instruction named xml in
// any letter case, no prefix but svg, xlink, xml and xmlns, and no
// character or reference XML does not allow. In markup.cpp.
bool markup_well_formed(const char *s, std::size_t n);

// Whether a column's markup is well-formed as markup_well_formed() says,
// leaving its characters out: the tags nested and closed, attributes
// quoted, comments and the like closed, whatever the text between holds
// (an undefined name, a control character). In markup.cpp.
bool markup_nested(const char *s, std::size_t n);

/* --------------------------------------------------------------- warnings */

int warn_row(std::FILE *err, long long read_number, const layout_place *p, const layout_row *row,
             const row_text *w);

// The second lines of "too long": explain_cut_row() at the row of a read
// that cut its line (the place of the cut, where the next row begins);
// explain_uncut_line() for line `line` of the layout at `path`, which holds
// exactly 998 bytes and its line feed and is not cut.
void explain_cut_row(std::FILE *err, const layout_place *p, const layout_row *row);
void explain_uncut_line(std::FILE *err, const char *path, long long line);

#endif
