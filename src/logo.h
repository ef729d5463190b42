// logo.h - embedding the logo file in the receipt as Base64 data lines.
//
// Contract
//
//   write_logo(logo, out, text, capacity, type) writes the logo's image
//   element to `out`: image1, the data lines, image2. The logo stream is
//   read in chunks of logo_chunk_size (54) bytes; each chunk is encoded with
//   base64_encode into `text`, given `capacity` characters (the buffer needs
//   one more byte for the NUL), and becomes one data line of 72 characters,
//   the last line shorter. Lines are joined by single line feeds: a logo whose size is a
//   positive multiple of 54 ends in an empty line, and an empty logo has no
//   data at all. Any file is embedded.
//
//   The data URI declares the type the logo's first bytes tell: image/png
//   after the PNG signature 89 50 4E 47 0D 0A 1A 0A, image/jpeg after
//   FF D8 FF, image/bmp after "BM", and image/bmp for anything else (an empty
//   or shorter logo included), which is logo_type::other. Unless `type` is
//   null, *type is set to that type (other when the first read fails). The
//   logo's first block is read before image1 is written, so a read error on
//   it leaves nothing of the logo block in `out`.
//
//   Returns logo_result::ok, encode_error when base64_encode reports a
//   capacity too small for a chunk (the receipt keeps what was written up to
//   then), or read_error when the logo stream reports a read error. Write
//   errors are left in out->failed. The caller moves the baseline by
//   logo_shift.

#ifndef GEN_XML_LOGO_H
#define GEN_XML_LOGO_H

#include <cstdio>

#include "receipt.h"

constexpr int logo_chunk_size = 54;

enum class logo_result { ok, encode_error, read_error };

// What a logo's first bytes say it is; `other` is written as a BMP.
enum class logo_type { bmp, png, jpeg, other };

logo_result write_logo(std::FILE *logo, receipt_out *out, char *text, int capacity,
                       logo_type *type = nullptr);

#endif
