// row_check.cpp - the checks of a written row: where in the layout's lines
// a read lies, whether its texts fit the paper, where a fault lies, and
// whether a text is a field name gone wrong.

#include "row_check.h"

#include "emphasis.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

/* ----------------------------------------------------------------- places */

void place_start(layout_place *p, const char *path)
{
    p->path = path;
    p->line = 1;
    p->column = 0;
    p->owed = 0;
}

// The characters of the line up to byte `offset` of the read. Outside the
// fields the read holds only blanks and TABs (trimmed away or separating
// the fields), one character each; the fields are counted as UTF-8.
static utf8_tally tally_to(const layout_place *p, const layout_row *row, std::size_t offset)
{
    utf8_tally t{p->column, p->owed};
    std::size_t pos = 0;
    for (int c = 0; c < column_count; ++c) {
        if (row->len[c] == 0 || row->at[c] >= offset)
            continue;
        if (row->at[c] > pos) {
            t.chars += static_cast<long long>(row->at[c] - pos);
            t.owed = 0;
        }
        const std::size_t n = std::min(row->len[c], offset - row->at[c]);
        utf8_count(row->field[c], n, &t);
        pos = row->at[c] + n;
    }
    if (offset > pos) {
        t.chars += static_cast<long long>(offset - pos);
        t.owed = 0;
    }
    return t;
}

// The column, counted in characters from 1, of byte `offset` of the read.
long long column_at(const layout_place *p, const layout_row *row, std::size_t offset)
{
    return tally_to(p, row, offset).chars + 1;
}

// The column where the next read goes on in the line: the character after
// this read's last, or the one it cut in two.
long long column_after(const layout_place *p, const layout_row *row)
{
    const utf8_tally t = tally_to(p, row, row->stored);
    return t.owed > 0 ? t.chars : t.chars + 1;
}

// A read that did not end its line: the next one goes on where it stopped.
void place_continue(layout_place *p, const layout_row *row)
{
    const utf8_tally t = tally_to(p, row, row->stored);
    p->column = t.chars;
    p->owed = t.owed;
}

/* ------------------------------------------------------------ text faults */

// Whether the bytes from k to the end of the read are the start of a UTF-8
// sequence that the 999-byte limit cut off.
bool cut_at_end(const layout_row *row, int col, std::size_t k)
{
    const auto *s = reinterpret_cast<const unsigned char *>(row->field[col]);
    const std::size_t n = row->len[col];
    if (row->ends_line || row->stored != static_cast<std::size_t>(line_max) ||
        row->at[col] + n != row->stored)
        return false;
    const int len = utf8_length(s[k]);
    if (len == 0 || n - k >= static_cast<std::size_t>(len))
        return false;
    return std::all_of(s + k + 1, s + n, [](unsigned char b) { return (b & 0xC0) == 0x80; });
}

/* ---------------------------------------------------------------- fitting */

misfit first_misfit(const row_text *w)
{
    long long width[column_count];
    bool has[column_count];
    for (int col = 0; col < column_count; ++col) {
        has[col] = w->text[col] != nullptr && !w->tag[col];
        width[col] = !has[col]            ? 0
                     : w->width[col] >= 0 ? w->width[col]
                                          : text_width(w->text[col], w->len[col]);
    }
    // A left text runs from its x to the right, a centre text half its
    // width to each side of its x, a right text from its x to the left.
    // Each limit is twice the room between two places (an x or an edge),
    // against what the texts there take of it; the centre's half width is
    // kept whole by doubling the rest.
    struct limit {
        int a, b;
        long long room;
    };
    const long long xl = column_x[0], xc = column_x[1], xr = column_x[2];
    const limit limits[] = {
        {0, -1, 2 * (paper_width - xl)},
        {1, -1, 2 * std::min(xc, paper_width - xc)},
        {2, -1, 2 * xr},
        {0, 1, 2 * (xc - xl)},
        {1, 2, 2 * (xr - xc)},
        {0, 2, 2 * (xr - xl)},
    };
    const auto taken = [&](int col) { return col == 1 ? width[1] : 2 * width[col]; };
    for (const limit &l : limits) {
        if (!has[l.a] || (l.b >= 0 && !has[l.b]))
            continue;
        const long long fu = taken(l.a) + (l.b >= 0 ? taken(l.b) : 0);
        if (wider(fu, l.room)) {
            const long long over = fu * font_size - l.room * font_em;
            return {l.a, l.b, (over + 2 * font_em - 1) / (2 * font_em)};
        }
    }
    return {-1, -1, 0};
}

bool row_fits_exactly(const row_text *w)
{
    return first_misfit(w).a < 0;
}

// Whether the row fits once column `col`'s text, as the layout has it (n
// bytes at s), is cut to its first `keep` bytes: the piece is written as the
// writer writes it and measured as the check measures.
static bool fits_with(const row_text *w, int col, const char *s, std::size_t keep)
{
    char piece[written_text_max];
    row_text t = *w;
    t.text[col] = keep != 0 ? piece : nullptr;
    t.len[col] =
        keep != 0 ? emphasis_rewrite(piece, escape_text(s, keep, piece), written_text_max) : 0;
    t.width[col] = -1;
    return row_fits_exactly(&t);
}

