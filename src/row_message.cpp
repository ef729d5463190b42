// row_message.cpp - the warnings about a row: a first line that names the
// problem, and a second line that says where it is in the layout, quotes
// the text concerned, and says what to write instead.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "emphasis.h"
#include "quote.h"
#include "row_check.h"

/* --------------------------------------------------------------- messages */

// First lines: one per warning, with the read's number.
constexpr char msg_not_utf8[] = "Warn line %lld not UTF-8!\n";
constexpr char msg_not_xml[] = "Warn line %lld not valid XML!\n";
constexpr char msg_too_wide[] = "Warn line %lld too wide!\n";
constexpr char msg_not_name[] = "Warn line %lld not a field name!\n";
constexpr char msg_spaces[] = "Warn line %lld spaces print as one!\n";
constexpr char msg_columns[] = "Warn line %lld more than three columns!\n";

// Second lines: the place, as editors read one (say_where), then what is
// wrong and what to do. %s stands for a quoted text.
// A text fault that is still there once written leaves a receipt no XML
// parser reads, and the second line says so.
constexpr char why_not_utf8[] = "%s holds %s, which is not UTF-8, so the receipt will not load "
                                "until the line is mended: save the layout as UTF-8\n";
constexpr char why_cut[] = "%s is a character cut in two, so the receipt will not load until the "
                           "line is mended: the line is longer than 998 bytes and was cut inside "
                           "it; break it into shorter lines\n";
constexpr char why_unknown_entity[] = "%s is not defined in a receipt, which will not load until "
                                      "the line is mended: write the character itself, or %s to "
                                      "print it as it stands\n";
constexpr char why_no_char[] = "%s stands for no character XML allows, so the receipt will not "
                               "load until the line is mended: remove it\n";
constexpr char why_markup_broken[] = "%s is markup, not text, and the receipt will not load until "
                                     "the line is mended: delete the tag, or write %s to print it "
                                     "as it stands\n";
constexpr char why_markup[] = "%s is markup, not text, and is not printed as written: delete the "
                              "tag, or write %s to print it as it stands\n";
constexpr char why_control[] = "%s holds U+%04lX, a control character XML does not allow, so the "
                               "receipt will not load until the line is mended: remove it\n";
constexpr char why_not_char[] = "%s holds U+%04lX, which XML does not allow, so the receipt will "
                                "not load until the line is mended: remove it\n";
constexpr char why_nul[] = "%s is followed by a NUL byte, which XML does not allow and which "
                           "cuts the row short: remove it\n";
constexpr char why_nul_alone[] = "a NUL byte stands here, which XML does not allow and which cuts "
                                 "the row short: remove it\n";
// How far, in user units, and how many characters to take off a text's end
// for the row to fit (in brackets "1 unit", "12 units"; "1 character", "12
// characters").
constexpr char why_off_paper[] = "%s runs off %s of the paper (%s): take %s off its end, or split "
                                 "it over two rows\n";
// A text that runs off the paper where shortening it alone cannot make the
// row fit: beside another text that runs off the paper too (each must be
// shortened, and the two go to rows of their own), or beside texts that
// leave it no room.
constexpr char why_off_both[] = "%s runs off %s of the paper (%s) and %s off %s (%s): take %s off "
                                "the end of the first and %s off the second, and give each a row "
                                "of its own\n";
constexpr char why_off_crowded[] = "%s runs off %s of the paper (%s), and the row's other texts "
                                   "leave it no room: take %s off its end and give it a row of "
                                   "its own\n";
constexpr char why_meet[] = "%s and %s run into each other (%s): take %s off the end of the first "
                            "or %s off the second, or give each a row of its own\n";
constexpr char why_meet_one[] = "%s and %s run into each other (%s): take %s off the end of the "
                                "%s, or give each a row of its own\n";
constexpr char why_meet_none[] = "%s and %s run into each other (%s): shorten both, or give each "
                                 "a row of its own\n";
constexpr char why_name_case[] =
    "%s is the field name \"%s\" in other letter case, and prints as it "
    "stands: write \"%s\", exactly so, alone in its column\n";
constexpr char why_name_near[] = "%s looks like the field name \"%s\", but prints as it stands: "
                                 "write \"%s\", spelled exactly so, alone in its column\n";
constexpr char why_name_among[] = "%s holds the field name \"%s\" among other text, where it "
                                  "prints as it stands: put \"%s\" alone in a column of its own\n";
constexpr char why_name_near_among[] =
    "%s holds \"%.*s\", which looks like the field name \"%s\" but prints as it stands: put "
    "\"%s\", spelled exactly so, alone in a column of its own\n";
