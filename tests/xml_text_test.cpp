// xml_text_test.cpp - is_xml_text: which field texts may stand unescaped in
// the receipt. A table of cases for each rule, and a cross-check against
// xmllint on random fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "receipt.h"
#include "run_tool.h"
#include "text_bytes.h"

namespace {

bool xml_text(const std::string &s)
{
    return is_xml_text(s.data(), s.size());
}

struct text_case {
    std::string text;
    bool valid;
};

void check_table(const std::vector<text_case> &cases)
{
    for (const text_case &c : cases)
        EXPECT_EQ(xml_text(c.text), c.valid) << "\"" << shown(c.text) << "\"";
}

/* ------------------------------------------------------------- the rules */

TEST(XmlText, PlainTextAndMarkup)
{
    check_table({
        {"", true},
        {"Fish and Chips 4.50", true},
        {"> \" ' = / ? ! # ; [ ] } { ~", true},
        {"<", false},
        {"Tax <incl.>", false},
        {"a<", false},
        {"]]>", false},
        {"a]]>b", false},
        {"]]]>", false},
        {"]]", true},
        {"]", true},
        {"a]]", true},
        {"]] >", true},
        {"] ]>", true},
        {"]>", true},
        {"]]&gt;", true},
    });
}

TEST(XmlText, EntitiesAndCharacterReferences)
{
    check_table({
        // The five predefined entities, and nothing else by name.
        {"&amp;", true},
        {"&lt;", true},
        {"&gt;", true},
        {"&quot;", true},
        {"&apos;", true},
        {"Fish &amp; Chips &lt;1&gt; &quot;q&quot; &apos;a&apos;", true},
        {"&nbsp;", false},
        {"&copy;", false},
        {"&AMP;", false},
        {"&am;", false},
        {"&ampx;", false},
        {"&", false},
        {"Fish & Chips", false},
        {"&amp", false},
        {"&amp x;", false},
        {"&&amp;", false},
        {"&;", false},
        // Decimal references.
        {"&#65;", true},
        {"&#169;", true},
        {"&#0000065;", true},
        {"&#9;&#10;&#13;&#32;", true},
        {"&#1114111;", true},   // U+10FFFF
        {"&#0;", false},
        {"&#8;", false},
        {"&#31;", false},
        {"&#55296;", false},     // U+D800
        {"&#65534;", false},     // U+FFFE
        {"&#1114112;", false},   // U+110000
        {"&#;", false},
        {"&#", false},
        {"&#65", false},
        {"&#6a;", false},
        {"&# 65;", false},
        // Hexadecimal references: a small x, digits in either case.
        {"&#x41;", true},
        {"&#xa9;&#xA9;&#xaBc;", true},
        {"&#x1F600;", true},
        {"&#x10FFFF;", true},
        {"&#xD7FF;&#xE000;&#xFFFD;&#x10000;", true},
        {"&#x7F;&#x80;&#x9F;", true},
        {"&#x0;", false},
        {"&#xD800;", false},
        {"&#xDFFF;", false},
        {"&#xFFFE;", false},
        {"&#xFFFF;", false},
        {"&#x110000;", false},
        {"&#X41;", false},
        {"&#x;", false},
        {"&#x", false},
        {"&#x41", false},
        {"&#xG;", false},
        // Numbers far past the last code point, also ones that wrap a
        // 64-bit number round to an allowed character (2^64 + 65).
        {"&#99999999999999999999999999999999;", false},
        {"&#18446744073709551681;", false},
        {"&#x10000000000000041;", false},
        {"&#xFFFFFFFFFFFFFFFFFFFFFFFF;", false},
        {"&#00000000000000000000000000000065;", true},
        {"&#x00000000000000000000000000000041;", true},
    });
}

TEST(XmlText, Utf8)
{
    check_table({
        {"Caf\xC3\xA9", true},                // 2 bytes
        {"\xE2\x82\xAC 5", true},             // 3 bytes
        {"\xF0\x9F\x98\x80", true},           // 4 bytes
        {"\xC2\x80\xC2\x85\xC2\x9F", true},   // the C1 range
        {"\xE0\xA0\x80", true},               // U+0800
        {"\xED\x9F\xBF\xEE\x80\x80", true},   // U+D7FF, U+E000
        {"\xEF\xBF\xBD", true},               // U+FFFD
        {"\xEF\xBB\xBF", true},               // U+FEFF
        {"a\xEF\xBB\xBF"
         "b",
         true},
        {"\xF0\x90\x80\x80", true},   // U+10000
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"Caf\xE9", false},           // Latin-1
        {"\xE9", false},
        {"\x80", false},   // a lone continuation byte
        {"\xBF", false},
        {"\xC3\x28", false},   // no continuation
        {"\xC0\xAF", false},   // overlong '/'
        {"\xC1\xBF", false},
        {"\xE0\x80\xAF", false},
        {"\xE0\x9F\xBF", false},
        {"\xF0\x80\x80\xAF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xED\xA0\x80", false},   // surrogates
        {"\xED\xBF\xBF", false},
        {"\xEF\xBF\xBE", false},   // U+FFFE, U+FFFF
        {"\xEF\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},   // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFE", false},
        {"\xFF\xFE"
         "a",
         false},   // UTF-16's byte order mark
        // A byte that is no continuation byte, below their range (41, an
        // ASCII 'A') or above it (C0, never in UTF-8), at every continuation
        // place of C3 A9, E2 82 AC and F0 9F 98 80.
        {"\xC3\x41", false},
        {"\xC3\xC0", false},
        {"\xE2\x41\xAC", false},
        {"\xE2\x82\x41", false},
        {"\xE2\xC0\xAC", false},
        {"\xE2\x82\xC0", false},
        {"\xF0\x41\x98\x80", false},
        {"\xF0\x9F\x41\x80", false},
        {"\xF0\x9F\x98\x41", false},
        {"\xF0\xC0\x98\x80", false},
        {"\xF0\x9F\xC0\x80", false},
        {"\xF0\x9F\x98\xC0", false},
        // Cut off at the end.
        {"\xC3", false},
        {"a\xC3", false},
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"\xF0\x9F", false},
        {"\xF0", false},
    });
}

