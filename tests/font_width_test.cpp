// font_width_test.cpp - the widths the tool adds up, against the font they
// come from: HarfBuzz's hb-shape on Liberation Sans 2 (Arial's widths) for
// random texts, and the table generator run on the installed fonts. Each
// test skips itself where its program or a font is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "field_text.h"
#include "run_tool.h"
#include "shell_command.h"
#include "text_bytes.h"

namespace {

const std::string font_file = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

bool have_font()
{
    return file_exists(font_file);
}

/* ------------------------------------------------ the text as it is drawn */

// The characters of a field built from the atoms below (well-formed UTF-8
// and references, nothing else), references replaced by what they stand for.
std::u32string drawn_characters(const std::string &s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == '&') {
            const std::size_t end = s.find(';', i);
            const std::string ref = s.substr(i + 1, end - i - 1);
            if (ref == "amp")
                out += U'&';
            else if (ref == "lt")
                out += U'<';
            else if (ref == "gt")
                out += U'>';
            else if (ref == "quot")
                out += U'"';
            else if (ref == "apos")
                out += U'\'';
            else if (ref.rfind("#x", 0) == 0)
                out += static_cast<char32_t>(std::stoul(ref.substr(2), nullptr, 16));
            else
                out += static_cast<char32_t>(std::stoul(ref.substr(1), nullptr, 10));
            i = end + 1;
            continue;
        }
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < len; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// SVG's default white space handling: TAB, CR and LF are spaces, a run of
// spaces is one, and none is left at either end.
std::u32string collapsed(const std::u32string &s)
{
    std::u32string out;
    bool space = false;
    for (char32_t c : s) {
        if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += U' ';
        space = false;
        out += c;
    }
    return out;
}

// The CJK characters among the atoms: the font has no glyph for them, and
// each is one em wide (East Asian wide).
bool is_cjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3);
}

/* ------------------------------------------------------- random fields */

// Pieces of receipt text; every character that is not CJK has a glyph of
// its own in Liberation Sans 2.1.5 (checked with fontTools), and none is a
// combining mark, which the font's ccmp feature would combine.
const std::vector<std::string> atoms = {
    // ASCII words, digits, punctuation
    "Toasted",
    "Ham",
    "Cheese",
    "Sandwich",
    "Total",
    "VAT",
    "Tel.",
    "Thank you",
    "x",
    "(incl.)",
    "+44",
    "#12",
    "50%",
    "A/V",
    "\"Sale\"",
    "'s",
    "=>",
    "?!",
    "$",
    "[1]",
    "{a|b}",
    "~_^`",
    "*",
    "0123456789",
    "12.50",
    "1,99",
    "WAVE",
    // Latin-1
    "é",
    "ü",
    "ß",
    "Ä",
    "ñ",
    "ç",
    "ø",
    "Å",
    "£",
    "°",
    "½",
    "©",
    "®",
    "à",
    "É",
    "Öl",
    // Latin Extended-A and -B
    "ł",
    "Żółć",
    "ę",
    "ř",
    "Č",
    "ő",
    "ș",
    "ğ",
    "İ",
    "ź",
    "Š",
    "ž",
    "Ł",
    "ń",
    "Ć",
    // Greek, Cyrillic
    "Ευχαριστούμε",
    "ΣΥΝΟΛΟ",
    "Ωαβγδ",
    "Спасибо",
    "Итого",
    "ЖЁЯЇжёяЩЄ",
    // punctuation and currency
    "€",
    "–",
    "—",
    "…",
    "‰",
    "“”",
    "‘’",
    "•",
    "№",
    "™",
    // references
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&apos;",
    "&#233;",
    "&#xE9;",
    "&#x20AC;",
    "&#8212;",
    "&#x414;",
    "&#322;",
    // white space, as bytes and as references
    " ",
    " ",
    " ",
    "   ",
    "\t",
    " \t\r\n ",
    "\r\n",
    "&#32;",
    "&#10;",
    "&#x9;",
    // CJK: ideographs, kana, punctuation, Hangul
    "中文",
    "ありがとう",
    "合計",
    "円",
    "。",
    "、",
    "감사합니다",
};

std::string random_field(std::mt19937 &gen)
{
    std::string f;
    const int n = 1 + static_cast<int>(gen() % 8);
    for (int i = 0; i < n; ++i)
        f += atoms[gen() % atoms.size()];
    return f;
}

// The sum of the x advances on each line of hb-shape's JSON output.
std::vector<long long> advance_sums(const std::string &json)
{
    std::vector<long long> sums;
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        long long sum = 0;
        for (std::size_t at = line.find("\"ax\":"); at != std::string::npos;
             at = line.find("\"ax\":", at + 1))
            sum += std::stoll(line.substr(at + 5));
        sums.push_back(sum);
    }
    return sums;
}

