// text_faces.h - the fonts' tables of each face a text is drawn in, and the
// width a face gives a character; text_width.cpp's alone.
//
// Contract
//
//   faces holds the tables of the regular, italic, bold and bold italic
//   faces; text_face(style) is the one a style draws in. A bold face's
//   tables are font_widths_bold.h's, an italic face's its upright weight's
//   with font_widths_italic.h's differences on top.
//
//   font_width(f, c) is the advance width face f gives code point c, in
//   font units, or font_lacks where no font has it.

#ifndef GEN_XML_TEXT_FACES_H
#define GEN_XML_TEXT_FACES_H

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "font_widths.h"
#include "font_widths_bold.h"
#include "font_widths_italic.h"
#include "text_width.h"

// The tables of one face: the upright widths of its weight, and for an
// italic face the characters whose italic widths differ from them.
struct face_tables {
    const unsigned short *page;
    const unsigned short *advance;
    const char *join;
    const arabic_form *forms;
    std::size_t forms_count;
    const lam_alef_ligature *lam_alef;
    std::size_t lam_alef_count;
    const cluster_script *scripts;
    std::size_t scripts_count;
    char32_t clusters_first, clusters_last;   // the code points the scripts take
    const short *lead, *trail;
    const cluster_pair *pairs;
    std::size_t pairs_count;
    const italic_width *italic;   // sorted by code; null for an upright face
    std::size_t italic_count;
    const cluster_pair *italic_marks;   // letters and marks composed otherwise than upright
    std::size_t italic_marks_count;
};

// The first code point (last, with `last`) of the scripts' consonants.
template <std::size_t N>
constexpr char32_t end_of(const cluster_script (&s)[N], bool last)
{
    char32_t c = last ? s[0].last : s[0].first;
    for (const cluster_script &x : s)
        c = last ? std::max(c, x.last) : std::min(c, x.first);
    return c;
}

// The upright tables of a weight: those of font_widths.h, or with sfx
// _bold those of font_widths_bold.h.
#define GEN_XML_UPRIGHT(sfx)                                                                       \
    width_page##sfx, font_advance##sfx, arabic_join##sfx, arabic_forms##sfx,                       \
        std::size(arabic_forms##sfx), lam_alef##sfx, std::size(lam_alef##sfx),                     \
        cluster_scripts##sfx, std::size(cluster_scripts##sfx),                                     \
        end_of(cluster_scripts##sfx, false), end_of(cluster_scripts##sfx, true),                   \
        cluster_lead##sfx, cluster_trail##sfx, cluster_pairs##sfx, std::size(cluster_pairs##sfx)

static_assert(arabic_first == arabic_first_bold, "both weights' Arabic tables start alike");

// Regular, italic, bold and bold italic, as text_face() numbers them.
inline constexpr face_tables faces[] = {
    {GEN_XML_UPRIGHT(), nullptr, 0, nullptr, 0},
    {GEN_XML_UPRIGHT(), italic_widths, std::size(italic_widths), italic_marks,
     std::size(italic_marks)},
    {GEN_XML_UPRIGHT(_bold), nullptr, 0, nullptr, 0},
    {GEN_XML_UPRIGHT(_bold), italic_widths_bold, std::size(italic_widths_bold), italic_marks_bold,
     std::size(italic_marks_bold)},
};
#undef GEN_XML_UPRIGHT

constexpr const face_tables *text_face(text_style style)
{
    return &faces[(style.bold ? 2 : 0) + (style.italic ? 1 : 0)];
}

// The width face f gives c, or font_lacks.
constexpr unsigned short font_width(const face_tables *f, char32_t c)
{
    if (c > 0xFFFF)
        return font_lacks;
    if (f->italic != nullptr) {
        const italic_width *end = f->italic + f->italic_count;
        const italic_width *i = std::lower_bound(
            f->italic, end, c, [](const italic_width &x, char32_t v) { return x.code < v; });
        if (i != end && i->code == c)
            return i->advance;
    }
    const unsigned short page = f->page[c >> width_page_bits];
    if (page == width_page_none)
        return font_lacks;
    constexpr char32_t page_mask = (1u << width_page_bits) - 1;
    return f->advance[(static_cast<std::size_t>(page) << width_page_bits) + (c & page_mask)];
}

#endif