constexpr char why_spaces[] = "%s holds %d spaces in a row, which print as one: put a TAB "
                              "between columns (two before a right column), or one space if one "
                              "was meant\n";
constexpr char why_cut_row[] = "the line is longer than 998 bytes and is cut here: what follows "
                               "prints on the next row; break it into lines of at most 997 bytes\n";
constexpr char why_uncut_line[] = "the line has 998 bytes and is not cut: it prints on one row; "
                                  "nothing to mend, or make it at most 997 bytes for no warning\n";
constexpr char why_columns[] = "%s holds a TAB, which prints as a space: a row has at most three "
                               "columns (left, centre, right); join the texts or give one a row "
                               "of its own\n";

// The edges a text alone runs off, by column.
constexpr const char *edge_of[column_count] = {"the right edge", "each side", "the left edge"};

/* ------------------------------------------------------------ text faults */

// The continuation bytes at the start of field `col` that belong to the
// character the last read cut, as many as it still expects at most: none
// unless the field starts the read.
static std::size_t continuing(const layout_place *p, const layout_row *row, int col)
{
    const auto *s = reinterpret_cast<const unsigned char *>(row->field[col]);
    const std::size_t most = row->at[col] == 0 ? static_cast<std::size_t>(p->owed) : 0;
    std::size_t i = 0;
    while (i < most && i < row->len[col] && (s[i] & 0xC0) == 0x80)
        ++i;
    return i;
}

static void explain_not_utf8(std::FILE *err, const layout_place *p, const layout_row *row, int col,
                             std::size_t k)
{
    const char *s = row->field[col];
    const std::size_t n = row->len[col];
    quoted q;
    // The rest of a character that the last read cut: all the bytes it
    // expects. Fewer, and an ASCII byte, a lead byte or the line's end after
    // them, and the character was broken in the file, not by the cut: its
    // bytes are not UTF-8 where they stand, in its column. Any byte after
    // them is judged on its own.
    const std::size_t rest = continuing(p, row, col);
    if (k < rest && rest == static_cast<std::size_t>(p->owed)) {
        say_where(err, p, p->column);
        std::fprintf(err, why_cut, quote(&q, s, rest));
        return;
    }
    say_where(err, p, k < rest ? p->column : column_at(p, row, row->at[col] + k));
    // Or the start of one this read cut.
    if (cut_at_end(row, col, k)) {
        std::fprintf(err, why_cut, quote(&q, s, n, k));
        return;
    }
    char bytes[4 * 4 + 1];   // the bytes that are not UTF-8, up to four
    char *o = bytes;
    for (std::size_t i = k; i < n && o < bytes + 16;) {
        const text_char ch = next_char(reinterpret_cast<const unsigned char *>(s) + i, n - i);
        if (ch.fault != text_fault::not_utf8)
            break;
        o = append_hex(o, static_cast<unsigned char>(s[i++]));
    }
    *o = '\0';
    std::fprintf(err, why_not_utf8, quote(&q, s, n, quote_from(s, k)), bytes);
}

static void explain_not_xml(std::FILE *err, const layout_place *p, const layout_row *row,
                            const row_text *w, int col, std::size_t k, text_char ch)
{
    const char *s = row->field[col] + k;   // the piece
    const std::size_t rest = row->len[col] - k;
    quoted q, fix;
    say_where(err, p, column_at(p, row, row->at[col] + k));
    if (s[0] == '&' && s[1] == '#') {   // a number XML allows no character for
        std::fprintf(err, why_no_char, quote(&q, s, static_cast<std::size_t>(ch.len)));
    } else if (s[0] == '&') {   // a name no receipt declares
        // (HTML's names are written as numbers, so this is one HTML does
        // not know either.)
        const std::string_view name(s + 1, static_cast<std::size_t>(ch.len) - 2);
        char escaped[quote_chars + 8] = "&amp;";
        const std::size_t len = std::min(name.size() + 1, std::size(escaped) - 6);
        std::memcpy(escaped + 5, s + 1, len);
        std::fprintf(err, why_unknown_entity, quote(&q, s, static_cast<std::size_t>(ch.len)),
                     quote(&fix, escaped, 5 + len));
    } else if (s[0] == '<') {   // markup, up to its '>'
        const char *close = static_cast<const char *>(std::memchr(s, '>', rest));
        const std::size_t len = close != nullptr ? static_cast<std::size_t>(close - s) + 1 : rest;
        char escaped[4 * quote_chars + 8] = "&lt;";
        const std::size_t tail = std::min(len - 1, std::size(escaped) - 5);
        std::memcpy(escaped + 4, s + 1, tail);
        // Markup that is well-formed in its column leaves a receipt that
        // loads, unless something else in the row does not.
        bool loads = w != nullptr;
        for (int c = 0; loads && c < column_count; ++c)
            loads = w->text[c] == nullptr || markup_well_formed(w->text[c], w->len[c]);
        if (loads && explain_element(err, s, rest))   // what prints of its text
            return;
        std::fprintf(err, loads ? why_markup : why_markup_broken, quote(&q, s, len),
                     quote(&fix, escaped, 4 + tail));
    } else {
        const char *text = row->field[col];
        const char *why = ch.code < 0x20 ? why_control : why_not_char;
        std::fprintf(err, why, quote(&q, text, row->len[col], quote_from(text, k)),
                     static_cast<unsigned long>(ch.code));
    }
}

