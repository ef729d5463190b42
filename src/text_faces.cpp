// text_faces.cpp - bold and italic widths: what the bold and italic faces
// change from the regular widths (font_widths_faces.h, generated).

#include "text_faces.h"

#include <algorithm>
#include <iterator>

#include "clusters.h"
#include "font_widths_faces.h"

// The entry for c in a face's list of widths, or null.
template <std::size_t n>
static const face_advance *listed(const face_advance (&list)[n], char32_t c)
{
    const face_advance *p = std::lower_bound(
        list, list + n, c, [](const face_advance &f, char32_t v) { return f.code < v; });
    return p != list + n && p->code == c ? p : nullptr;
}

int bold_scaled(char32_t c, int w)
{
    const face_scale *end = std::end(bold_scales);
    const face_scale *b =
        std::upper_bound(std::begin(bold_scales), end, c,
                         [](char32_t v, const face_scale &f) { return v < f.first; });
    if (w == 0 || b == std::begin(bold_scales) || c > (--b)->last)
        return w;
    return (w * static_cast<int>(b->per_1024) + (w < 0 ? -512 : 512)) / 1024;
}

int face_width(char32_t c, int w, text_style style)
{
    const face_advance *b = style.bold ? listed(bold_widths, c) : nullptr;
    const int bold = b != nullptr ? b->advance : style.bold ? bold_scaled(c, w) : w;
    const face_advance *i = style.italic ? listed(italic_widths, c) : nullptr;
    // bold italic: the italic width, as much wider as bold makes the letter
    return i != nullptr ? i->advance + bold - w : bold;
}

// The change of a letter and a mark in a face's list, where it is listed.
template <std::size_t n>
static const face_mark *mark_in(const face_mark (&list)[n], char32_t letter, char32_t m)
{
    for (const face_mark &p : list)
        if (p.letter == letter && p.mark == m)
            return &p;
    return nullptr;
}

int mark_change(char32_t letter, char32_t m, text_style style)
{
    const face_mark *p = style.bold     ? mark_in(bold_marks, letter, m)
                         : style.italic ? mark_in(italic_marks, letter, m)
                                        : nullptr;
    return p != nullptr ? p->change : pair_change(letter, m);
}
