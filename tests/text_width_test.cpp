// text_width_test.cpp - how wide a field's text prints, and whether a row's
// texts fit the paper. Expected widths are Arial's advance widths in font
// units (2048 per em), added up by hand in the comments; the limits of the
// rule are worked out by hand from the paper's geometry.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "receipt.h"
#include "row_check.h"
#include "text_bytes.h"

namespace {

long long width(const std::string &s)
{
    return text_width(s.data(), s.size());
}

struct width_case {
    std::string text;
    long long width;
};

void check_widths(const std::vector<width_case> &cases)
{
    for (const width_case &c : cases)
        EXPECT_EQ(width(c.text), c.width) << "\"" << shown(c.text) << "\"";
}

/* ----------------------------------------------------------- text widths */

// Arial's widths used below: space 569, digits 1139, W 1933, i 455, a 1139,
// & 1366, < and > 1196, " 727, ' 391, T 1251, o 1139, t 569, l 455, : 569,
// . 569, A 1366, V 1366, H 1479, m 1706, C 1479, h 1139, e 1139, s 1024,
// c 1024, f 569, x 1024, e acute 1139, em dash 2048, no-break space 569.
TEST(TextWidth, SumsOfArialsAdvanceWidths)
{
    check_widths({
        {"", 0},
        {"W", 1933},
        {"Wi 10", 5235},   // 1933 + 455 + 569 + 1139 + 1139
        // 1251 + 1139 + 569 + 1139 + 455 + 569 + 569 + 1139 + 1139 + 569 + 1139 + 1139
        {"Total: 12.50", 10816},
        {"AV", 2732},   // 1366 + 1366: no kerning
        {"a\xE2\x80\x94"
         "a",
         4326},               // a, em dash, a: 1139 + 2048 + 1139
        {"\xC3\xA9", 1139},   // e acute in UTF-8
    });
}

TEST(TextWidth, ReferencesAreTheCharactersTheyStandFor)
{
    check_widths({
        {"&amp;", 1366},
        {"&lt;&gt;", 2392},       // 1196 + 1196
        {"&quot;&apos;", 1118},   // 727 + 391
        {"&#233;", 1139},
        {"&#xE9;", 1139},
        {"&#8212;", 2048},
        {"&#x2014;", 2048},
        {"caf&#233;", 3871},   // 1024 + 1139 + 569 + 1139
        // 1479 + 1139 + 1706 + 569 + 1366 + 569 + 1479 + 1139 + 1139 + 1139 + 1024 + 1139
        {"Ham &amp; Cheese", 13887},
    });
}

// Space, TAB, CR and LF, as bytes or references, draw as one space per run
// and not at all at either end. Other characters, even invisible ones, end
// a run: a zero-width space between two spaces leaves both.
TEST(TextWidth, WhiteSpaceCollapses)
{
    check_widths({
        {" ", 0},
        {" \t\r\n ", 0},
        {"&#32;", 0},
        {"&#32;&#9;&#10;&#13;&#x20;", 0},
        {"  W  ", 1933},
        {"\tW\r\n", 1933},
        {"&#32;W&#x9;", 1933},
        {"W i", 2957},   // 1933 + 569 + 455
        {"W \t\r\n i", 2957},
        {"W&#32;&#32;i", 2957},
        {"W &#10; &#13;i", 2957},
        {"W\xC2\xA0\xC2\xA0i", 3526},   // no-break spaces stay: 1933 + 569 + 569 + 455
        {"W \xE2\x80\x8B i", 3526},     // 1933 + 569 + 0 + 569 + 455
        {"\xE2\x80\x8B W", 2502},       // 0 + 569 + 1933
        {"1 x \xE4\xB8\xAD  ", 5349},   // 1139 + 569 + 1024 + 569 + 2048 (a CJK ideograph)
    });
}

// Characters that take no room, and those the font has no glyph for.
TEST(TextWidth, ZeroWidthAndCharactersOutsideTheFont)
{
    check_widths({
        {"e\xCC\x81", 1139},   // e, combining acute U+0301: 1139 + 0
        {"a\xC2\xAD"
         "a",
         2278},   // soft hyphen U+00AD: 0, not the font's 682
        {"&#173;W&#xAD;", 1933},
        {"W\xE2\x80\x8B", 1933},              // zero-width space U+200B
        {"W\xE2\x81\xA0", 1933},              // word joiner U+2060
        {"\xEF\xBB\xBFW", 1933},              // byte order mark U+FEFF
        {"W\xEF\xB8\x8F", 1933},              // variation selector-16 U+FE0F
        {"\xE4\xB8\xAD\xE6\x96\x87", 4096},   // two CJK ideographs U+4E2D U+6587: 2048 each
        {"\xE3\x81\x82", 2048},               // hiragana U+3042
        {"\xED\x95\x9C", 2048},               // Hangul syllable U+D55C
        {"\xEF\xBD\xA1", 1024},               // halfwidth ideographic full stop U+FF61
        {"\xEF\xBC\x81", 2048},               // fullwidth exclamation mark U+FF01
        {"\xCD\xB8", 2048},                   // U+0378, in the Greek block but not in the font
        {"\xF0\x9F\x98\x80", 2550},           // emoji U+1F600, in Noto Color Emoji: 1.245 em
        {"&#x1F600;", 2550},
        // marks and format characters by their Unicode category, wherever
        // they are: a Thaana vowel sign, a Tibetan vowel sign, an N'Ko tone
        // mark (Mn), a Mongolian variation selector (Mn) and vowel separator
        // (Cf), the enclosing keycap (Me), a tag (Cf), variation selector-17
        {"W&#x7A6;&#xF72;&#x7EB;&#x180B;&#x180E;", 1933},
        {"W&#x20E3;&#xE0067;&#xE0100;", 1933},
    });
}

// An emoji sequence is the one glyph Noto Color Emoji draws for it, 2550
// units of its 2048 (hb-shape on the font gives one glyph of 2550 for each
// sequence below, two for two flags, a flag and a letter, or two emoji
// that no recommended sequence joins); Liberation's W 1933, copyright sign
// 1509, space 569, digit 1139.
TEST(TextWidth, EmojiSequencesAreOneGlyph)
{
    check_widths({
        {"\xE2\xAD\x90\xE2\xAD\x90", 5100},               // two stars
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2550},       // thumbs up, medium skin tone
        {"\xF0\x9F\x8F\xBD", 2550},                       // the skin tone alone
        {"\xF0\x9F\x91\x8D \xF0\x9F\x8F\xBD", 5669},      // apart: 2550 + 569 + 2550
        {"&#x1F1E9;&#x1F1EA;", 2550},                     // a flag: D, E
        {"&#x1F1E9;&#x1F1EA;&#x1F1EB;&#x1F1F7;", 5100},   // two flags
        {"&#x1F1E9;&#x1F1EA;&#x1F1EB;", 5100},            // a flag and a letter
        {"&#x1F1E9;", 2550},                              // a letter alone
        {"1&#xFE0F;&#x20E3;", 2550},                      // keycap 1
        {"1&#x20E3;", 2550},                              // without the selector
        {"#&#xFE0F;&#x20E3; 12", 5397},                   // 2550 + 569 + 1139 + 1139
        {"&#xA9;", 1509},                                 // copyright sign, as text
        {"&#xA9;&#xFE0F;", 2550},                         // as an emoji
        {"&#x2615;&#xFE0F;", 2550},                       // hot beverage, emoji already
        // man, woman, girl joined; woman cook with a skin tone
        {"&#x1F468;&#x200D;&#x1F469;&#x200D;&#x1F467;", 2550},
        {"&#x1F469;&#x1F3FE;&#x200D;&#x1F373;", 2550},
        {"&#x2B50;&#x200D;&#x2B50;", 5100},   // no sequence joins two stars
        // the flag of Scotland: a black flag and tags
        {"&#x1F3F4;&#xE0067;&#xE0062;&#xE0073;&#xE0063;&#xE0074;&#xE007F;", 2550},
        {"W&#x200D;&#x2B50;", 4483},   // a joiner after a letter: 1933 + 2550
    });
}