// The second line of a text warning: the first character, left to right,
// with the fault the warning names; for a row whose text is sound but for
// a NUL byte, the byte.
static void explain_fault(std::FILE *err, const layout_place *p, const layout_row *row,
                          const row_text *w, text_fault fault)
{
    for (int col = 0; col < column_count; ++col) {
        if (row->len[col] == 0)
            continue;
        text_char ch;
        const bool nested =
            w != nullptr && w->text[col] != nullptr && markup_nested(w->text[col], w->len[col]);
        const std::size_t k = printed_fault_at(row->field[col], row->len[col], nested, fault, &ch);
        if (k == row->len[col])
            continue;
        if (fault == text_fault::not_utf8)
            explain_not_utf8(err, p, row, col, k);
        else
            explain_not_xml(err, p, row, w, col, k, ch);
        return;
    }
    // The row's text ends at the NUL byte; quote the column it cut short.
    int col = column_count - 1;
    while (col > 0 && row->len[col] == 0)
        --col;
    quoted q;
    say_where(err, p, column_at(p, row, row->nul_at));
    if (row->len[col] == 0) {
        std::fputs(why_nul_alone, err);
        return;
    }
    const char *text = row->field[col];
    std::fprintf(err, why_nul, quote(&q, text, row->len[col], quote_from(text, row->len[col])));
}

// A number and what it counts: "1 unit", "12 units".
struct count_text {
    char text[40];
};

static const char *counted(count_text *c, long long n, const char *what)
{
    std::snprintf(c->text, sizeof c->text, n == 1 ? "%lld %s" : "%lld %ss", n, what);
    return c->text;
}

// A text that runs off the paper, and that the rest of the row leaves no
// room for however short. On a row of its own it fits once shortened (one
// character never runs off), and so does any other text that runs off too.
static void explain_off_crowded(std::FILE *err, const layout_row *row, const row_text *w, misfit m,
                                const char *a, const char *by)
{
    count_text ca, cb, units_b;
    const row_text own_a = text_alone(w, m.a);
    const long long ka = chars_to_fit(row, &own_a, m.a);
    for (int b = m.a + 1; b < column_count; ++b) {
        const row_text own_b = text_alone(w, b);
        const misfit mb = first_misfit(&own_b);
        if (mb.a < 0)
            continue;
        quoted qb;
        std::fprintf(err, why_off_both, a, edge_of[m.a], by, quote(&qb, row->field[b], row->len[b]),
                     edge_of[b], counted(&units_b, mb.units, "unit"), counted(&ca, ka, "character"),
                     counted(&cb, chars_to_fit(row, &own_b, b), "character"));
        return;
    }
    std::fprintf(err, why_off_crowded, a, edge_of[m.a], by, counted(&ca, ka, "character"));
}

static void explain_misfit(std::FILE *err, const layout_place *p, const layout_row *row,
                           const row_text *w, misfit m)
{
    quoted qa, qb;
    count_text units, ca, cb;
    say_where(err, p, column_at(p, row, row->at[m.a]));
    const char *a = quote(&qa, row->field[m.a], row->len[m.a]);
    const char *by = counted(&units, m.units, "unit");
    const long long ka = chars_to_fit(row, w, m.a);
    if (m.b < 0 && ka < 0) {
        explain_off_crowded(err, row, w, m, a, by);
        return;
    }
    if (m.b < 0) {
        std::fprintf(err, why_off_paper, a, edge_of[m.a], by, counted(&ca, ka, "character"));
        return;
    }
    const char *b = quote(&qb, row->field[m.b], row->len[m.b]);
    const long long kb = chars_to_fit(row, w, m.b);
    if (ka > 0 && kb > 0)
        std::fprintf(err, why_meet, a, b, by, counted(&ca, ka, "character"),
                     counted(&cb, kb, "character"));
    else if (ka > 0 || kb > 0)
        std::fprintf(err, why_meet_one, a, b, by, counted(&ca, ka > 0 ? ka : kb, "character"),
                     ka > 0 ? "first" : "second");
    else
        std::fprintf(err, why_meet_none, a, b, by);
}