// HarfBuzz shapes the text as a renderer does, with the font's default
// features but kerning (which the tool leaves out); at its default scale
// the advances are in font units. CJK characters, which the font lacks,
// are left out of what it shapes and counted at one em each.
TEST(FontWidthCrossCheck, AgreesWithHarfBuzzOnRandomFields)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    if (!have_font())
        GTEST_SKIP() << font_file << " is missing (Debian package fonts-liberation2)";

    std::vector<std::string> fields;
    for (unsigned seed : {20261215u, 7u, 4242u}) {
        std::mt19937 gen(seed);
        for (int i = 0; i < 150; ++i)
            fields.push_back(random_field(gen));
    }

    // One line per field; the first line, "W", shows the scale: Arial's W
    // is 1933 units wide.
    std::string lines = "W\n";
    std::vector<long long> cjk_widths;
    int with_cjk = 0, with_reference = 0, with_run = 0;
    for (const std::string &f : fields) {
        const std::u32string text = collapsed(drawn_characters(f));
        std::string shaped;
        long long cjk = 0;
        for (char32_t c : text) {
            if (is_cjk(c))
                cjk += 2048;
            else
                shaped += utf8(c);
        }
        lines += shaped + "\n";
        cjk_widths.push_back(cjk);
        with_cjk += cjk > 0;
        with_reference += f.find('&') != std::string::npos;
        with_run += f.find("  ") != std::string::npos || f.find('\t') != std::string::npos;
    }
    // Each kind of atom must be common, or the check proves little.
    EXPECT_GT(with_cjk, 50);
    EXPECT_GT(with_reference, 100);
    EXPECT_GT(with_run, 50);

    scratch_dir d;
    write_file(d / "fields.txt", lines);
    int status = 0;
    const std::string out = command_output(
        "hb-shape --output-format=json --features=-kern --no-glyph-names --no-clusters "
        "--text-file='" +
            (d / "fields.txt") + "' '" + font_file + "'",
        &status);
    ASSERT_EQ(status, 0) << out;
    const std::vector<long long> sums = advance_sums(out);
    ASSERT_EQ(sums.size(), fields.size() + 1) << out;
    ASSERT_EQ(sums[0], 1933) << "hb-shape does not give font units";
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(text_width(fields[i].data(), fields[i].size()), sums[i + 1] + cjk_widths[i])
            << "field " << i << ": \"" << fields[i] << "\"";
}

/* ---------------------------------------------------- the checked-in table */

// A Python that has fontTools: the system's first (a python3 earlier in
// PATH may be a separate installation without it), then the one in PATH.
std::string python_with_fonttools()
{
    for (const char *py : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(py) + " -c 'import fontTools' >/dev/null 2>&1").c_str()) == 0)
            return py;
    return "";
}

// The generator reads the fonts, Unicode's joining types and hb-shape's
// shaping of forms and conjuncts; run where they all are, it must write the
// table that is checked in.
// The first line that differs between a table as generated and as checked
// in, to tell a new font version from an edit.
void expect_same_lines(const std::string &generated, const std::string &checked_in,
                       const std::string &header)
{
    if (generated == checked_in)
        return;
    std::istringstream a(generated), b(checked_in);
    std::string la, lb;
    for (int line = 1;; ++line) {
        la.clear();
        lb.clear();
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b)
            break;
        if (la != lb || more_a != more_b) {
            ADD_FAILURE() << header << " line " << line << " differs:\n  generated:  " << la
                          << "\n  checked in: " << lb;
            return;
        }
    }
    ADD_FAILURE() << header << " differs from the generator's output";
}

TEST(FontWidthTable, GeneratorReproducesTheCheckedInTable)
{
    const std::string python = python_with_fonttools();
    if (python.empty())
        GTEST_SKIP() << "no python3 with fontTools (Debian package python3-fonttools)";
    if (!have_font())
        GTEST_SKIP() << font_file << " is missing (Debian package fonts-liberation2)";
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    for (const char *input :
         {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
          "/usr/share/fonts/truetype/noto/NotoSansEthiopic-Regular.ttf",
          "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
          "/usr/share/unicode/ArabicShaping.txt", "/usr/share/unicode/emoji/emoji-data.txt"})
        if (!file_exists(input))
            GTEST_SKIP() << input
                         << " is missing (Debian packages fonts-noto-core, "
                            "fonts-noto-color-emoji, unicode-data)";

    // The regular and bold table, and what the italic face changes.
    for (const char *name : {"font_widths", "italic_widths"}) {
        const std::string header =
            std::string(name) == "font_widths" ? "src/font_widths.h" : "src/font_widths_italic.h";
        SCOPED_TRACE(header);
        int status = 0;
        const std::string generated =
            command_output(python + " '" SOURCE_DIR "/tools/" + name + ".py'", &status);
        ASSERT_EQ(status, 0);
        expect_same_lines(generated, read_file(SOURCE_DIR "/" + header), header);
    }
}

