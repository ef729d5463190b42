// text_faces.h - how bold and italic text prints otherwise than regular
// text, for text_width.cpp.
//
// Contract
//
//   face_width(c, w, style) is the width of character c in `style`'s face,
//   where w is its width in the regular one: in Liberation Sans Bold and
//   Italic their own advances where they differ; for the other scripts in
//   bold, w as much wider as the Noto Sans face's Bold draws c's Unicode
//   block (bold_scaled); else w. Bold italic: the italic width, as much
//   wider as bold makes the character. Not for emoji (one face) nor for
//   what no font has.
//
//   bold_scaled(c, w) is w, a width or a change of width (a joined form, a
//   conjunct) in c's block, as the bold face draws it.
//
//   mark_change(letter, m, style) is what a letter changes by with the
//   combining mark m composed (pair_change, clusters.h), in `style`'s face.

#ifndef GEN_XML_TEXT_FACES_H
#define GEN_XML_TEXT_FACES_H

#include "text_width.h"

int face_width(char32_t c, int w, text_style style);
int bold_scaled(char32_t c, int w);
int mark_change(char32_t letter, char32_t m, text_style style);

#endif