/* ------------------------------------------------------------ field names */

static bool warn_name(std::FILE *err, long long read_number, const layout_place *p,
                      const layout_row *row, const row_text *w)
{
    for (int col = 0; col < column_count; ++col) {
        if (row->len[col] == 0 || w->tag[col])
            continue;
        const char *meant = nullptr;
        std::size_t at = 0;
        std::size_t len = 0;
        const slip kind = name_slip(row->field[col], row->len[col], &meant, &at, &len);
        if (kind == slip::none)
            continue;
        quoted q;
        std::fprintf(err, msg_not_name, read_number);
        say_where(err, p, column_at(p, row, row->at[col] + at));
        const char *text = quote(&q, row->field[col], row->len[col]);
        if (kind == slip::near_among) {
            std::fprintf(err, why_name_near_among, text, static_cast<int>(len),
                         row->field[col] + at, meant, meant);
            return true;
        }
        const char *why = kind == slip::other_case ? why_name_case
                          : kind == slip::near     ? why_name_near
                                                   : why_name_among;
        std::fprintf(err, why, text, meant, meant);
        return true;
    }
    return false;
}

/* --------------------------------------------------------- spaces, columns */

static bool warn_spaces(std::FILE *err, long long read_number, const layout_place *p,
                        const layout_row *row, const row_text *w)
{
    for (int col = 0; col < column_count; ++col) {
        if (!w->spaced[col])
            continue;
        const char *s = row->field[col];
        const char *run = std::strstr(s, "  ");
        int len = 0;
        while (run[len] == ' ')
            ++len;
        quoted q;
        std::fprintf(err, msg_spaces, read_number);
        const auto k = static_cast<std::size_t>(run - s);
        say_where(err, p, column_at(p, row, row->at[col] + k));
        std::fprintf(err, why_spaces, quote(&q, s, row->len[col], quote_from(s, k)), len);
        return true;
    }
    return false;
}

static bool warn_columns(std::FILE *err, long long read_number, const layout_place *p,
                         const layout_row *row)
{
    const char *s = row->field[2];
    const char *tab =
        row->len[2] != 0 ? static_cast<const char *>(std::memchr(s, '\t', row->len[2])) : nullptr;
    if (tab == nullptr)
        return false;
    quoted q;
    std::fprintf(err, msg_columns, read_number);
    const auto k = static_cast<std::size_t>(tab - s);
    say_where(err, p, column_at(p, row, row->at[2] + k));
    std::fprintf(err, why_columns, quote(&q, s, row->len[2], quote_from(s, k)));
    return true;
}

/* --------------------------------------------------------------- the row */

int warn_row(std::FILE *err, long long read_number, const layout_place *p, const layout_row *row,
             const row_text *w)
{
    int warnings = 0;
    text_fault fault = row->has_nul ? text_fault::not_xml : text_fault::none;
    if (w != nullptr)
        fault = std::max(fault, row_fault(w));
    if (fault != text_fault::none) {
        std::fprintf(err, fault == text_fault::not_utf8 ? msg_not_utf8 : msg_not_xml, read_number);
        explain_fault(err, p, row, w, fault);
        ++warnings;
    } else if (w != nullptr) {
        const misfit m = first_misfit(w);
        if (m.a >= 0) {
            std::fprintf(err, msg_too_wide, read_number);
            explain_misfit(err, p, row, w, m);
            ++warnings;
        }
    }
    if (w == nullptr)
        return warnings;
    warnings += warn_name(err, read_number, p, row, w) ? 1 : 0;
    warnings += warn_spaces(err, read_number, p, row, w) ? 1 : 0;
    warnings += warn_columns(err, read_number, p, row) ? 1 : 0;
    return warnings;
}

/* --------------------------------------------------------------- too long */

void explain_cut_row(std::FILE *err, const layout_place *p, const layout_row *row)
{
    say_where(err, p, column_after(p, row));
    std::fputs(why_cut_row, err);
}

void explain_uncut_line(std::FILE *err, const char *path, long long line)
{
    say_where_line(err, path, line, 1);
    std::fputs(why_uncut_line, err);
}
