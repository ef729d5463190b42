// loading_test.cpp - the built gen_xml, end to end: receipts that load.
// HTML's character names are written as numbers, and the receipt, parsed
// by libxml2 (xmllint), holds the characters meant; what still leaves a
// receipt no parser reads is said so, and markup is offered both fixes;
// "too wide" says how many characters to take off; the long-line warning
// names its line and its cut; a field name inside a URL, a path or an
// e-mail address is let be, and one misspelt among other text is named.
// And what README and the manual page say: the manual's long lines against
// a run, and both kept to their lengths.
//
// Expected texts come from the rules, worked by hand: the numbers of
// HTML's names from Python's html.entities.html5, the widths from
// Liberation Sans 2 (Arial's widths; fontTools, 2048 units per em): W 1933,
// i 455, e-acute 1139, the euro sign 1139, m 1706.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"
#include "shell_command.h"
#include "warnings.h"

namespace {

std::string rep(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

bool have_xmllint()
{
    return std::system("xmllint --version > /dev/null 2>&1") == 0;
}

// Whether xmllint reads the receipt at `path`.
bool loads(const std::string &path)
{
    std::string output;
    return run_command("xmllint --noout " + shell_word(path), output) == 0 && output.empty();
}

// The text of the element with id `id`, as xmllint reads it (UTF-8).
std::string text_of(const std::string &path, const std::string &id)
{
    std::string output;
    const std::string query = "string(//*[@id='" + id + "'])";
    EXPECT_EQ(run_command("xmllint --xpath " + shell_word(query) + " " + shell_word(path), output),
              0);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The text of the receipt's first element, as written: between the first
// text element's start tag and its end tag.
std::string written_text(const std::string &receipt)
{
    const std::size_t tag = receipt.find("<text id=\"text0001\"");
    if (tag == std::string::npos)
        return "<no element>";
    const std::size_t start = receipt.find('>', tag) + 1;
    return receipt.substr(start, receipt.find("</text>", start) - start);
}

/* ------------------------------------------------------------ HTML names */

struct name_case {
    const char *name;
    std::string layout;    // one line, its line feed added
    std::string written;   // the element's text in the receipt
    std::string meant;     // the characters, as xmllint reads them
    std::string err;       // standard error; "" for none
};

// HTML's names become decimal references (U+00A0 is 160, U+00E9 233,
// U+20AC 8364; &nGt; is U+226B U+20D2, 8811 and 8402; &fjlig; "fj", 102 and
// 106; &AMP; is 38); XML's five and numbers stay; a name HTML does not know
// stays, and is warned about: no parser reads that receipt.
TEST(HtmlNames, WrittenAsNumbersAndReadAsTheCharactersMeant)
{
    const std::string unknown =
        "Warn line 1 not valid XML!\n"
        "l.txt:1:5: \"&nbps;\" is not defined in a receipt, which will not load until the line "
        "is mended: write the character itself, or \"&amp;nbps;\" to print it as it stands\n";
    const std::vector<name_case> cases = {
        {"a no-break space", "4.50&nbsp;EUR", "4.50&#160;EUR",
         "4.50\xC2\xA0"
         "EUR",
         ""},
        {"a letter", "Caf&eacute; cr&egrave;me", "Caf&#233; cr&#232;me", "Caf\xC3\xA9 cr\xC3\xA8me",
         ""},
        {"the euro sign and the copyright sign", "&copy; 5 &euro;", "&#169; 5 &#8364;",
         "\xC2\xA9 5 \xE2\x82\xAC", ""},
        {"the last of U+00A0 to U+00FF, 255", "y &yuml;", "y &#255;", "y \xC3\xBF", ""},
        {"two characters", "a &nGt; b", "a &#8811;&#8402; b", "a \xE2\x89\xAB\xE2\x83\x92 b", ""},
        {"a ligature of two letters", "&fjlig;ord", "&#102;&#106;ord", "fjord", ""},
        {"HTML's capital AMP, not XML's", "R&AMP;D", "R&#38;D", "R&D", ""},
        // The two ends of HTML's list, sorted: &AElig; (U+00C6, 198) first,
        // &zwnj; (U+200C, 8204) last.
        {"the first name of the list", "&AElig;gir", "&#198;gir", "\xC3\x86gir", ""},
        {"the last name of the list", "a&zwnj;b", "a&#8204;b",
         "a\xE2\x80\x8C"
         "b",
         ""},
        {"XML's five stay", "&lt;&gt;&amp;&quot;&apos;", "&lt;&gt;&amp;&quot;&apos;", "<>&\"'", ""},
        {"numbers stay", "&#160;&#xE9;", "&#160;&#xE9;", "\xC2\xA0\xC3\xA9", ""},
        {"a name without its ; is a bare &", "&nbsp 4", "&amp;nbsp 4", "&nbsp 4", ""},
        {"a name HTML does not know", "Tea &nbps;", "Tea &nbps;", "", unknown},
    };
    const bool lint = have_xmllint();
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", c.layout + "\n");
        for (const bool strict : {false, true}) {
            std::vector<std::string> args = {"r.svg", "l.txt"};
            if (strict)
                args.insert(args.begin(), "--strict");
            const tool_result r = run_tool(args, d.path);
            EXPECT_EQ(r.status, strict && !c.err.empty() ? 6 : 0);
            EXPECT_EQ(r.err, c.err);
            if (strict)
                break;
            const std::string receipt = read_file(d / "r.svg");
            EXPECT_EQ(written_text(receipt), c.written);
            if (lint) {
                EXPECT_EQ(loads(d / "r.svg"), c.err.empty());
                if (c.err.empty()) {
                    EXPECT_EQ(text_of(d / "r.svg", "text0001"), c.meant);
                }
            }
            std::remove((d / "r.svg").c_str());
        }
    }
}

// The most a name grows: &nGt; (5 bytes) as &#8811;&#8402; (14). A read of
// 999 bytes that is all such names, in one column, is written whole.
TEST(HtmlNames, AFullReadOfTheLongestNumbersIsWrittenWhole)
{
    scratch_dir d;
    const std::string line = rep("&nGt;", 199) + "xyz";   // 998 bytes and a line feed
    write_file(d / "l.txt", line + "\n" + "\t" + line + "\n");
    const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
    EXPECT_EQ(r.status, 0);
    const std::string receipt = read_file(d / "r.svg");
    const std::string written = rep("&#8811;&#8402;", 199) + "xyz";
    EXPECT_EQ(written_text(receipt), written);
    EXPECT_NE(receipt.find("\">" + written + "</text>\n", receipt.find("text0002")),
              std::string::npos);
    EXPECT_EQ(r.err.find("not valid XML"), std::string::npos) << r.err;
    if (!have_xmllint())
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    EXPECT_TRUE(loads(d / "r.svg"));
    EXPECT_EQ(text_of(d / "r.svg", "text0002"), rep("\xE2\x89\xAB\xE2\x83\x92", 199) + "xyz");
}

/* ----------------------------------------------------------------- markup */

// Markup that is not closed in its column leaves a receipt no parser reads,
// and the second line says so and offers both fixes; either fix loads.
TEST(Markup, UnclosedMarkupAndItsTwoFixes)
{
    struct markup_case {
        const char *name;
        std::string layout, err, deleted, escaped;
        const char *id;   // of the element that prints the escaped tag
        std::string printed;
    };
    const auto broken = [](const std::string &where, const std::string &tag,
                           const std::string &fix) {
        return "Warn line 1 not valid XML!\nl.txt:1:" + where + ": \"" + tag +
               "\" is markup, not text, and the receipt will not load until the line is mended: "
               "delete the tag, or write \"" +
               fix + "\" to print it as it stands\n";
    };
    const std::vector<markup_case> cases = {
        {"a start tag", "<b>Total", broken("1", "<b>", "&lt;b>"), "Total", "&lt;b>Total",
         "text0001", "<b>Total"},
        {"an end tag alone", "Total</b>", broken("6", "</b>", "&lt;/b>"), "Total", "Total&lt;/b>",
         "text0001", "Total</b>"},
        {"in the right column", "Sum\t\t<i>9.50", broken("6", "<i>", "&lt;i>"), "Sum\t\t9.50",
         "Sum\t\t&lt;i>9.50", "text0002", "<i>9.50"},
    };
    const bool lint = have_xmllint();
    for (const markup_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", c.layout + "\n");
        tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        if (lint) {
            EXPECT_FALSE(loads(d / "r.svg"));
        }
        for (const std::string &fixed : {c.deleted, c.escaped}) {
            SCOPED_TRACE(fixed);
            scratch_dir f;
            write_file(f / "l.txt", fixed + "\n");
            r = run_tool({"r.svg", "l.txt"}, f.path);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            if (lint) {
                EXPECT_TRUE(loads(f / "r.svg"));
                if (fixed == c.escaped) {
                    EXPECT_EQ(text_of(f / "r.svg", c.id), c.printed);
                }
            }
        }
    }
}

// Which markup leaves a receipt that loads, as libxml2 reads it: the second
// line says "will not load" exactly for the receipts xmllint rejects.
TEST(Markup, WillNotLoadExactlyWhenXmllintRejectsTheReceipt)
{
    if (!have_xmllint())
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    const std::vector<std::string> texts = {
        // Tags: closed within the column, in order, by an end tag of the
        // same name (space before its '>' allowed).
        "<b>Total",
        "<b>Sale</b>",
        "</b>",
        "<b><i>x</b></i>",
        "<b><i>x</i></b>",
        "<b>x</B>",
        "Total <b>",
        "<br/> and <br />",
        "<b>x</b >",
        // Names: a letter, '_', ':' or any character from U+0080 on first;
        // a prefix the receipt declares (svg, xlink), one colon, a local
        // name after it.
        "<tspan font-weight=\"bold\">Total</tspan>",
        "<svg:tspan>x</svg:tspan>",
        "<\xC3\xA9>x</\xC3\xA9>",
        "<svg:/>x",
        "<svg:a:b/>x",
        "<a xlink:href=\"#x\"/>x",
        // Attributes: quoted, after a space, each name once in a tag.
        "<b x>y</b>",
        "<b x=1>y</b>",
        "<b x=\"1\" y='2'>z</b>",
        "<b x=\"1\"y=\"2\">z</b>",
        "<b x=\"a<b\">z</b>",
        "x<a b=\"1\" b=\"2\"/>y",
        "x<a b=\"1\" c=\"2\" b=\"3\"/>y",
        "x<a b=\"1\" svg:b=\"2\"/>y",
        // Comments, CDATA sections, processing instructions: closed, no
        // "--" in a comment, an instruction's target a name, and not "xml"
        // in any letter case (the declaration's, which only the document's
        // start may hold).
        "x <!-- y -->",
        "x <!-- y",
        "x <!-- y -- z -->",
        "<![CDATA[a & b]]>",
        "<![CDATA[a",
        "<?pi x?>",
        "<?pi x",
        "<?\?>x",
        "a<?xml version=\"1.0\"?>b",
        "<?XML x?>",
        "<?xMl?>x",
        "<?xml-stylesheet href=\"a.css\"?>x",
        // Characters and references XML allows, in text, attributes and
        // comments.
        "<b>&foo;</b>",
        "<b title=\"&foo;\">x</b>",
        "<b title=\"&#1;\">x</b>",
        "<b>x</b> &#1;",
        "<b>x</b>\t&nbps;",
        "<b>x</b>\t\tok",
        "<!-- \x01 -->",
        "<!-- & < ]]> -->",
        "<b>\xEF\xBF\xBE</b>",
    };
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        scratch_dir d;
        write_file(d / "l.txt", t + "\n");
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(first_lines(r.err, "l.txt"), "Warn line 1 not valid XML!\n");
        EXPECT_EQ(r.err.find("will not load") == std::string::npos, loads(d / "r.svg")) << r.err;
    }
}

/* ------------------------------------------------------------------ width */

// How many characters to take off for the row to fit, summed by hand: a
// text of W font units is W * 30 / 2048 units wide; the left text must fit
// 576 units, the centre text 288 to each side (both: W * 30 <= 576 * 2048 =
// 1179648), two that meet as the rules give: left and centre when twice the
// left and the centre fit 576 units.
TEST(TooWide, InCharactersAsTheWidthsGiveThem)
{
    const auto wide = [](const std::string &where, const std::string &what) {
        return "Warn line 1 too wide!\nl.txt:1:" + where + ": " + what + "\n";
    };
    const std::string e = "\xC3\xA9";          // e-acute: 2 bytes, 1 character
    const std::string euro = "\xE2\x82\xAC";   // 3 bytes, 1 character
    const std::vector<std::pair<std::string, std::string>> cases = {
        // 19 W + 4 e-acute: (19 * 1933 + 4 * 1139) * 30 = 1238490, 58842
        // over: 29 units; one e-acute is 34170, so two (4 bytes) come off.
        {"W" + rep("W", 18) + rep(e, 4),
         wide("1", "\"" + rep("W", 19) + rep(e, 4) +
                       "\" runs off the right edge of the paper (29 units): take 2 characters "
                       "off its end, or split it over two rows")},
        // centred: 18 W + 4 euro signs: (18 * 1933 + 4 * 1139) * 30 = 1180500,
        // 852 over: half of it on each side, 1 unit; one euro sign does.
        {"\t" + rep("W", 18) + rep(euro, 4),
         wide("2", "\"" + rep("W", 18) + rep(euro, 4) +
                       "\" runs off each side of the paper (1 unit): take 1 character off its "
                       "end, or split it over two rows")},
        // left 8 W + 4 i, centre 6 W: (2 * (8 * 1933 + 4 * 455) + 6 * 1933)
        // * 30 = 1384980, 205332 over: 51 units (over twice 2048). Off the
        // left: each i 2 * 455 * 30 = 27300, each W 115980: 4 i's and a W (5
        // characters); off the centre: each W 57990: 4 of them.
        {rep("W", 8) + "iiii\t" + rep("W", 6),
         wide("1", "\"" + rep("W", 8) + "iiii\" and \"" + rep("W", 6) +
                       "\" run into each other (51 units): take 5 characters off the end of the "
                       "first or 4 characters off the second, or give each a row of its own")},
        // left 12 m, right 9 W and "m": twice (12 * 1706 + 9 * 1933 + 1706)
        // * 30 = 2374500 against twice 575 * 2048 = 2355200: 19300 over, 5
        // units (over twice 2048). One m, off either, is 102360: 1 character.
        {rep("m", 12) + "\t\t" + rep("W", 9) + "m",
         wide("1", "\"" + rep("m", 12) + "\" and \"" + rep("W", 9) +
                       "m\" run into each other (5 units): take 1 character off the end of the "
                       "first or 1 character off the second, or give each a row of its own")},
    };
    for (const auto &[layout, err] : cases) {
        SCOPED_TRACE(layout);
        scratch_dir d;
        write_file(d / "l.txt", layout + "\n");
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, err);
    }
}