// Every edge of the rules: the font's own width wherever it has a glyph,
// one em where no font has one, the zero-width ranges and the halfwidth
// forms. Font widths from Liberation Sans 2.1.5's hmtx table (read with
// fontTools), which has Arial's: Hebrew (U+05D0, U+05EA, U+05F4; a point,
// Mn, U+05B0), a Cyrillic enclosing mark (Me, U+0488), box drawing and a
// ligature (U+2500, U+FB01) among them. Then the Noto Sans face of each
// script the font lacks, in 1000ths of an em times 2048 / 1000: Thai ko
// kai 600 and a tone mark (Mn), Devanagari ka 762 and virama (Mn), Bengali
// ka 807, the Tamil rupee sign 1050, Myanmar ka 1124, Arabic alef and beh alone 238 and
// 993, Khmer ka 636; Noto Sans for the rest Liberation lacks: Greek heta
// U+0370 443, Cyrillic U+052F 586, the medium mathematical space 222, a
// superscript zero 350, the rouble sign 582, U+2100 714, the fraction one
// seventh 816. Noto Color Emoji's emoji are 2550 units of 2048.
TEST(CharWidth, EdgesOfTheRanges)
{
    struct cp_case {
        char32_t code;
        int width;
    };
    const cp_case cases[] = {
        {0x0020, 569},  {0x007E, 1196}, {0x00A0, 569},   {0x00AD, 0},     {0x024F, 1024},
        {0x0250, 1139}, {0x02FF, 682},  {0x0300, 0},     {0x036F, 0},     {0x0370, 907},
        {0x0378, 2048}, {0x03FF, 1479}, {0x0400, 1366},  {0x052F, 1200},  {0x1E00, 1366},
        {0x1FFF, 2048}, {0x2000, 1024}, {0x200A, 171},   {0x200B, 0},     {0x200F, 0},
        {0x2010, 682},  {0x205F, 455},  {0x2060, 0},     {0x206F, 0},     {0x2070, 717},
        {0x20A0, 1139}, {0x20AC, 1139}, {0x20BD, 1192},  {0x2100, 1462},  {0x2116, 2197},
        {0x2122, 2048}, {0x2150, 1671}, {0x3042, 2048},  {0x4E2D, 2048},  {0xAC00, 2048},
        {0xFDFF, 2048}, {0xFE00, 0},    {0xFE0F, 0},     {0xFE10, 2048},  {0xFEFE, 2048},
        {0xFEFF, 0},    {0xFF00, 2048}, {0xFF01, 2048},  {0xFF60, 2048},  {0xFF61, 1024},
        {0xFFDC, 1024}, {0xFFDD, 2048}, {0xFFE6, 2048},  {0xFFE7, 2048},  {0xFFE8, 1024},
        {0xFFEE, 1024}, {0xFFEF, 2048}, {0x1F600, 2550}, {0x3FFFD, 2048}, {0x10FFFF, 2048},
        {0x05D0, 1286}, {0x05EA, 1415}, {0x05B0, 0},     {0x05F4, 1235},  {0x0488, 0},
        {0x2500, 1451}, {0xFB01, 1024}, {0x0590, 2048},  {0x0E01, 1229},  {0x0E48, 0},
        {0x0915, 1561}, {0x094D, 0},    {0x0995, 1653},  {0x0BF9, 2150},  {0x1000, 2302},
        {0x0627, 487},  {0x0628, 2034}, {0x1780, 1303},
    };
    for (const cp_case &c : cases) {
        char ref[16];
        std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(c.code));
        EXPECT_EQ(char_width(c.code), c.width) << ref;
        // The same between two letters, written as UTF-8 and as a reference.
        for (const std::string &written : {utf8(c.code), std::string(ref)}) {
            std::string text = "a";
            text += written;
            text += 'a';
            EXPECT_EQ(width(text), c.width + 2 * 1139) << shown(text);
        }
    }
}

