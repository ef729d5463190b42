// receipt.cpp - field names, geometry and the writers of the receipt.

#include "receipt.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "direction.h"
#include "emphasis.h"

/* ------------------------------------------------------------ field names */

// The length of each field name, worked out while compiling.
constexpr auto field_name_lengths = [] {
    struct {
        std::size_t of[std::size(field_names)];
    } t{};
    for (std::size_t i = 0; i < std::size(field_names); ++i)
        t.of[i] = std::string_view(field_names[i]).size();
    return t;
}();

// Whether the n bytes at s are exactly one of the field names: the lengths
// first, then the bytes of a name of the same length.
static bool is_field_name(const char *s, std::size_t n)
{
    if (n < shortest_field_name || n > longest_field_name)
        return false;
    for (std::size_t i = 0; i < std::size(field_names); ++i)
        if (field_name_lengths.of[i] == n && std::memcmp(s, field_names[i], n) == 0)
            return true;
    return false;
}

int is_tag(const char *s)
{
    if (s == nullptr)
        return 0;
    return is_field_name(s, std::strlen(s)) ? 1 : 0;
}

/* --------------------------------------------------------------- geometry */

// Room for every row (blank or not), one more row, and the footer's row;
// the logo takes 250 more.
long long receipt_height(long long line_count, bool has_image)
{
    return row_pitch * (line_count + 2) + (has_image ? logo_height : 0);
}

/* -------------------------------------------------------------- templates */

// A template cut at its placeholders while compiling, so that filling it
// costs a few copies of known lengths instead of a printf.
struct cut_template {
    const char *text;
    int hole[2];   // where "%s%04d" (or the first "%d") and a second "%d" start
    int size;      // strlen(text)
};

constexpr char id_hole[] = "%s%04d";
constexpr char number_hole[] = "%d";
constexpr int id_hole_len = static_cast<int>(std::size(id_hole)) - 1;
constexpr int number_hole_len = static_cast<int>(std::size(number_hole)) - 1;

// Where `what` first occurs in t at or after `from`, or -1. A loop of its
// own: GCC does not take std::string_view::find as a constant expression
// under -fsanitize=undefined.
constexpr int find(const char *t, std::string_view what, int from)
{
    const int n = static_cast<int>(std::string_view(t).size());
    const int w = static_cast<int>(what.size());
    for (int at = from < 0 ? 0 : from; at + w <= n; ++at) {
        int k = 0;
        while (k < w && t[at + k] == what[static_cast<std::size_t>(k)])
            ++k;
        if (k == w)
            return at;
    }
    return -1;
}

// A text element's start: its id's placeholder, then its baseline's.
constexpr cut_template cut_start(const char *t)
{
    const int id = find(t, id_hole, 0);
    return {t,
            {id, find(t, number_hole, id + id_hole_len)},
            static_cast<int>(std::string_view(t).size())};
}

// A template with one number in it (the height, the footer's baseline).
constexpr cut_template cut_number(const char *t)
{
    return {t, {find(t, number_hole, 0), -1}, static_cast<int>(std::string_view(t).size())};
}

// The start template of each column, in column order.
inline constexpr cut_template column_start[column_count] = {cut_start(text1_l), cut_start(text1_c),
                                                            cut_start(text1_r)};
inline constexpr cut_template height_line = cut_number(header2);
inline constexpr cut_template footer_lines = cut_number(footer);

static_assert(
    [] {
        for (const cut_template &t : column_start)
            if (t.hole[0] < 0 || t.hole[1] < 0 || find(t.text, "%", t.hole[1] + 1) >= 0)
                return false;
        return height_line.hole[0] >= 0 && find(header2, "%", height_line.hole[0] + 1) < 0 &&
               footer_lines.hole[0] >= 0 && find(footer, "%", footer_lines.hole[0] + 1) < 0;
    }(),
    "a text element's start holds its id (%s%04d), then its baseline (%d); header2 and the "
    "footer hold one number (%d)");

// Copy t.text[from, to) to p and return the end.
static inline char *put_piece(char *p, const cut_template &t, int from, int to)
{
    std::memcpy(p, t.text + from, static_cast<std::size_t>(to - from));
    return p + (to - from);
}

/* ---------------------------------------------------------------- writers */