/* ------------------------------------------ every code point of the fonts */

// A line of tests/font_advances.py: what the fonts say of one code point.
struct font_say {
    char32_t code;
    std::string category;
    long long liberation;          // -1 where Liberation Sans lacks it
    long long emoji;               // -1 where Noto Color Emoji lacks it
    bool presentation;             // it is drawn as an emoji by default
    std::vector<long long> noto;   // the Noto faces' advances
};

std::vector<font_say> read_advances(const std::string &text)
{
    std::vector<font_say> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string code, cat, lib, emoji, noto;
        in >> code >> cat >> lib >> emoji >> noto;
        font_say f{static_cast<char32_t>(std::stoul(code, nullptr, 16)),
                   cat,
                   lib == "-" ? -1 : std::stoll(lib),
                   emoji[0] == '-' ? -1 : std::stoll(emoji),
                   emoji.back() == '*',
                   {}};
        if (noto != "-") {
            std::istringstream list(noto);
            for (std::string v; std::getline(list, v, ',');)
                f.noto.push_back(std::stoll(v));
        }
        out.push_back(f);
    }
    return out;
}

// Every code point that Liberation Sans, Noto Color Emoji or a Noto face
// has, read from the fonts with fontTools, in the Regular faces and in the
// Bold ones (Liberation Sans Bold, each Noto face's Bold where it has one): the tool counts a mark drawn on
// its base (Mn, Me) and a format character (Cf) 0, Liberation's advance
// where it has the character, the emoji font's for an emoji (and for what
// the text faces the tool takes lack), and else the advance of a Noto face
// that has it. A character whose width a shaper makes may stray from every
// face's advance: a spacing mark (Mc, what it adds after its letter) by up
// to an em more, a joining letter alone or a letter of a kerned script to
// half or twice it; a historic script's characters count a full em.
TEST(FontWidthTable, EveryCodePointOfTheFonts)
{
    const std::string python = python_with_fonttools();
    if (python.empty())
        GTEST_SKIP() << "no python3 with fontTools (Debian package python3-fonttools)";
    for (const char *input : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                              "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                              "/usr/share/unicode/emoji/emoji-data.txt"})
        if (!have_font() || !file_exists(input))
            GTEST_SKIP() << input
                         << " is missing (Debian packages fonts-liberation2, "
                            "fonts-noto-core, fonts-noto-color-emoji, unicode-data)";
    // Each face: the Regular fonts, and their Bold.
    for (const bool bold : {false, true}) {
        const std::string weight = bold ? "Bold" : "Regular";
        SCOPED_TRACE(weight);
        int status = 0;
        const std::vector<font_say> fonts = read_advances(
            command_output(python + " '" SOURCE_DIR "/tests/font_advances.py' " + weight, &status));
        ASSERT_EQ(status, 0);
        ASSERT_GT(fonts.size(), 30000u);
        long long own = 0, shaped = 0, full_em = 0;
        for (const font_say &f : fonts) {
            const long long w = char_width(f.code, {bold, false});
            char ref[16];
            std::snprintf(ref, sizeof ref, "U+%04X ", static_cast<unsigned>(f.code));
            if (f.category == "Cn" || f.category == "Co")
                continue;   // newer than Python's Unicode, or for private use
            if (f.category == "Mn" || f.category == "Me" || f.category == "Cf") {
                EXPECT_EQ(w, 0) << ref << f.category;
                continue;
            }
            if (f.liberation >= 0) {
                EXPECT_EQ(w, f.liberation) << ref << "Liberation Sans";
                continue;
            }
            if (f.emoji >= 0 && (f.presentation || f.noto.empty() || w == f.emoji)) {
                EXPECT_EQ(w, f.emoji) << ref << "Noto Color Emoji";
                continue;
            }
            const bool face = std::any_of(f.noto.begin(), f.noto.end(),
                                          [&](long long a) { return std::llabs(a - w) <= 1; });
            const bool near = std::any_of(f.noto.begin(), f.noto.end(), [&](long long a) {
                return f.category == "Mc" ? w <= a + 2048 : 2 * w >= a && w <= 2 * a;
            });
            own += face;
            full_em += !face && w == 2048;
            shaped += !face && w != 2048;
            EXPECT_TRUE(face || w == 2048 || near) << ref << f.category << " " << w;
        }
        std::printf("%s: from a face's advance: %lld, as shaped: %lld, a full em: %lld\n",
                    weight.c_str(), own, shaped, full_em);
    }
}

}   // namespace