/* --------------------------------------------------------------- too long */

// A line of n bytes before its line feed, that fits the paper: characters
// of no width (U+200B, three bytes each), then x's.
std::string line_of(int n)
{
    return rep("\xE2\x80\x8B", n / 3) + std::string(static_cast<std::size_t>(n % 3), 'x');
}

const char cut_here[] = "the line is longer than 998 bytes and is cut here: what follows prints "
                        "on the next row; break it into lines of at most 997 bytes\n";
const char not_cut[] = "the line has 998 bytes and is not cut: it prints on one row; nothing to "
                       "mend, or make it at most 997 bytes for no warning\n";

// Lines of 997 to 1,000 bytes as the second of three: the warnings with their
// places, and the rows. A read holds at most 999 bytes, its line feed
// included: 997 bytes and the line feed are one read; 998 and the line feed
// fill one, which draws "too long" as the layout is counted, but nothing is
// cut; 999 bytes fill a read without the line feed, which then makes a row
// of its own (empty), and 1,000 leave one byte for the next row. The cut
// lies after 333 characters of three bytes, at column 334. The field name
// misspelt on the last line names its read, and its file line, 3.
TEST(TooLong, LinesOf997To1000Bytes)
{
    struct long_case {
        int bytes;
        int rows;   // of the long line
        std::string err;
    };
    const std::string last = "l.txt:3:1: \"Reciept_ID\" looks like";
    const std::vector<long_case> cases = {
        {997, 1, ""},
        {998, 1, "Warn line 2 too long!\nl.txt:2:1: " + std::string(not_cut)},
        {999, 2,
         "Warn line 2 too long!\nWarn line 2 too long!\nl.txt:2:334: " + std::string(cut_here)},
        {1000, 2,
         "Warn line 2 too long!\nWarn line 2 too long!\nl.txt:2:334: " + std::string(cut_here)},
    };
    for (const long_case &c : cases) {
        SCOPED_TRACE(c.bytes);
        scratch_dir d;
        write_file(d / "l.txt", "Head\n" + line_of(c.bytes) + "\nReciept_ID\n");
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        const std::string warned =
            "Warn line " + std::to_string(2 + c.rows) + " not a field name!\n";
        ASSERT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.err.substr(c.err.size(), warned.size() + last.size()), warned + last);
        // Head, the rows of the long line, the last line and the empty read
        // after it: 30 units each, and two more rows of room.
        const std::string height = "height=\"" + std::to_string(30 * (1 + c.rows + 2 + 2)) + "\"";
        EXPECT_NE(read_file(d / "r.svg").find(height), std::string::npos) << height;
    }
}