// The most that one text element takes: its template and two numbers, with
// room to spare, and its text as written, in a right-to-left embedding.
constexpr std::size_t max_element =
    256 + written_text_max + rtl_embedding_start_len + rtl_embedding_end_len;
static_assert(sizeof(receipt_out{}.buf) >= column_count * max_element);

// Take over `stream`: the stream's own buffering is turned off, since the
// output is gathered here and handed over a whole buffer at a time anyway.
void receipt_attach(receipt_out *out, std::FILE *stream)
{
    std::setvbuf(stream, nullptr, _IONBF, 0);
    out->stream = stream;
    out->len = 0;
    out->failed = false;
    out->id.width = 4;   // "%04d"
    decimal_set(&out->id, 0);
    out->y.width = 1;   // "%d"
    decimal_set(&out->y, 0);
}

// Hand the buffered output to the stream. A short write marks the receipt
// as failed; from then on output is only dropped.
int receipt_flush(receipt_out *out)
{
    if (out->len > 0 && !out->failed && std::fwrite(out->buf, 1, out->len, out->stream) != out->len)
        out->failed = true;
    out->len = 0;
    return out->failed ? -1 : 0;
}

// Room for the next `size` bytes (a few elements at most): the buffer is
// flushed first when they would not fit.
static char *reserve(receipt_out *out, std::size_t size)
{
    if (out->len + size > sizeof out->buf)
        receipt_flush(out);
    return out->buf + out->len;
}

static void commit(receipt_out *out, const char *end)
{
    out->len = static_cast<std::size_t>(end - out->buf);
}

// Append raw bytes of any length (the templates without placeholders, the
// logo's data lines).
void write_bytes(receipt_out *out, const char *bytes, std::size_t n)
{
    while (n > 0) {
        if (out->len == sizeof out->buf)
            receipt_flush(out);
        const std::size_t room = sizeof out->buf - out->len;
        const std::size_t take = n < room ? n : room;
        std::memcpy(out->buf + out->len, bytes, take);
        out->len += take;
        bytes += take;
        n -= take;
    }
}

// A template holding one "%d", filled with v.
static void write_with_number(receipt_out *out, const cut_template &t, long long v)
{
    decimal d;
    d.width = 1;
    decimal_set(&d, v);
    char *p = reserve(out, static_cast<std::size_t>(t.size) + sizeof d.text);
    p = put_piece(p, t, 0, t.hole[0]);
    p = put_decimal(p, &d);
    p = put_piece(p, t, t.hole[0] + number_hole_len, t.size);
    commit(out, p);
}

void write_prologue(receipt_out *out, long long height)
{
    write_bytes(out, header1, std::size(header1) - 1);
    write_with_number(out, height_line, height);
    write_bytes(out, header3, std::size(header3) - 1);
}

// The n bytes of text at p moved on to stand between the start and the end
// of a right-to-left embedding (direction.h), which take no room on the
// paper; returns where the text starts now.
static char *embed_rtl(char *p, std::size_t n)
{
    std::memmove(p + rtl_embedding_start_len, p, n);
    std::memcpy(p, rtl_embedding_start, rtl_embedding_start_len);
    p += rtl_embedding_start_len;
    std::memcpy(p + n, rtl_embedding_end, rtl_embedding_end_len);
    return p;
}

// What went into column `col`'s element (see row_text), and the element's
// end: the n bytes of text at p, and `after` more (an embedding's end),
// then text2.
static inline char *end_element(char *p, std::size_t n, std::size_t after, int col, bool tag,
                                unsigned doubled, long long width, row_text *w)
{
    w->text[col] = p;
    w->len[col] = n;
    w->tag[col] = tag;
    w->spaced[col] = doubled != 0;
    w->width[col] = width;
    p += n + after;
    std::memcpy(p, text2, std::size(text2) - 1);
    return p + std::size(text2) - 1;
}

// A text that is not all plain, at p, and the element's end: escaped, its
// HTML emphasis written as SVG's, and in a right-to-left embedding where it
// needs one.
static char *put_looked_at(char *p, int col, const char *text, std::size_t n, unsigned doubled,
                           row_text *w)
{
    n = escape_text(text, n, p);
    n = emphasis_rewrite(p, n, written_text_max);
    if (needs_rtl_embedding(p, n))
        return end_element(embed_rtl(p, n), n, rtl_embedding_end_len, col, false, doubled, -1, w);
    return end_element(p, n, 0, col, false, doubled, -1, w);
}

