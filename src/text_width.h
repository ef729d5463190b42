// text_width.h - how wide a field's text prints.
//
// A renderer draws a row's text in the receipt's font, Arial, and where
// Arial has no glyph, in a font that has one. The widths are those fonts'
// (see src/font_widths.h, generated from the fonts a browser on a Debian
// desktop falls back to): Arial's (from Liberation Sans, which has its
// widths) for every character it has; then Noto Color Emoji's for emoji,
// Noto Sans's for the signs and letters Arial lacks, and the Noto face of
// each script; a full em for Chinese, Japanese and Korean. Everything that
// needs to know how wide text is asks here.
//
// Contract
//
//   char_width(c) is the advance width of code point c standing alone, in
//   font units (2048 per em): the font's own width where a font has c; 0
//   for marks drawn on their base (Unicode categories Mn and Me, the
//   variation selectors among them) and format characters (Cf: the soft
//   hyphen, the zero-width joiners and spaces, the direction marks, the
//   byte order mark, the tags), by Unicode's data, but for the format
//   characters that print (the prepended concatenation marks); a spacing
//   mark (Mc) what it adds after a letter; 1.245 em for an emoji, as the
//   emoji font draws it; one em for East Asian wide characters (CJK, kana,
//   Hangul, fullwidth forms) and half an em for halfwidth forms; one em for
//   anything else (the scripts no shop prints among them).
//
//   text_width(s, n) is how wide s[0, n) prints, in font units: the text as
//   a renderer draws it, references decoded, every run of space, TAB, CR and
//   LF drawn as one space and none at the start or end, without kerning, and
//   shaped as a shaper shapes it:
//     - a letter of a joining script (Arabic, Syriac, N'Ko, Mongolian,
//       Adlam and the others Unicode gives joining types) takes its
//       isolated, initial, medial or final form by whether it joins the
//       letters beside it, from the joining types (right-, left- and
//       dual-joining, join-causing like the tatweel and the zero-width
//       joiner, non-joining; marks are transparent); the pairs a font
//       draws other than their forms' sum (lam and alef as one glyph,
//       Mongolian's contextual vowels) take what the face draws;
//     - in the scripts with a virama (or coeng, or stacker), a consonant
//       before a virama and a consonant, and the consonant after them, take
//       what their half, subjoined or ligated forms take, and a consonant
//       with its vowel sign, or a medial with a vowel sign (Myanmar's),
//       what the pair does where that strays from the sum; a consonant and
//       a nukta written apart are the consonant Unicode composes of them
//       (ka and nukta: U+0958 qa), in width and in conjuncts (clusters.h);
//     - an emoji sequence is the one glyph the emoji font draws: a
//       character with the emoji presentation selector (U+FE0F), a keycap
//       (a digit, # or * with U+20E3), an emoji with a skin tone, a flag
//       (two regional indicators), emoji joined by zero-width joiners
//       where one of Unicode's recommended sequences joins them, an emoji
//       with tags.
//   Text in the other direction is measured the same way: its width does
//   not depend on the direction. Meant for text that is XML text; a
//   character with a fault counts as the byte it is.
//
//   plain_advance[b] is, for a byte b that is XML text wherever it stands
//   and no part of a field name (printable ASCII and DEL, but '&', '<', ']'
//   and '_'), the width of that character, and not_plain_mark for every
//   other byte. Summed over a read's bytes (at most 999, each at most an em
//   wide), it is below the mark exactly when every byte is plain, and then
//   it is their width: one add per byte tells a writer copying a field both
//   whether the text needs a closer look and, if not, how wide it is.

#ifndef GEN_XML_TEXT_WIDTH_H
#define GEN_XML_TEXT_WIDTH_H

#include <array>
#include <cstddef>

constexpr int font_em = 2048;   // font units per em

int char_width(char32_t c);
long long text_width(const char *s, std::size_t n);

constexpr long long not_plain_mark = 1 << 22;
extern const std::array<unsigned, 256> plain_advance;

#endif
