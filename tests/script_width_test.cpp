// script_width_test.cpp - the tool's width of real receipt phrases in every
// script a shop writes, against HarfBuzz's hb-shape with the fonts a
// browser draws them in: Liberation Sans 2 (Arial's widths) where it has
// the characters, else the script's Noto face, Noto Color Emoji, Noto Sans
// (the phrases are in script_phrases.cpp). Liberation's scripts
// agree within one unit of the unkerned width (the tool does not kern);
// Chinese, Japanese and Korean take one em a character; the others, shaped
// as a browser shapes them (joined, with conjuncts, kerned), within 5 %.
// Skips itself where hb-shape or a font is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "field_text.h"
#include "run_tool.h"
#include "script_phrases.h"
#include "shell_command.h"

namespace {

const std::string liberation_dir = "/usr/share/fonts/truetype/liberation2/LiberationSans-";
const std::string liberation = liberation_dir + "Regular.ttf";
const std::string noto_dir = "/usr/share/fonts/truetype/noto/";

struct shaped_line {
    long long width;   // the advances, in 2048ths of an em
    bool complete;     // no glyph is the font's .notdef
};

// Each text of `texts` shaped by hb-shape in `font` at 2048 units per em:
// with the font's own features, or without kerning.
std::vector<shaped_line> shape(const std::vector<std::string> &texts, const std::string &font,
                               bool kern)
{
    scratch_dir d;
    std::string lines;
    for (const std::string &t : texts)
        lines += t + "\n";
    write_file(d / "texts.txt", lines);
    int status = 0;
    const std::string out =
        command_output(std::string("hb-shape --output-format=json --font-size=2048 "
                                   "--no-glyph-names --no-clusters ") +
                           (kern ? "" : "--features=-kern ") + "--text-file='" + (d / "texts.txt") +
                           "' '" + font + "'",
                       &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<shaped_line> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        shaped_line s{0, line.find("{\"g\":0,") == std::string::npos};
        for (std::size_t at = line.find("\"ax\":"); at != std::string::npos;
             at = line.find("\"ax\":", at + 1))
            s.width += std::stoll(line.substr(at + 5));
        result.push_back(s);
    }
    EXPECT_EQ(result.size(), texts.size()) << out;
    result.resize(texts.size());
    return result;
}

std::vector<std::string> words_of(const std::string &phrase)
{
    std::vector<std::string> words;
    std::istringstream in(phrase);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The number of characters of UTF-8 text s.
long long characters(const std::string &s)
{
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// How a browser draws a phrase: word by word (a space is Liberation's, 569
// units), each word in Liberation Sans where it has every character, else
// in the script's font.
// A face of the fonts, and how a layout asks for it: its Liberation Sans
// file, and the Noto faces' where they have it (Noto has no italic, and
// some scripts no Bold: a browser makes them up, at the same widths).
struct face {
    const char *name;   // "Regular", "Bold", "Italic", "BoldItalic"
    const char *noto;   // "Regular" or "Bold"
    std::string open, close;
};
const face regular{"Regular", "Regular", "", ""};

std::string noto_file(const std::string &font, const face &f)
{
    std::string file = font;
    const std::size_t at = file.find("-Regular.ttf");
    if (at != std::string::npos && std::string(f.noto) != "Regular") {
        file.replace(at, std::string("-Regular.ttf").size(), std::string("-") + f.noto + ".ttf");
        if (!file_exists(noto_dir + file))
            file = font;
    }
    return noto_dir + file;
}

std::vector<double> browser_widths(const script_phrases &s, const face &f = regular)
{
    std::vector<double> widths;
    if (s.how == measure::full_em) {
        for (const std::string &p : s.phrases) {
            const std::vector<std::string> pw = words_of(p);
            double sum = 569.0 * static_cast<double>(pw.size() - 1);
            for (const std::string &w : pw)
                sum += 2048.0 * static_cast<double>(characters(w));
            widths.push_back(sum);
        }
        return widths;
    }
    std::vector<std::string> words;
    for (const std::string &p : s.phrases)
        for (const std::string &w : words_of(p))
            words.push_back(w);
    // Each word in the first font that has all its characters: Liberation
    // Sans, then the table's fonts in order.
    const bool kern = s.how == measure::shaped;
    std::vector<shaped_line> word_width = shape(words, liberation_dir + f.name + ".ttf", kern);
    for (const std::string &font : s.fonts) {
        std::vector<std::string> others;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!word_width[i].complete)
                others.push_back(words[i]);
        const std::vector<shaped_line> in_font = shape(others, noto_file(font, f), kern);
        for (std::size_t i = 0, o = 0; i < words.size(); ++i)
            if (!word_width[i].complete && in_font[o++].complete)
                word_width[i] = in_font[o - 1];
    }
    std::size_t w = 0;
    for (const std::string &p : s.phrases) {
        const std::vector<std::string> pw = words_of(p);
        double sum = 569.0 * static_cast<double>(pw.size() - 1);
        for (std::size_t k = 0; k < pw.size(); ++k, ++w) {
            EXPECT_TRUE(word_width[w].complete) << s.script << ": no font has all of " << pw[k];
            sum += static_cast<double>(word_width[w].width);
        }
        widths.push_back(sum);
    }
    return widths;
}

std::vector<script_phrases> table()
{
    std::vector<script_phrases> t = first_phrases();
    for (script_phrases &s : added_phrases())
        t.push_back(s);
    return t;
}

// The phrases of every script (of Liberation Sans's only, with
// only_liberation) in face f, written in the layout between f.open and
// f.close, against hb-shape; the medians and the worst are printed.
void compare_phrases(const face &f, bool only_liberation, double shaped_limit = 0.05,
                     double unkerned_limit = 0)
{
    const std::vector<script_phrases> phrases = table();
    for (const script_phrases &s : phrases)
        for (const std::string &font : s.fonts)
            if (!file_exists(liberation_dir + f.name + ".ttf") || !file_exists(noto_dir + font))
                GTEST_SKIP() << "a font is missing (Debian packages fonts-liberation2, "
                                "fonts-noto-core, fonts-noto-color-emoji)";
    std::printf("%-22s %8s %8s   (tool / shaped - 1, per cent; %s)\n", "script", "median", "worst",
                f.name);
    for (const script_phrases &s : phrases) {
        if (only_liberation && s.how != measure::unkerned)
            continue;
        const std::vector<double> expected = browser_widths(s, f);
        std::vector<double> off;
        for (std::size_t i = 0; i < s.phrases.size(); ++i) {
            const std::string p = f.open + s.phrases[i] + f.close;
            const double tool = static_cast<double>(text_width(p.data(), p.size()));
            const double limit = s.how == measure::shaped ? shaped_limit * expected[i]
                                 : unkerned_limit > 0     ? unkerned_limit * expected[i]
                                                          : 1.0;
            EXPECT_LE(std::fabs(tool - expected[i]), limit)
                << s.script << " \"" << p << "\": the tool " << tool << ", shaped " << expected[i];
            off.push_back(100.0 * (tool / expected[i] - 1.0));
        }
        std::vector<double> by_size = off;
        std::sort(by_size.begin(), by_size.end(),
                  [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        std::sort(off.begin(), off.end());
        const double median = off.size() % 2 == 1
                                  ? off[off.size() / 2]
                                  : (off[off.size() / 2 - 1] + off[off.size() / 2]) / 2;
        std::printf("%-22s %+7.1f%% %+7.1f%%\n", s.script, median, by_size.back());
    }
}

TEST(ScriptWidth, RealPhrasesAsTheyAreShaped)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    compare_phrases(regular, false);
}

// Bold text, as SVG's tspan writes it (and the tool writes HTML's <b>), in
// the bold faces: Liberation Sans Bold, each script's Noto Sans Bold (its
// Regular where it has none: a browser makes it bold at the same
// advances), within the margins of regular text.
TEST(ScriptWidth, BoldPhrasesInTheBoldFaces)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    compare_phrases({"Bold", "Bold", "<tspan font-weight=\"bold\">", "</tspan>"}, false);
}

// Italic text in Liberation Sans Italic, whose widths differ from the
// Regular face's for Greek, Cyrillic and some Latin letters, though not for
// ASCII, within one unit; bold italic, the italic width as much wider as
// bold makes the letter, within 3 % of Liberation Sans Bold Italic.
TEST(ScriptWidth, ItalicPhrasesInTheItalicFaces)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    compare_phrases({"Italic", "Regular", "<tspan font-style=\"italic\">", "</tspan>"}, true);
    compare_phrases({"BoldItalic", "Bold", "<tspan font-style='italic'><tspan font-weight='700'>",
                     "</tspan></tspan>"},
                    true, 0.05, 0.03);
}

// The rules a shaper follows, one context at a time, against hb-shape in
// the script's font without kerning: an Arabic letter's form beside a
// letter that joins on one side only, a tatweel, the zero-width joiner and
// non-joiner, vowel marks and spaces between letters, lam-alef alone and
// after a letter; a Devanagari virama at the end, with a non-joiner (no
// conjunct) and a joiner (a half form, no ligature), reph and rakar; the
// pairs of Mongolian letters that take forms of their own; Myanmar's
// medials with a vowel below; a virama that takes room (Balinese, Javanese).
TEST(ScriptWidth, JoiningAndConjunctsAsHarfBuzzShapesThem)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    struct context {
        const char *font;
        std::vector<std::string> texts;
    };
    const std::vector<context> cases = {
        {"NotoSansArabic",
         {"دب", "بد", "بدب", "ببب", "ـبـ", "ب\xE2\x80\x8D",
          "\xE2\x80\x8D"
          "ب",
          "ب\xE2\x80\x8C"
          "ب",
          "بَبِب", "ب ب", "لا", "بلا", "بلأ", "لَا", "ی\xE2\x80\x8Cها", "مستشفى"}},
        {"NotoSansDevanagari",
         {"क्",
          "क्\xE2\x80\x8C"
          "ष",
          "क्\xE2\x80\x8D"
          "ष",
          "क्ष", "र्क", "क्र", "स्त्र", "श्री", "पत्नी"}},
        // a vowel after a word's first letter, g and a vowel, i after e
        {"NotoSansMongolian", {"ᠮᠥ", "ᠮᠥᠩ", "ᠭᠥ", "ᠨᠡᠢ", "ᠨᠡᠢᠲᠡ"}},
        // u and uu after a medial, and after a vowel after it
        {"NotoSansMyanmar", {"ကြု", "ချူ", "မြို", "ကွု", "ကု"}},
        // a Balinese and a Javanese virama, which take room of their own
        {"NotoSansBalinese", {"ᬓ᭄ᬲ", "ᬓ᭄"}},
        {"NotoSansJavanese", {"ꦩ꧀ꦭ", "ꦩ꧀"}},
    };
    for (const context &c : cases) {
        const std::string font = noto_dir + c.font + "-Regular.ttf";
        if (!file_exists(font))
            GTEST_SKIP() << font << " is missing (Debian package fonts-noto-core)";
        const std::vector<shaped_line> shaped = shape(c.texts, font, false);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const std::string &t = c.texts[i];
            const double tool = static_cast<double>(text_width(t.data(), t.size()));
            const double hb = static_cast<double>(shaped[i].width);
            EXPECT_LE(std::fabs(tool - hb), std::max(2.0, 0.01 * hb))
                << c.font << " \"" << t << "\": the tool " << tool << ", shaped " << hb;
        }
    }
}