// What the manual page says lines of 997 to 1,000 bytes give, against a
// run: the rows (from the receipt's height) and the "too long" warnings. It
// says it in a list (".TP", "998 bytes", "1 row, 1 \fBtoo long\fR ..."); README
// points there.
TEST(TooLong, ManualSaysWhatARunGives)
{
    struct said {
        int rows = -1, warnings = -1;
    };
    std::map<std::string, said> manual;
    std::smatch m;
    const std::regex manual_tag(R"(^(997|998|999|1,000) bytes$)");
    const std::regex manual_item(R"(^(\d) rows?\b[^,]*, (\d) \\fBtoo long\\fR.*)");
    std::istringstream g(read_file(std::string(SOURCE_DIR) + "/src/gen_xml.1"));
    std::string tag;
    for (std::string line; std::getline(g, line);) {
        if (!tag.empty() && std::regex_match(line, m, manual_item))
            manual[tag] = {std::stoi(m[1]), std::stoi(m[2])};
        tag = std::regex_match(line, m, manual_tag) ? m[1].str() : "";
    }
    for (const int bytes : {997, 998, 999, 1000}) {
        const std::string key = bytes == 1000 ? "1,000" : std::to_string(bytes);
        SCOPED_TRACE(key + " bytes");
        scratch_dir d;
        write_file(d / "l.txt", line_of(bytes) + "\n");
        const tool_result run = run_tool({"r.svg", "l.txt"}, d.path);
        said got;
        got.warnings = 0;
        for (std::size_t at = run.err.find(" too long!"); at != std::string::npos;
             at = run.err.find(" too long!", at + 1))
            ++got.warnings;
        // The rows of the line, and the empty read after its line feed.
        const std::string receipt = read_file(d / "r.svg");
        const std::size_t h = receipt.find("height=\"") + 8;
        got.rows = std::stoi(receipt.substr(h)) / 30 - 2 - 1;
        ASSERT_EQ(manual.count(key), 1u);
        EXPECT_EQ(manual.at(key).rows, got.rows);
        EXPECT_EQ(manual.at(key).warnings, got.warnings);
    }
}

