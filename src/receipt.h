// receipt.h - the receipt document: its templates, field names and writers.
//
// The receipt is an SVG 1.1 document, 576 user units wide, assembled from the
// constant templates below. "%d" stands for a decimal number, "%s%04d" for an
// element id: the prefix "tag" or "text", then the element number with at
// least four digits.
//
// Contract
//
//   is_tag(s): 1 when s is byte for byte one of the 17 field names, else 0;
//   0 for a null pointer.
//
//   receipt_height(line_count, has_image): 30 * (line_count + 2), plus 250
//   with a logo. 64-bit, so no layout is too long for it.
//
//   Writers. A receipt_out collects output in a fixed buffer and hands it to
//   its stream (unbuffered from receipt_attach on) a whole buffer at a time.
//   The writers never report failure themselves: a failed write sets
//   `failed`, which stays set, and all later output is dropped. Check
//   `failed` (or the result of receipt_flush or receipt_close) wherever the
//   run must stop on a write error. receipt_close() flushes, closes the
//   stream and returns 0, or -1 when any write, the flush or the close
//   failed; the stream is closed either way.
//
//   write_row() writes the elements of a split row, one per field of
//   non-zero length, left to right, numbering them from *element_number on
//   and advancing it past them. A field's text is written with what can
//   never be markup or a reference escaped (escape_text in field_text.h),
//   HTML's bold, italic, underline and line-through as SVG's tspans
//   (emphasis_rewrite in emphasis.h), and in a right-to-left embedding
//   where it reads right to left and would print otherwise
//   (needs_rtl_embedding in direction.h); whether it is one of the field
//   names is decided on the text as read.
//   Element numbers, baselines and heights are numbers from 0 up. Unless
//   `written` is null, it tells what went into each column's element (see
//   row_text), for the row checks of row_check.h.
//
//   The checks of a written row, and the warnings about it, are
//   row_check.h's.

#ifndef GEN_XML_RECEIPT_H
#define GEN_XML_RECEIPT_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "decimal.h"
#include "emphasis.h"
#include "field_text.h"
#include "layout.h"

/* -------------------------------------------------------------- templates */

