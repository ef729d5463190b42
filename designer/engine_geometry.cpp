// The paper's geometry and the field names, as the receipt writer uses them,
// for the designer's drawing and its list of field names: where a read's row
// stands (and how long a read is), how wide the paper is, where the logo's
// box lies. The page asks the engine for these instead of keeping copies of
// its own.

#include <emscripten/emscripten.h>

#include <iterator>

#include "layout.h"
#include "receipt.h"

namespace {

// The logo's box, from the image element the writer writes: x, y, width and
// height, in that order, read from the template itself.
int logo_box(int which)
{
    const char *p = image2;
    for (int i = 0; i <= which; i++) {
        while (*p != '\0' && (*p < '0' || *p > '9'))
            p++;
        int value = 0;
        const char *start = p;
        while (*p >= '0' && *p <= '9')
            value = value * 10 + (*p++ - '0');
        if (i == which)
            return p == start ? -1 : value;
    }
    return -1;
}

}   // namespace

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

EMSCRIPTEN_KEEPALIVE int geometry_logo_x()
{
    return logo_box(0);
}

EMSCRIPTEN_KEEPALIVE int geometry_logo_y()
{
    return logo_box(1);
}

EMSCRIPTEN_KEEPALIVE int geometry_logo_width()
{
    return logo_box(2);
}

EMSCRIPTEN_KEEPALIVE int geometry_logo_height()
{
    return logo_box(3);
}

// The most bytes one read of the layout takes: a longer line is several
// reads, each a row of its own.
EMSCRIPTEN_KEEPALIVE int geometry_read_max()
{
    return line_max;
}

// The field names, 0 up; a null pointer past the last.
EMSCRIPTEN_KEEPALIVE const char *field_name(int i)
{
    return i >= 0 && i < static_cast<int>(std::size(field_names)) ? field_names[i] : nullptr;
}
}