TEST(XmlText, ControlCharacters)
{
    check_table({
        {"a\tb", true},
        {"a\rb", true},
        {"a\nb", true},
        {"a\x7F"
         "b",
         true},
        {std::string("a\0b", 3), false},
        {"\x01", false},
        {"a\x08", false},
        {"\x0B", false},
        {"\x0C", false},
        {"\x0E", false},
        {"\x1B[1m", false},
        {"\x1F", false},
    });
}

// Only the n bytes given are looked at: what follows them can neither spoil
// nor complete the text.
TEST(XmlText, LooksAtExactlyTheBytesGiven)
{
    EXPECT_TRUE(is_xml_text("ab<", 2));
    EXPECT_TRUE(is_xml_text("]]>", 2));
    EXPECT_TRUE(is_xml_text("\x01", 0));
    EXPECT_FALSE(is_xml_text("&amp;", 4));
    EXPECT_FALSE(is_xml_text("&#65;", 4));
    EXPECT_FALSE(is_xml_text("\xC3\xA9", 1));
    EXPECT_FALSE(is_xml_text("\xF0\x9F\x98\x80", 3));
    EXPECT_FALSE(is_xml_text("a\0", 2));
}

// A bad byte is found wherever it stands in a field of any length, and a
// good one that is not plain ASCII passes wherever it stands.
TEST(XmlText, EveryPositionOfFieldsUpToFortyBytes)
{
    for (std::size_t n = 1; n <= 40; ++n) {
        const std::string plain(n, 'a');
        EXPECT_TRUE(xml_text(plain)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const char *bad : {"<", "&", "\x01", "\xE9"}) {
                std::string t = plain;
                t[at] = bad[0];
                EXPECT_FALSE(xml_text(t)) << "byte " << shown(bad) << " at " << at << " of " << n;
            }
            std::string good = plain;
            good[at] = '\t';
            EXPECT_TRUE(xml_text(good)) << "TAB at " << at << " of " << n;
            good = plain.substr(0, at) + "\xC3\xA9" + plain.substr(at + 1);
            EXPECT_TRUE(xml_text(good)) << "C3 A9 at " << at << " of " << n;
        }
    }
}

