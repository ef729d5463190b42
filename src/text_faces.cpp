// text_faces.cpp - italic widths: what Liberation Sans Italic changes from
// the upright widths (font_widths_italic.h, generated).

#include "text_faces.h"

#include <algorithm>
#include <iterator>

#include "clusters.h"
#include "font_widths_italic.h"

int italic_advance(char32_t c)
{
    const face_advance *end = std::end(italic_widths);
    // lower_bound needs italic_widths sorted by code; it finds the first entry not below c, so a c
    // with no entry lands on end or on a larger code, and the function returns 0.
    const face_advance *p =
        std::lower_bound(std::begin(italic_widths), end, c,
                         [](const face_advance &f, char32_t v) { return f.code < v; });
    return p != end && p->code == c ? p->advance : 0;
}

int mark_change(char32_t letter, char32_t m, text_style style)
{
    // Only plain italic looks in italic_marks; bold italic, or a pair the table lacks, falls to
    // pair_change in the bold (1) or regular (0) face.
    if (!style.bold && style.italic)
        for (const face_mark &p : italic_marks)
            if (p.letter == letter && p.mark == m)
                return p.change;
    return pair_change(letter, m, style.bold ? 1 : 0);
}