// The rules the phrases above never meet, one row each, grouped by rule: a
// text and what a browser draws it as, piece by piece, each piece shaped
// by hb-shape in its font without kerning (a script's marks, which a
// font of another script lacks, take no room in their own font and are
// left out of the pieces).
TEST(ScriptWidth, RulesThePhrasesNeverMeet)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    struct piece {
        std::string font, text;   // the font: a Noto Sans face's name, or "" for Liberation
    };
    struct rule_case {
        std::string text;
        std::vector<piece> drawn;
    };
    const std::string nukta = "\xE0\xA4\xBC";   // U+093C, written apart from its consonant
    const std::vector<rule_case> cases = {
        // A direction isolate (U+2066) takes no room.
        {"W\xE2\x81\xA6W", {{"", "W\xE2\x81\xA6W"}}},
        // Arabic joining: a mark of another script between two letters (a
        // Devanagari candrabindu, U+0900) lets them join; lam-alef joins
        // no letter after it.
        {"ب\xE0\xA4\x80ب", {{"NotoSansArabic", "بب"}}},
        {"لاب", {{"NotoSansArabic", "لاب"}}},
        // Conjuncts: the last consonant of a script's range (Khmer QA,
        // Myanmar A) makes one; a vowel sign is no consonant; Sinhala
        // makes one only with a zero-width joiner; a virama of one script
        // makes none with a consonant of another.
        {"ក្អ", {{"NotoSansKhmer", "ក្អ"}}},
        {"က္အ", {{"NotoSansMyanmar", "က္အ"}}},
        {"रू", {{"NotoSansDevanagari", "रू"}}},
        {"ක්ෂ", {{"NotoSansSinhala", "ක්ෂ"}}},
        {"क्ক", {{"NotoSansDevanagari", "क्"}, {"NotoSansBengali", "ক"}}},
        // A consonant with its nukta written apart is the consonant with
        // the nukta (U+095B za, U+0958 qa, Gurmukhi U+0A5B za) before a
        // virama: ja, nukta, virama, ya; ka, nukta, virama, ssa (no kssa
        // ligature), as the precomposed qa draws it; Gurmukhi ja, nukta,
        // virama, ra (za is wider than ja).
        {"ज" + nukta + "्य", {{"NotoSansDevanagari", "ज" + nukta + "्य"}}},
        {"क" + nukta + "्ष", {{"NotoSansDevanagari", "क" + nukta + "्ष"}}},
        {"\xE0\xA5\x98्ष", {{"NotoSansDevanagari", "\xE0\xA5\x98्ष"}}},
        {"ਜ\xE0\xA8\xBC੍ਰ", {{"NotoSansGurmukhi", "ਜ\xE0\xA8\xBC੍ਰ"}}},
        // Combining marks: i and a grave accent compose (U+00EC), and an
        // acute after them composes with nothing.
        {"i\xCC\x80\xCC\x81", {{"", "i\xCC\x80\xCC\x81"}}},
    };
    for (const rule_case &c : cases) {
        double hb = 0;
        for (const piece &p : c.drawn) {
            const std::string font =
                p.font.empty() ? liberation : noto_dir + p.font + "-Regular.ttf";
            if (!file_exists(font))
                GTEST_SKIP() << font
                             << " is missing (Debian packages fonts-liberation2, fonts-noto-core)";
            hb += static_cast<double>(shape({p.text}, font, false)[0].width);
        }
        const double tool = static_cast<double>(text_width(c.text.data(), c.text.size()));
        EXPECT_LE(std::fabs(tool - hb), std::max(2.0, 0.01 * hb))
            << "\"" << c.text << "\": the tool " << tool << ", shaped " << hb;
    }
}

}   // namespace