// One text element at p: the column's start template with the id ("tag" or
// "text" and the element number, at least four digits) and the baseline,
// the field text, then text2. Inlined with the column's template known, the
// copies have fixed lengths. The text is copied byte by byte, and on the
// way its width is added up from plain_advance, which also tells whether
// every byte is plain: one look at each byte serves the copy, the XML check
// and the width. A run of spaces prints as one space (a split field has
// none at its ends, and the look back never goes before its first byte).
// Text that is not all plain is written again, over the copy, with what
// can never be markup or a reference escaped (escape_text); it may hold
// references and markup of its own, which stay, but for HTML's emphasis,
// written as SVG's (emphasis_rewrite). Such a text that reads
// right to left, and would print otherwise in the element's left-to-right
// line, goes into a right-to-left embedding (embed_rtl). What went in is
// noted in w's column `col`: the text without the embedding.
static inline char *put_element(char *p, int col, const char *text, std::size_t n,
                                const decimal *id, const decimal *y, row_text *w)
{
    const cut_template &t = column_start[col];
    const bool tag = is_field_name(text, n);
    p = put_piece(p, t, 0, t.hole[0]);
    std::memcpy(p, tag ? "tag" : "text", 4);   // "tag" with its NUL, overwritten next
    p += tag ? 3 : 4;
    p = put_decimal(p, id);
    p = put_piece(p, t, t.hole[0] + id_hole_len, t.hole[1]);
    p = put_decimal(p, y);
    p = put_piece(p, t, t.hole[1] + number_hole_len, t.size);
    // A field name is plain and is not measured: it is only copied.
    long long width = 0;
    unsigned doubled = 0;   // spaces right after a space
    if (tag) {
        std::memcpy(p, text, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            p[i] = static_cast<char>(c);
            width += plain_advance[c];
            if (c == ' ' && i != 0 && text[i - 1] == ' ')
                ++doubled;
        }
        width = width >= not_plain_mark ? -1 : width - doubled * plain_advance[' '];
        if (width < 0)
            return put_looked_at(p, col, text, n, doubled, w);
    }
    return end_element(p, n, 0, col, tag, doubled, width, w);
}

// Column `col` of a row: its element, which takes the next number, or
// nothing for an empty field. Called with `col` a constant, so that the
// column's template pieces are copies of known lengths.
static inline char *put_column(char *p, int col, const char *const field[column_count],
                               const std::size_t field_len[column_count], decimal *id,
                               const decimal *y, row_text *w)
{
    if (field_len[col] == 0) {
        w->text[col] = nullptr;
        w->len[col] = 0;
        w->tag[col] = false;
        w->spaced[col] = false;
        w->width[col] = 0;
        return p;
    }
    p = put_element(p, col, field[col], field_len[col], id, y, w);
    decimal_next(id);
    return p;
}

// The elements of one row, left to right: the row's room is made once, its
// baseline moved on once, and its element numbers stepped one by one.
void write_row(receipt_out *out, const char *const field[column_count],
               const std::size_t field_len[column_count], long long *element_number,
               long long baseline, row_text *written)
{
    row_text scratch;
    row_text *w = written != nullptr ? written : &scratch;
    char *p = reserve(out, column_count * max_element);
    decimal *id = &out->id;
    decimal_move(id, *element_number);
    decimal_move(&out->y, baseline);
    p = put_column(p, 0, field, field_len, id, &out->y, w);
    p = put_column(p, 1, field, field_len, id, &out->y, w);
    p = put_column(p, 2, field, field_len, id, &out->y, w);
    *element_number = id->value;
    commit(out, p);
}

// A row with no text is an empty line.
void write_blank(receipt_out *out)
{
    write_bytes(out, "\n", 1);
}

void write_footer(receipt_out *out, long long baseline)
{
    write_with_number(out, footer_lines, baseline);
}

// Flush and close; any write, the flush or the close failing makes it -1.
int receipt_close(receipt_out *out)
{
    receipt_flush(out);
    if (std::fflush(out->stream) != 0)
        out->failed = true;
    if (std::fclose(out->stream) != 0)
        out->failed = true;
    out->stream = nullptr;
    return out->failed ? -1 : 0;
}