// A writer copying a field learns from one byte both whether it is plain
// and how wide it prints: printable ASCII and DEL but '&', '<' and ']'.
TEST(CharWidth, PlainBytes)
{
    for (int b = 0; b < 256; ++b) {
        const bool plain = b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != ']' && b != '_';
        EXPECT_EQ(plain_advance[b],
                  plain ? static_cast<unsigned>(char_width(static_cast<char32_t>(b)))
                        : static_cast<unsigned>(not_plain_mark))
            << b;
    }
    // A whole read of the widest plain byte stays below the mark, and one
    // byte that is not plain reaches it.
    EXPECT_LT(999LL * 2048, not_plain_mark);
    EXPECT_EQ(plain_advance['W'], 1933u);
    EXPECT_EQ(plain_advance[' '], 569u);
    EXPECT_EQ(plain_advance['0'], 1139u);
    EXPECT_EQ(plain_advance[0x7F], 2048u);   // DEL: no glyph in the font
}

/* ----------------------------------------------------- does a row fit */

constexpr long long absent = -2;   // no element in the column
constexpr long long field = -3;    // the column holds a field

// A row as write_row describes it, each column's width already summed:
// a width, `absent` or `field`. A column's text is "x"; what is not
// measured carries a width far too large, so that measuring it would show.
row_text make_row(long long left, long long centre, long long right)
{
    row_text w{};
    const long long widths[column_count] = {left, centre, right};
    for (int col = 0; col < column_count; ++col) {
        w.text[col] = widths[col] == absent ? nullptr : "x";
        w.len[col] = 1;
        w.tag[col] = widths[col] == field;
        w.width[col] = widths[col] >= 0 ? widths[col] : 1000000;
    }
    return w;
}

