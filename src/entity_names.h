// entity_names.h - HTML's names for characters that layouts often hold.
//
// A receipt is XML, which knows only &amp; &lt; &gt; &quot; and &apos;.
// Shops copy text from web pages and write &nbsp; or &eacute; all the same;
// the warning about such a row names the numeric reference to write
// instead, from this table: HTML's names for U+00A0 to U+00FF, in order,
// and the other names of typographic marks, letters and signs that text
// on a receipt uses.

#ifndef GEN_XML_ENTITY_NAMES_H
#define GEN_XML_ENTITY_NAMES_H

#include <iterator>
#include <string_view>

// The names of U+00A0 (nbsp) to U+00FF (yuml), one per code point.
inline constexpr char32_t latin1_first = 0xA0;
inline constexpr std::string_view latin1_names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
static_assert(std::size(latin1_names) == 0x100 - latin1_first);

struct entity_name {
    std::string_view name;
    char32_t code;
};

// Other names, by code point.
inline constexpr entity_name other_names[] = {
    {"OElig", 0x152},   {"oelig", 0x153},  {"Scaron", 0x160},  {"scaron", 0x161},
    {"Yuml", 0x178},    {"fnof", 0x192},   {"circ", 0x2C6},    {"tilde", 0x2DC},
    {"ensp", 0x2002},   {"emsp", 0x2003},  {"thinsp", 0x2009}, {"zwnj", 0x200C},
    {"zwj", 0x200D},    {"lrm", 0x200E},   {"rlm", 0x200F},    {"ndash", 0x2013},
    {"mdash", 0x2014},  {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C},  {"rdquo", 0x201D}, {"bdquo", 0x201E},  {"dagger", 0x2020},
    {"Dagger", 0x2021}, {"bull", 0x2022},  {"hellip", 0x2026}, {"permil", 0x2030},
    {"prime", 0x2032},  {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"euro", 0x20AC},   {"trade", 0x2122}, {"larr", 0x2190},   {"uarr", 0x2191},
    {"rarr", 0x2192},   {"darr", 0x2193},  {"minus", 0x2212},  {"infin", 0x221E},
    {"asymp", 0x2248},  {"ne", 0x2260},    {"le", 0x2264},     {"ge", 0x2265},
};

// The code point HTML gives `name`, or 0 when it is none of the above.
constexpr char32_t entity_code(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(latin1_names); ++i)
        if (latin1_names[i] == name)
            return latin1_first + static_cast<char32_t>(i);
    for (const entity_name &e : other_names)
        if (e.name == name)
            return e.code;
    return 0;
}

#endif