// README is for the shops: what they need first, within 1,600 words outside
// its code blocks (counted as `wc -w` counts them); the rest is the manual
// page's, which stays within 200 lines on an 80-column screen.
TEST(Docs, ReadmeAndManualKeepTheirLength)
{
    std::istringstream r(read_file(std::string(SOURCE_DIR) + "/README.md"));
    long long words = 0;
    bool code = false;
    for (std::string line; std::getline(r, line);) {
        if (line.rfind("```", 0) == 0) {
            code = !code;
            continue;
        }
        std::istringstream in(line);
        for (std::string word; !code && in >> word;)
            ++words;
    }
    EXPECT_FALSE(code) << "a code block is not closed";
    EXPECT_LE(words, 1600);
    if (!have_command("man"))
        GTEST_SKIP() << "man is not installed";
    int status = 0;
    const std::string page = command_output(
        "MANWIDTH=80 man -l " + shell_word(std::string(SOURCE_DIR) + "/src/gen_xml.1") + " 2>&1",
        &status);
    ASSERT_EQ(status, 0) << page;
    EXPECT_LE(std::count(page.begin(), page.end(), '\n'), 200);
}

/* ------------------------------------------------------------ field names */

TEST(FieldNames, InsideAUrlAPathOrAnEmailAddressAndMisspeltAmongOtherText)
{
    struct name_text {
        std::string text, err;
    };
    const std::vector<name_text> cases = {
        {"www.example.com/receipt_id", ""},
        {"https://shop.example/r?id=receipt_id&x=1", ""},
        {"C:/receipts/charge_value.txt", ""},
        {"/srv/cfg_hostname", ""},
        {"mail receipt_id@shop.example", ""},
        {"logged_user_name-old", ""},
        {"Total:charge_value",
         "Warn line 1 not a field name!\nl.txt:1:7: \"Total:charge_value\" holds the field name "
         "\"charge_value\" among other text, where it prints as it stands: put \"charge_value\" "
         "alone in a column of its own\n"},
        {"No. receipt_id.",
         "Warn line 1 not a field name!\nl.txt:1:5: \"No. receipt_id.\" holds the field name "
         "\"receipt_id\" among other text, where it prints as it stands: put \"receipt_id\" alone "
         "in a column of its own\n"},
        // "reciept_id": two letters swapped, one edit.
        {"Reciept: reciept_id",
         "Warn line 1 not a field name!\nl.txt:1:10: \"Reciept: reciept_id\" holds "
         "\"reciept_id\", which looks like the field name \"receipt_id\" but prints as it stands: "
         "put \"receipt_id\", spelled exactly so, alone in a column of its own\n"},
        // "Charge_Valu": other letter case and a letter left out.
        {"Sum = Charge_Valu EUR",
         "Warn line 1 not a field name!\nl.txt:1:7: \"Sum = Charge_Valu EUR\" holds "
         "\"Charge_Valu\", which looks like the field name \"charge_value\" but prints as it "
         "stands: put \"charge_value\", spelled exactly so, alone in a column of its own\n"},
        {"Wi-Fi: corner_shop_guest", ""},
    };
    for (const name_text &c : cases) {
        SCOPED_TRACE(c.text);
        scratch_dir d;
        write_file(d / "l.txt", c.text + "\n");
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
    }
}

}   // namespace
