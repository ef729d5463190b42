// emphasis_test.cpp - the built gen_xml, end to end: bold, italic,
// underlined and struck-through text. HTML's emphasis is written as the
// SVG tspan that draws it and SVG's own tspan emphasis as it stands, with
// no warning, and the receipt loads (xmllint); what is not emphasis keeps
// its warning; bold and italic rows are measured in their own faces, and
// "too wide" counts the characters that print, not the tags.
//
// The written texts are the list of what is written for what, worked by
// hand. Widths from Liberation Sans 2 (fontTools, 2048 units per em):
// m 1706 regular, 1821 bold; Cyrillic zhe (U+0436) 1370 regular, 1409
// italic. A left text of W units fits when W * 30 <= 576 * 2048, so
// W <= 39321.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"
#include "shell_command.h"
#include "warnings.h"

namespace {

const std::string bold = "<tspan font-weight=\"bold\">";
const std::string italic = "<tspan font-style=\"italic\">";
const std::string underline = "<tspan text-decoration=\"underline\">";
const std::string through = "<tspan text-decoration=\"line-through\">";
const std::string end = "</tspan>";

// The texts of the receipt's text elements, in order, as written.
std::vector<std::string> written_texts(const std::string &receipt)
{
    std::vector<std::string> texts;
    for (std::size_t at = receipt.find("\t<text id=\""); at != std::string::npos;
         at = receipt.find("\t<text id=\"", at + 1)) {
        const std::size_t start = receipt.find('>', at) + 1;
        texts.push_back(receipt.substr(start, receipt.find("</text>\n", start) - start));
    }
    return texts;
}

// Run the tool on a layout of one line, in d: it always writes the receipt.
tool_result run_line(const scratch_dir &d, const std::string &line)
{
    write_file(d / "l.txt", line + "\n");
    const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
    EXPECT_EQ(r.status, 0);
    return r;
}

std::string rep(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(Emphasis, WrittenAsTheSvgThatDrawsItWithNoWarning)
{
    struct written_case {
        std::string layout;    // a column's text
        std::string written;   // as the receipt holds it
    };
    const std::vector<written_case> cases = {
        // each of HTML's elements
        {"<b>Total</b>", bold + "Total" + end},
        {"<strong>Total</strong>", bold + "Total" + end},
        {"<i>Total</i>", italic + "Total" + end},
        {"<em>Total</em>", italic + "Total" + end},
        {"<u>Total</u>", underline + "Total" + end},
        {"<ins>Total</ins>", underline + "Total" + end},
        {"<s>Total</s>", through + "Total" + end},
        {"<strike>Total</strike>", through + "Total" + end},
        {"<del>Total</del>", through + "Total" + end},
        // in any letter case, with blanks before '>', empty
        {"<B>Total</B>", bold + "Total" + end},
        {"<Strong>Total</sTRONG >", bold + "Total" + end},
        {"Sale<b></b>!", "Sale" + bold + end + "!"},
        // mixed with text, nested as written
        {"<b>Sale</b> today", bold + "Sale" + end + " today"},
        {"Pay <b><i>now</i>, not later</b>.",
         "Pay " + bold + italic + "now" + end + ", not later" + end + "."},
        {"<u>Total</u>: <s>12.00</s> <b>9.99</b>",
         underline + "Total" + end + ": " + through + "12.00" + end + " " + bold + "9.99" + end},
        {"<del><ins><em><strong>x</strong></em></ins></del>",
         through + underline + italic + bold + "x" + end + end + end + end},
        // with references: XML's, numbers, HTML's names as numbers, and a
        // bare '&' and '<' escaped as everywhere
        {"<b>Caf&eacute; &amp; bar</b>", bold + "Caf&#233; &amp; bar" + end},
        {"<i>5&#8364;&nbsp;off</i>", italic + "5&#8364;&#160;off" + end},
        {"<b>R&D < 5</b>", bold + "R&amp;D &lt; 5" + end},
        // SVG's own, as they stand
        {"<tspan font-weight=\"bold\">Total</tspan>", bold + "Total" + end},
        {"<tspan font-weight='600' font-style=\"italic\" text-decoration='line-through'>x</tspan>",
         "<tspan font-weight='600' font-style=\"italic\" text-decoration='line-through'>x</tspan>"},
        {"<tspan font-weight=\"900\">a</tspan><tspan font-weight=\"100\">b</tspan>",
         "<tspan font-weight=\"900\">a</tspan><tspan font-weight=\"100\">b</tspan>"},
        {"<b>Sale <tspan font-weight=\"normal\">now</tspan></b>",
         bold + "Sale <tspan font-weight=\"normal\">now</tspan>" + end},
        {"<u>a<tspan text-decoration = \"none\" >b</tspan ></u>",
         underline + "a<tspan text-decoration = \"none\" >b</tspan >" + end},
        {"<tspan font-style=\"normal\">x</tspan> <tspan>y</tspan>",
         "<tspan font-style=\"normal\">x</tspan> <tspan>y</tspan>"},
    };
    std::string layout;
    for (const written_case &c : cases)
        layout += c.layout + "\n";
    // in each column, and a field name beside emphasis stays a field
    layout += "<b>Sum</b>\t<i>of</i>\t<u>all</u>\n<b>Paid</b>\t\tcharge_value\n";
    scratch_dir d;
    write_file(d / "l.txt", layout);
    const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string receipt = read_file(d / "r.svg");
    const std::vector<std::string> texts = written_texts(receipt);
    ASSERT_EQ(texts.size(), cases.size() + 5);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(texts[i], cases[i].written) << cases[i].layout;
    const std::size_t k = cases.size();
    EXPECT_EQ(texts[k], bold + "Sum" + end);
    EXPECT_EQ(texts[k + 1], italic + "of" + end);
    EXPECT_EQ(texts[k + 2], underline + "all" + end);
    EXPECT_NE(receipt.find("x=\"575\" y=\"" + std::to_string(30 * (k + 2)) +
                           "\" text-anchor=\"end\" font-size=\"30px\">charge_value</text>"),
              std::string::npos);
    std::string number = std::to_string(k + 5);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    EXPECT_NE(receipt.find("<text id=\"tag" + number + "\""), std::string::npos) << number;
    std::string output;
    if (have_command("xmllint")) {
        EXPECT_EQ(run_command("xmllint --noout " + shell_word(d / "r.svg"), output), 0) << output;
        EXPECT_EQ(output, "");
    }
    // no warning, so --strict passes the run
    const tool_result strict = run_tool({"--strict", "s.svg", "l.txt"}, d.path);
    EXPECT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(read_file(d / "s.svg"), receipt);
}

// What is not emphasis keeps its warning, and a receipt that did not load
// still does not: an unclosed tag, tags nested otherwise than written (in
// HTML's names), attributes, emphasis inside a comment or CDATA section
// (which are not text), a field name in bold (no longer a field).
TEST(Emphasis, WhatIsNotEmphasisKeepsItsWarning)
{
    struct kept_case {
        std::string layout;
        std::string first_line;   // the first warning
        bool loads;
    };
    const std::string not_xml = "Warn line 1 not valid XML!\n";
    const std::vector<kept_case> cases = {
        {"<b>Total", not_xml, false},
        {"<b><i>Total</b></i>", not_xml, false},
        {"<b><big>Total</b></big>", not_xml, false},
        {"<b class=\"x\">Total</b>", not_xml, true},
        {"<b/>Total", not_xml, true},
        {"<tspan font-weight=\"heavy\">Total</tspan>", not_xml, true},
        {"<tspan fill=\"red\">Total</tspan>", not_xml, true},
        {"<tspan font-weight=\"bold\" font-weight=\"bold\">Total</tspan>", not_xml, false},
        {"<!-- <b>x</b> -->Total", not_xml, true},
        {"<![CDATA[<b>x</b>]]>", not_xml, true},
        {"<b>charge_value</b>", "Warn line 1 not a field name!\n", true},
    };
    for (const kept_case &c : cases) {
        SCOPED_TRACE(c.layout);
        scratch_dir d;
        const tool_result r = run_line(d, c.layout);
        EXPECT_EQ(r.err.substr(0, c.first_line.size()), c.first_line) << r.err;
        EXPECT_EQ(r.err.find("will not load") == std::string::npos, c.loads) << r.err;
        std::string output;
        if (have_command("xmllint")) {
            EXPECT_EQ(run_command("xmllint --noout " + shell_word(d / "r.svg"), output) == 0,
                      c.loads)
                << output;
        }
    }
}

// Bold and italic rows measured in their own faces; markup takes no room,
// and the characters to take off are those that print.
TEST(Emphasis, MeasuredAsPrinted)
{
    const std::string m = "m";
    const std::string zhe = "\xD0\xB6";
    // `quoted` with its quotes
    const auto off = [](const std::string &quoted, int units, int chars) {
        return "Warn line 1 too wide!\nl.txt:1:1: " + quoted +
               " runs off the right edge of the paper (" + std::to_string(units) +
               " units): take " + std::to_string(chars) +
               (chars == 1 ? " character" : " characters") +
               " off its end, or split it over two rows\n";
    };
    struct width_case {
        const char *name;
        std::string layout, err;
    };
    const std::vector<width_case> cases = {
        // 22 * 1706 = 37532 fits; 22 * 1821 = 40062 does not, by
        // (2 * 40062 * 30 - 1152 * 2048) / 4096 = 10.8, so 11 units; 21 * 1821 = 38241 fits
        {"22 m regular", rep(m, 22), ""},
        {"22 m bold", "<b>" + rep(m, 22) + "</b>", off("\"<b>" + rep(m, 22) + "</b>\"", 11, 1)},
        {"22 m of weight 500", "<tspan font-weight=\"500\">" + rep(m, 22) + "</tspan>", ""},
        {"22 m of weight 600", "<tspan font-weight=\"600\">" + rep(m, 22) + "</tspan>",
         // quoted as far as the first 40 characters
         off("\"<tspan font-weight=\"600\">" + rep(m, 15) + "\"...", 11, 1)},
        // 25 * 1821 = 45525: 4 of the m to take off, the tags kept
        // ((2 * 45525 * 30 - 1152 * 2048) / 4096 = 90.8)
        {"25 m bold", "<b>" + rep(m, 25) + "</b>", off("\"<b>" + rep(m, 25) + "</b>\"", 91, 4)},
        {"bold then regular", "<b>" + rep(m, 20) + "</b>" + rep(m, 3),
         // 20 * 1821 + 3 * 1706 = 41538: (2 * 41538 * 30 - 1152 * 2048) / 4096 = 32.4; the
         // regular m go first (38120 fits after 2)
         off("\"<b>" + rep(m, 20) + "</b>" + rep(m, 3) + "\"", 33, 2)},
        // 23 * 1706 = 39238 fits, tags or not: markup takes no room
        {"23 m underlined", "<u>" + rep(m, 23) + "</u>", ""},
        {"23 m struck through", "<s><s>" + rep(m, 23) + "</s></s>", ""},
        // 28 * 1370 = 38360 fits; 28 * 1409 = 39452 does not (by 7824 / 4096 = 1.9, so 2
        // units), 27 does
        {"28 zhe regular", rep(zhe, 28), ""},
        {"28 zhe italic", "<i>" + rep(zhe, 28) + "</i>",
         off("\"<i>" + rep(zhe, 28) + "</i>\"", 2, 1)},
        {"28 zhe italic, light", "<tspan font-style=\"normal\">" + rep(zhe, 28) + "</tspan>", ""},
    };
    for (const width_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        EXPECT_EQ(run_line(d, c.layout).err, c.err);
    }
}

}   // namespace