// Every single byte: printable ASCII but '&' and '<' and the three allowed
// controls are text on their own, and no other byte is.
TEST(XmlText, EverySingleByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::string s(1, static_cast<char>(b));
        const bool expected =
            b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b <= 0x7F && b != '&' && b != '<');
        EXPECT_EQ(xml_text(s), expected) << "byte " << b;
    }
}

/* ------------------------------------------------------------- escaping */

std::string escaped(const std::string &s)
{
    std::string out(5 * s.size(), '\0');
    out.resize(escape_text(s.data(), s.size(), out.data()));
    return out;
}

struct escape_case {
    std::string text;
    std::string written;
};

// What can never be a reference or markup is escaped; everything else is
// written as it stands.
TEST(Escape, WhatCanNeverBeMarkupOrAReference)
{
    const std::vector<escape_case> cases = {
        // A bare '&' anywhere.
        {"&", "&amp;"},
        {"&Fish", "&amp;Fish"},
        {"Fish &", "Fish &amp;"},
        {"Fish & Chips", "Fish &amp; Chips"},
        {"&1", "&amp;1"},
        {"R&D", "R&amp;D"},
        {"&;", "&amp;;"},
        {"&#;", "&amp;#;"},
        {"&#x;", "&amp;#x;"},
        {"&#12", "&amp;#12"},
        {"&#xG;", "&amp;#xG;"},
        {"&#X41;", "&amp;#X41;"},
        {"&amp", "&amp;amp"},
        {"&&amp;", "&amp;&amp;"},
        {"a && b", "a &amp;&amp; b"},
        {"&a b;", "&amp;a b;"},
        // References as a parser reads them stay, known or not, but for
        // HTML's names (numbers from Python's html.entities.html5): each is
        // written as the decimal reference of its character, or of each of
        // its two. XML's own five stay; a name HTML does not know stays.
        {"&amp;", "&amp;"},
        {"&#169;", "&#169;"},
        {"&#xA9;", "&#xA9;"},
        {"&nbsp;", "&#160;"},
        {"4&nbsp;EUR &euro;", "4&#160;EUR &#8364;"},
        {"Caf&eacute;", "Caf&#233;"},
        {"&AMP;&Tab;&lt;", "&#38;&#9;&lt;"},
        {"&nGt;", "&#8811;&#8402;"},
        {"&NotNestedGreaterGreater;", "&#10914;&#824;"},
        {"&CounterClockwiseContourIntegral;", "&#8755;"},
        {"&nbps;", "&nbps;"},
        {"&Nbsp;", "&Nbsp;"},
        {"&nbsp", "&amp;nbsp"},
        {"<!-- &nbsp; -->", "<!-- &nbsp; -->"},
        {"&#0;", "&#0;"},
        {"&a.b-c_d:1;", "&a.b-c_d:1;"},
        {"&_x;", "&_x;"},
        {"&:x;", "&:x;"},
        {"&\xC3\xA9t\xC3\xA9;", "&\xC3\xA9t\xC3\xA9;"},
        {"&1a;", "&amp;1a;"},
        {"&.a;", "&amp;.a;"},
        // A '<' that cannot begin markup.
        {"<", "&lt;"},
        {"a <", "a &lt;"},
        {"a < b", "a &lt; b"},
        {"<5", "&lt;5"},
        {"<=", "&lt;="},
        {"<<", "&lt;&lt;"},
        {"<-", "&lt;-"},
        {"<.", "&lt;."},
        {"<\t", "&lt;\t"},
        // One that may stays.
        {"<b>", "<b>"},
        {"Tax <incl.>", "Tax <incl.>"},
        {"</b>", "</b>"},
        {"<_x", "<_x"},
        {"<:x", "<:x"},
        {"<\xC3\xA9", "<\xC3\xA9"},
        {"<<b>", "&lt;<b>"},
        // The '>' of "]]>", and no other.
        {"]]>", "]]&gt;"},
        {"a]]>b", "a]]&gt;b"},
        {"]]]>", "]]]&gt;"},
        {"]] >", "]] >"},
        {"] ]>", "] ]>"},
        {">", ">"},
        {"]>", "]>"},
        // From "<!" or "<?" on, nothing.
        {"<!-- & -->", "<!-- & -->"},
        {"a & <!-- & < ]]> -->", "a &amp; <!-- & < ]]> -->"},
        {"<![CDATA[ & < ]]>", "<![CDATA[ & < ]]>"},
        {"<?pi & ?>", "<?pi & ?>"},
        {"<! &", "<! &"},
        // Other bytes as they are.
        {"", ""},
        {"Caf\xE9 \x01 \xFF", "Caf\xE9 \x01 \xFF"},
        {std::string("a\0&", 3), std::string("a\0&amp;", 7)},
    };
    for (const escape_case &c : cases)
        EXPECT_EQ(escaped(c.text), c.written) << "\"" << shown(c.text) << "\"";
}