// Where each character of the text of n bytes at s starts, as it prints: a
// UTF-8 sequence or a reference (&#8195; &amp; &nbsp;) is one character,
// any other byte one of its own. Returns how many there are.
static long long char_starts(const char *s, std::size_t n, std::size_t *starts)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    long long count = 0;
    for (std::size_t i = 0; i < n && count < line_buffer_size; ++count) {
        starts[count] = i;
        i += static_cast<std::size_t>(next_char(u + i, n - i).len);
    }
    return count;
}

// Whether the row fits once k printed characters are taken off the end of
// column `col`'s text with emphasis (n bytes at s), its tags kept.
static bool fits_without_printed(const row_text *w, int col, const char *s, std::size_t n,
                                 long long k)
{
    char cut[line_buffer_size];
    return fits_with(w, col, cut, printed_cut(s, n, k, cut));
}

long long chars_to_fit(const layout_row *row, const row_text *w, int col)
{
    const char *s = row->field[col];
    const std::size_t n = row->len[col];
    std::size_t starts[line_buffer_size];
    // Markup takes no room, and its tags are no characters to take off.
    const bool marked = std::memchr(s, '<', n) != nullptr;
    const long long all = marked ? printed_count(s, n) : char_starts(s, n, starts);
    // The fewest from 1 to all - 1 after which the row fits: taking more
    // whole characters never makes a text wider, so a binary search finds
    // it. (A reference cut inside would print as the text it is, wider.)
    long long lo = 1;
    long long hi = all;   // "all of them": no fewer will do
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (marked ? fits_without_printed(w, col, s, n, mid)
                   : fits_with(w, col, s, starts[all - mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < all ? lo : -1;
}

row_text text_alone(const row_text *w, int col)
{
    row_text t = *w;
    for (int c = 0; c < column_count; ++c)
        t.text[c] = c == col ? t.text[c] : nullptr;
    return t;
}

text_fault row_fault_closely(const row_text *w)
{
    text_fault worst = text_fault::none;
    for (int col = 0; col < column_count; ++col) {
        if (w->text[col] == nullptr || w->width[col] >= 0)
            continue;   // no element, or nothing but plain bytes
        const text_fault f = printed_check(w->text[col], w->len[col]);
        if (f > worst)
            worst = f;
    }
    return worst;
}

/* ------------------------------------------------------------ field names */

static bool is_word_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

static unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The edits between s (in small letters) and `name`, letters inserted, left
// out or changed and neighbours swapped, or 3 for more than two.
static int edits(const char *s, std::size_t n, std::string_view name)
{
    const std::size_t m = name.size();
    if (n > m + 2 || m > n + 2)
        return 3;
    int d[longest_field_name + 3][longest_field_name + 1];
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = static_cast<int>(i + j);
                continue;
            }
            const bool same = lower(static_cast<unsigned char>(s[i - 1])) == name[j - 1];
            d[i][j] =
                std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(static_cast<unsigned char>(s[i - 1])) == name[j - 2] &&
                lower(static_cast<unsigned char>(s[i - 2])) == name[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[n][m], 3);
}

static bool is_joiner(unsigned char c)
{
    return c == '/' || c == '.' || c == '@' || c == '-' || c == '=';
}

static bool is_space_or_end(const unsigned char *u, std::size_t n, std::size_t i)
{
    return i >= n || u[i] == ' ' || u[i] == '\t';
}

// Whether the word u[i, end) is joined to the text around it by '/', '.',
// '@', '-' or '=' with no space between, as in a URL, a path or an e-mail
// address (www.example.com/receipt_id); a ':' does not join, nor a '.' that
// ends a sentence.
static bool is_joined(const unsigned char *u, std::size_t n, std::size_t i, std::size_t end)
{
    const bool before = i >= 2 && is_joiner(u[i - 1]) && !is_space_or_end(u, n, i - 2);
    const bool after = end < n && is_joiner(u[end]) && !is_space_or_end(u, n, end + 1);
    return before || after;
}

slip name_slip(const char *s, std::size_t n, const char **meant, std::size_t *at, std::size_t *len)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    if (std::memchr(s, '_', n) == nullptr)
        return slip::none;
    if (std::all_of(u, u + n, is_word_byte)) {
        int best = 3;
        for (const char *name : field_names) {
            const int e = edits(s, n, name);
            if (e < best) {
                best = e;
                *meant = name;
            }
        }
        *at = 0;
        *len = n;
        return best == 0 ? slip::other_case : best <= 2 ? slip::near : slip::none;
    }
    // Among other text: a word with a '_' that is a field name, or within
    // two edits of one, unless it is part of a URL, a path or an e-mail
    // address.
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i;
        while (end < n && is_word_byte(u[end]))
            ++end;
        if (std::memchr(s + i, '_', end - i) != nullptr && !is_joined(u, n, i, end)) {
            int best = 3;
            for (const char *name : field_names) {
                const int e = edits(s + i, end - i, name);
                if (e < best) {
                    best = e;
                    *meant = name;
                }
            }
            *at = i;
            *len = end - i;
            if (best <= 2)
                return best == 0 ? slip::among : slip::near_among;
        }
        i = end + 1;
    }
    return slip::none;
}
