// The paper's geometry, as the receipt writer uses it, for the designer's
// drawing: where a read's row stands, how wide the paper is. The page asks
// the engine for these numbers instead of keeping copies of its own.

#include <emscripten/emscripten.h>

#include "receipt.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int geometry_paper_width()
{
    return static_cast<int>(paper_width);
}

EMSCRIPTEN_KEEPALIVE int geometry_first_baseline()
{
    return static_cast<int>(first_baseline);
}

EMSCRIPTEN_KEEPALIVE int geometry_logo_shift()
{
    return static_cast<int>(logo_shift);
}

EMSCRIPTEN_KEEPALIVE int geometry_row_pitch()
{
    return static_cast<int>(row_pitch);
}

EMSCRIPTEN_KEEPALIVE int geometry_font_size()
{
    return static_cast<int>(font_size);
}
}