// The worst case: a whole read of bare '&' grows five times.
TEST(Escape, AReadOfAmpersandsGrowsFiveTimes)
{
    const std::string amps(999, '&');
    std::string expected;
    for (int i = 0; i < 999; ++i)
        expected += "&amp;";
    EXPECT_EQ(escaped(amps), expected);
}

// Text is "not UTF-8" when a byte begins no well-formed sequence, and "not
// valid XML" for the rest; the first wins wherever it stands.
TEST(TextCheck, NotUtf8BeforeNotValidXml)
{
    const struct {
        std::string text;
        text_fault fault;
    } cases[] = {
        {"Fish &amp; Chips", text_fault::none},
        {"Caf\xC3\xA9", text_fault::none},
        {"Caf\xE9", text_fault::not_utf8},                 // Latin-1
        {"\x93quoted\x94 \x80 5", text_fault::not_utf8},   // Windows-1252
        {"\xC0\xAF", text_fault::not_utf8},                // overlong
        {"\xED\xA0\x80", text_fault::not_utf8},            // a surrogate
        {"\xF4\x90\x80\x80", text_fault::not_utf8},        // above U+10FFFF
        {"\xE2\x82", text_fault::not_utf8},                // cut off
        {"\xEF\xBF\xBE", text_fault::not_xml},             // U+FFFE
        {"\xEF\xBF\xBF", text_fault::not_xml},             // U+FFFF
        {"a\x01", text_fault::not_xml},
        {std::string("a\0", 2), text_fault::not_xml},
        {"<b>", text_fault::not_xml},
        {"&nbsp;", text_fault::not_xml},
        {"&#0;", text_fault::not_xml},
        {"&", text_fault::not_xml},
        {"]]>", text_fault::not_xml},
        {"<b> \xE9", text_fault::not_utf8},
        {"\xE9 <b>", text_fault::not_utf8},
        {"&nbsp; \xF8", text_fault::not_utf8},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_check(c.text.data(), c.text.size()), c.fault) << shown(c.text);
}

/* ---------------------------------------------------- held to xmllint */