// Prologue: XML declaration and the svg start tag, in three pieces so that
// the height (known after the counting pass) goes in between.
inline constexpr char header1[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "\n"
                                  "<svg\n"
                                  "   xmlns:svg=\"http://www.w3.org/2000/svg\"\n"
                                  "   xmlns=\"http://www.w3.org/2000/svg\"\n"
                                  "   xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
                                  "   version=\"1.1\"\n"
                                  "   width=\"576\"\n";
inline constexpr char header2[] = "   height=\"%d\"\n";
inline constexpr char header3[] = "   id=\"svg1\"\n"
                                  "   font-family=\"Arial Unicode\">\n"
                                  "\n";

// The logo's image element; the Base64 data lines stand between image1 and
// image2. The data URI declares the logo's type, as its first bytes tell it:
// BMP (also for a file that is none of the three), PNG or JPEG.
inline constexpr char image1_bmp[] = "\t<image\n"
                                     "\t\txlink:href=\"data:image/bmp;base64,";
inline constexpr char image1_png[] = "\t<image\n"
                                     "\t\txlink:href=\"data:image/png;base64,";
inline constexpr char image1_jpeg[] = "\t<image\n"
                                      "\t\txlink:href=\"data:image/jpeg;base64,";
inline constexpr char image2[] = "\"\n"
                                 "\t\tx=\"6\" y=\"0\" width=\"560\" height=\"220\" />\n"
                                 "\n";

// One text element per field: the column's start, the field text, text2.
inline constexpr char text1_l[] =
    "\t<text id=\"%s%04d\" x=\"0\" y=\"%d\" text-anchor=\"start\" font-size=\"30px\">";
inline constexpr char text1_c[] =
    "\t<text id=\"%s%04d\" x=\"288\" y=\"%d\" text-anchor=\"middle\" font-size=\"30px\">";
inline constexpr char text1_r[] =
    "\t<text id=\"%s%04d\" x=\"575\" y=\"%d\" text-anchor=\"end\" font-size=\"30px\">";
inline constexpr char text2[] = "</text>\n";

// The end of every receipt. The sup tags are character references on
// purpose: they print as text; the sign between them is U+00AE in UTF-8.
inline constexpr char footer[] =
    "\n"
    "<text id=\"text9999\" x=\"288\" y=\"%d\" text-anchor=\"middle\" font-size=\"22px\">"
    "Printed by Morvath Pallex&#60;sup&#62;\xC2\xAE&#60;/sup&#62;</text>\n"
    "</svg>\n";

/* ------------------------------------------------------------ field names */

// Layout text that is exactly one of these is a field the printing system
// fills in later; its element id starts with "tag" instead of "text".
inline constexpr const char *field_names[] = {
    "charge_time_stamp",      "charge_time_dmyy_hms", "charge_time_yymd_hms",
    "charge_time_dmyy",       "charge_time_yymd",     "charge_time_hms",
    "charge_value_sign",      "charge_value",         "charge_sign",
    "logged_user_name_login", "logged_user_name",     "logged_user_login",
    "logged_user_oldcredit",  "cfg_hostname",         "logged_user_currentcredit",
    "servercfg_receipt_text", "receipt_id",
};

int is_tag(const char *s);

// The lengths of the shortest and the longest field name: most texts
// (prices, labels) are already too short or too long to be a name.
constexpr std::size_t shortest_field_name = [] {
    std::size_t m = std::char_traits<char>::length(field_names[0]);
    for (const char *name : field_names)
        m = std::min(m, std::char_traits<char>::length(name));
    return m;
}();
constexpr std::size_t longest_field_name = [] {
    std::size_t m = 0;
    for (const char *name : field_names)
        m = std::max(m, std::char_traits<char>::length(name));
    return m;
}();

/* --------------------------------------------------------------- geometry */

constexpr long long paper_width = 576;
constexpr long long column_x[] = {0, 288, 575};   // left, centre, right
constexpr long long font_size = 30;               // of every row's text
constexpr long long row_pitch = 30;
constexpr long long first_baseline = 30;
constexpr long long logo_height = 250;   // added to the document height
constexpr long long logo_shift = 220;    // added to the baseline

long long receipt_height(long long line_count, bool has_image);

/* ---------------------------------------------------------------- writers */

// The output gathered for the stream, and the last element number and
// baseline written, kept as their text (decimal.h).
struct receipt_out {
    std::FILE *stream;
    std::size_t len;
    bool failed;
    decimal id;   // the last element number written
    decimal y;    // the last baseline written
    char buf[1 << 17];
};

void receipt_attach(receipt_out *out, std::FILE *stream);
// The most bytes a field's text takes as written, without an embedding
// around it: a full layout read, escaped (every byte of it may become the
// five of "&amp;") or with HTML's emphasis written as tspans.
constexpr std::size_t written_text_max =
    std::max<std::size_t>(5, emphasis_growth) * line_buffer_size;

// What write_row put into each column's element: its text as written,
// escaped, without an embedding around it (a piece of the receipt's buffer,
// valid until the next write; null when the column has no element), whether
// it is a field, and the text's printed width in font units when every byte
// of it was plain (see plain_advance), else -1: such text needs a closer
// look. A field, and a column without an element, have width 0: they are
// not measured. `spaced` tells whether the text holds two spaces in a row.
struct row_text {
    const char *text[column_count];
    std::size_t len[column_count];
    bool tag[column_count];
    bool spaced[column_count];
    long long width[column_count];
};

void write_prologue(receipt_out *out, long long height);
void write_row(receipt_out *out, const char *const field[column_count],
               const std::size_t field_len[column_count], long long *element_number,
               long long baseline, row_text *written = nullptr);
void write_blank(receipt_out *out);
void write_footer(receipt_out *out, long long baseline);
void write_bytes(receipt_out *out, const char *bytes, std::size_t n);
int receipt_flush(receipt_out *out);
int receipt_close(receipt_out *out);

#endif
