// logo.cpp - the logo block: image1, Base64 data lines, image2.

#include "logo.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "base64.h"

// The bytes every file of a type begins with: PNG's eight-byte signature,
// JPEG's start-of-image marker and the marker of the segment after it, and
// BMP's "BM".
constexpr unsigned char png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char jpeg_signature[] = {0xFF, 0xD8, 0xFF};
constexpr unsigned char bmp_signature[] = {'B', 'M'};

// The start of the image element for each logo_type, in its order. A logo
// of no known type is declared a BMP, the printing system's classic format,
// so that its receipt stays byte for byte what it always was.
constexpr std::string_view image1_of[] = {image1_bmp, image1_png, image1_jpeg, image1_bmp};
static_assert(std::size(image1_of) == static_cast<std::size_t>(logo_type::other) + 1);

// Whether the n bytes at b begin with the signature sig.
template <std::size_t len>
static bool starts_with(const unsigned char *b, std::size_t n, const unsigned char (&sig)[len])
{
    return n >= len && std::memcmp(b, sig, len) == 0;
}

// What the logo's first n bytes say it is.
static logo_type type_of(const unsigned char *b, std::size_t n)
{
    if (starts_with(b, n, png_signature))
        return logo_type::png;
    if (starts_with(b, n, jpeg_signature))
        return logo_type::jpeg;
    if (starts_with(b, n, bmp_signature))
        return logo_type::bmp;
    return logo_type::other;
}

// Encode one chunk into `text` and append it as a data line, after a line
// feed when a line came before it.
static bool put_chunk(const unsigned char *chunk, int size, bool line_before, receipt_out *out,
                      char *text, int capacity)
{
    if (line_before)
        write_bytes(out, "\n", 1);
    int n = base64_encode(chunk, size, text, capacity);
    if (n < 0)
        return false;
    write_bytes(out, text, static_cast<std::size_t>(n));
    return true;
}

// The logo is cut into chunks of 54 bytes up to a last chunk of what is
// left, which is empty when the size is a multiple of 54 (the read that
// ends exactly at the end of the file does not yet know it is the last):
// such a logo's data ends with a line feed before the closing quote. The
// logo is read many chunks at a time, which gives the same chunks with far
// fewer calls and system reads. The first block is read before image1 is
// written, since its first bytes tell the type image1 declares; it holds
// the whole signature whenever the logo does.
logo_result write_logo(std::FILE *logo, receipt_out *out, char *text, int capacity, logo_type *type)
{
    constexpr std::size_t block_chunks = 607;   // about 32 KiB a read
    unsigned char block[block_chunks * logo_chunk_size];
    static_assert(sizeof block >= sizeof png_signature);
    bool line_before = false;

    if (type != nullptr)
        *type = logo_type::other;
    std::size_t got = std::fread(block, 1, sizeof block, logo);
    if (got < sizeof block && std::ferror(logo))
        return logo_result::read_error;
    const logo_type first_bytes = type_of(block, got);
    if (type != nullptr)
        *type = first_bytes;
    const std::string_view start = image1_of[static_cast<int>(first_bytes)];
    write_bytes(out, start.data(), start.size());
    for (;;) {
        std::size_t at = 0;
        for (; got - at >= logo_chunk_size; at += logo_chunk_size) {
            if (!put_chunk(block + at, logo_chunk_size, line_before, out, text, capacity))
                return logo_result::encode_error;
            line_before = true;
        }
        if (got < sizeof block) {
            // The end of the file: what is left is the last chunk.
            if (!put_chunk(block + at, static_cast<int>(got - at), line_before, out, text,
                           capacity))
                return logo_result::encode_error;
            break;
        }
        if (out->failed)
            return logo_result::ok;
        got = std::fread(block, 1, sizeof block, logo);
        if (got < sizeof block && std::ferror(logo))
            return logo_result::read_error;
    }
    write_bytes(out, image2, std::size(image2) - 1);
    return logo_result::ok;
}