bool have_xmllint()
{
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// Pieces that random fields are built from: valid and broken references,
// markup, UTF-8 and what is not UTF-8, controls, and pieces that only make
// a reference or a character together with their neighbours.
const std::vector<std::string> atoms = {
    "&",
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&apos;",
    "&amp",
    "&nbsp;",
    "&nGt;",
    "&AMP;",
    "&nbps;",
    "&#0;",
    "&#9;",
    "&#65;",
    "&#x41;",
    "&#X41;",
    "&#x10FFFF;",
    "&#x110000;",
    "&#xD800;",
    "&#xFFFE;",
    "&#18446744073709551681;",
    "&#x;",
    "&#;",
    "&#",
    "&#x",
    "#",
    "x",
    ";",
    "1",
    "F",
    "amp",
    "<",
    ">",
    "]",
    "]]>",
    "]]",
    "\xE9",
    "\xC3\xA9",
    "\xC3",
    "\xA9",
    "\xC0\xAF",
    "\xE0\x80\xAF",
    "\xED\xA0\x80",
    "\xED\x9F\xBF",
    "\xEF\xBF\xBE",
    "\xEF\xBF\xBF",
    "\xEF\xBF\xBD",
    "\xEF\xBB\xBF",
    "\xF0\x9F\x98\x80",
    "\xF0\x9F",
    "\x98\x80",
    "\xF4\x90\x80\x80",
    "\xC2\x80",
    "\x01",
    "\x1F",
    "\x7F",
    "\t",
    "\r",
    " ",
    "Fish",
    "Chips",
    "Tax",
    "4.50",
    "< ",
    "<1",
    "<=",
    "R&D",
    "&;",
    "<!",
    "<?",
    "<b",
};

// A random field of one to five atoms; several plain words make valid
// fields common enough.
std::string random_field(std::mt19937 &gen)
{
    std::string f;
    const int n = 1 + static_cast<int>(gen() % 5);
    for (int i = 0; i < n; ++i) {
        if (gen() % 3 == 0)
            f += "word ";
        else
            f += atoms[gen() % atoms.size()];
    }
    return f;
}

// Each field, and the same field escaped, goes into a document of its own,
// one element holding it as text, named field<N>.xml. One xmllint run reads a batch of them and names
// every document it rejects at the start of an error line.
TEST(XmlTextCrossCheck, AgreesWithXmllintOnRandomFields)
{
    if (!have_xmllint())
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    std::mt19937 gen(20261211);
    constexpr int field_count = 6000;
    constexpr int batch = 500;
    std::vector<std::string> fields;
    for (int i = 0; i < field_count / 2; ++i)
        fields.push_back(random_field(gen));
    // And each as the receipt holds it, escaped: text that was XML text
    // already stays the same.
    for (int i = 0; i < field_count / 2; ++i) {
        fields.push_back(escaped(fields[i]));
        if (xml_text(fields[i])) {
            EXPECT_EQ(fields.back(), fields[i]) << shown(fields[i]);
        }
    }

    scratch_dir d;
    int valid = 0;
    for (int start = 0; start < field_count; start += batch) {
        std::string names;
        for (int i = start; i < start + batch; ++i) {
            const std::string name = "field" + std::to_string(i) + ".xml";
            write_file(d / name,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>" + fields[i] + "</t>\n");
            names += " " + name;
        }
        const std::string cmd = "cd '" + d.path + "' && xmllint --noout" + names + " 2> errors.txt";
        const int rc = std::system(cmd.c_str());
        ASSERT_NE(rc, -1);
        std::set<int> rejected;
        std::istringstream errors(read_file(d / "errors.txt"));
        for (std::string line; std::getline(errors, line);) {
            int number = -1;
            int line_no = 0;
            char kind[16] = "";
            // "field12.xml:1: parser error : ..."
            if (std::sscanf(line.c_str(), "field%d.xml:%d: %15s", &number, &line_no, kind) == 3 &&
                line.find(" error : ") != std::string::npos)
                rejected.insert(number);
        }
        for (int i = start; i < start + batch; ++i) {
            const bool by_xmllint = rejected.count(i) == 0;
            EXPECT_EQ(xml_text(fields[i]), by_xmllint)
                << "field " << i << ": \"" << shown(fields[i]) << "\"";
            valid += by_xmllint;
        }
    }
    // Both answers must be common, or the check proves little.
    EXPECT_GT(valid, field_count / 10);
    EXPECT_LT(valid, field_count - field_count / 10);
}

}   // namespace
