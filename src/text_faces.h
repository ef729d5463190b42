// text_faces.h - how italic text prints otherwise than upright text, for
// text_width.cpp (bold has a face of its own in font_widths.h).
//
// Contract
//
//   italic_advance(c) is c's advance in Liberation Sans Italic where it
//   differs from the Regular one (font_widths_italic.h, generated), else
//   0: the other fonts have no italic face, and a browser slants their
//   upright one, whose widths stay.
//
//   mark_change(letter, m, style) is what a letter changes by with the
//   combining mark m composed (pair_change, clusters.h), in `style`'s face:
//   the bold face's own; in italic, what Liberation Sans Italic's composed
//   letter changes by.

#ifndef GEN_XML_TEXT_FACES_H
#define GEN_XML_TEXT_FACES_H

#include "text_width.h"

int italic_advance(char32_t c);
int mark_change(char32_t letter, char32_t m, text_style style);

#endif