struct fit_case {
    long long left, centre, right;
    bool fits;
};

void check_fits(const std::vector<fit_case> &cases)
{
    for (const fit_case &c : cases) {
        const row_text w = make_row(c.left, c.centre, c.right);
        EXPECT_EQ(row_fits(&w), c.fits)
            << "left " << c.left << ", centre " << c.centre << ", right " << c.right;
    }
}

// At 30px a text of W font units is W * 30 / 2048 user units wide. Each
// limit below is the largest sum with sum * 30 <= units * 2048.
TEST(RowFits, EachLimitExactlyAndOneUnitAbove)
{
    check_fits({
        // A left text off the right edge: L <= 576 * 2048 / 30 = 39321.6.
        {39321, absent, absent, true},
        {39322, absent, absent, false},
        // A centre text off either edge: C / 2 <= 288, the same limit.
        {absent, 39321, absent, true},
        {absent, 39322, absent, false},
        // A right text off the left edge: R <= 575 * 2048 / 30 = 39253.3.
        {absent, absent, 39253, true},
        {absent, absent, 39254, false},
        // Left and centre meet: 2L + C <= 2 * 288 * 2048 / 30 = 39321.6.
        {19660, 1, absent, true},
        {19660, 2, absent, false},
        {19000, 1321, absent, true},
        {19001, 1321, absent, false},
        {0, 39321, absent, true},
        // Centre and right meet: C + 2R <= 2 * 287 * 2048 / 30 = 39185.07.
        {absent, 1, 19592, true},
        {absent, 2, 19592, false},
        {absent, 1321, 18932, true},
        {absent, 1321, 18933, false},
        // Left and right meet: L + R <= 575 * 2048 / 30 = 39253.3.
        {20000, absent, 19253, true},
        {20000, absent, 19254, false},
        {20001, absent, 19253, false},
        {0, absent, 39253, true},
        // All three: 2L + C = 30000, L + R = 24592, C + 2R = 39184 at most.
        {10000, 10000, 14592, true},
        {10000, 10000, 14593, false},
    });
}

// 400 user units are 400 * 2048 / 30 = 27306.7 font units, 300 are 20480,
// 20 are 1365.3.
TEST(RowFits, FieldsAndAbsentColumnsAreNotMeasured)
{
    check_fits({
        {27306, absent, absent, true},   // a single left text of 400 fits
        {20480, 1365, absent, false},    // left 300 and centre 20 do not: 300 + 10 > 288
        {27306, absent, field, true},    // 400 beside a right field
        {field, 39321, absent, true},    // a field takes no part in a pair
        {39321, field, absent, true},
        {absent, field, 39253, true},
        {39321, field, field, true},
        {field, field, field, true},
        {absent, absent, absent, true},
        {39321, field, 1, false},   // a field between two texts does not part them
    });
}

// Text that is not all plain bytes (width -1) is measured where the row is
// checked: references decoded, white space collapsed.
TEST(RowFits, TextThatNeedsACloserLookIsMeasured)
{
    std::string amp28;
    for (int i = 0; i < 28; ++i)
        amp28 += "&amp;";
    const std::string amp29 = amp28 + "&amp;";
    const std::string spaced = "   W \t ";

    struct look_case {
        int col;
        std::string text;
        long long other_col, other_width;   // another text, width given; -1: none
        bool fits;
    };
    const look_case cases[] = {
        {0, amp28, -1, 0, true},    // 28 * 1366 = 38248 <= 39321
        {0, amp29, -1, 0, false},   // 29 * 1366 = 39614
        {2, amp28, -1, 0, true},    // 38248 <= 39253
        {1, amp29, -1, 0, false},
        {0, spaced, 2, 37320, true},   // L + R = 1933 + 37320 = 39253
        {0, spaced, 2, 37321, false},
        {2, spaced, 1, 35319, true},   // C + 2R = 35319 + 3866 = 39185
        {2, spaced, 1, 35320, false},
    };
    for (const look_case &c : cases) {
        row_text w = make_row(absent, absent, absent);
        w.text[c.col] = c.text.data();
        w.len[c.col] = c.text.size();
        w.width[c.col] = -1;
        if (c.other_col >= 0) {
            w.text[c.other_col] = "x";
            w.len[c.other_col] = 1;
            w.width[c.other_col] = c.other_width;
        }
        EXPECT_EQ(row_fits(&w), c.fits)
            << "column " << c.col << ": \"" << shown(c.text) << "\", other " << c.other_width;
    }
}

/* -------------------------------------------------------- a row's fault */

TEST(RowFault, WorstFaultOfTheTextsThatNeedALook)
{
    struct fault_case {
        const char *text[column_count];
        long long width[column_count];
        text_fault fault;
    };
    const fault_case cases[] = {
        {{nullptr, nullptr, nullptr}, {-1, -1, -1}, text_fault::none},
        {{"Ham &amp; Cheese", nullptr, "&#233;"}, {-1, -1, -1}, text_fault::none},
        {{"a<b", nullptr, nullptr}, {-1, -1, -1}, text_fault::not_xml},
        {{nullptr, nullptr, "a &nbsp;"}, {-1, -1, -1}, text_fault::not_xml},
        {{"a<b", "\xFF", nullptr}, {-1, -1, -1}, text_fault::not_utf8},
        {{"\xC3", "ok", "a&b"}, {-1, -1, -1}, text_fault::not_utf8},
        {{"ok", "a&b", "\xE2\x80"}, {-1, -1, -1}, text_fault::not_utf8},
        // A column given as plain (a width of 0 or more) is not looked at.
        {{"a<b", "x", "\xFF"}, {100, -1, 100}, text_fault::none},
        {{"a<b", "x", "\xFF"}, {-1, -1, 100}, text_fault::not_xml},
    };
    for (const fault_case &c : cases) {
        row_text w{};
        for (int col = 0; col < column_count; ++col) {
            w.text[col] = c.text[col];
            w.len[col] = c.text[col] ? std::string(c.text[col]).size() : 0;
            w.width[col] = c.width[col];
        }
        EXPECT_EQ(row_fault(&w), c.fault)
            << shown(c.text[0] ? c.text[0] : "-") << " | " << shown(c.text[1] ? c.text[1] : "-")
            << " | " << shown(c.text[2] ? c.text[2] : "-");
    }
}

}   // namespace
