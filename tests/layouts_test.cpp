// layouts_test.cpp - sixteen shops' layouts, written as shops write them
// (tests/data/layouts), end to end: each draws exactly the warnings its rows
// deserve and no other. Most are clean: prices, dates, opening hours,
// addresses, phone numbers, e-mail addresses and URLs, a Wi-Fi name and
// password with "_", a bare "&" and "<", no-break spaces, labels padded with
// ideographic spaces, extra TABs that do not make a fourth column, rows of
// 19 Chinese or Japanese characters and rows 25 to 30 units short of the
// paper's edge. A few hold the slips shops make, one per row: a misspelt
// field name, one in other letters, one inside a label, spaces for TABs, a
// fourth column, a Latin-1 byte, a row too wide for the paper; &nbsp; and
// &eacute; from a web page are HTML's names, which the receipt holds as
// numbers: they draw no warning. Four are in scripts that print narrower
// than one em a character, right to left among them: a hospital in Hebrew, a
// municipal office in Arabic, an internet café in Thai and a college in
// Hindi, with rows 18 to 70 units short of the paper's edge. The expected
// warnings were written by hand from the layouts; the widths near the edge
// were summed with HarfBuzz's hb-shape on Liberation Sans and, for the
// scripts it lacks, on the script's Noto Sans face.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_tool.h"
#include "shell_command.h"
#include "warnings.h"

namespace {

const std::string layouts_dir = std::string(TEST_DATA_DIR) + "/layouts/";

// A layout, the first lines of the warnings it must draw (every line of
// these layouts is one read, so "Warn line N" is the layout's line N), and
// the number of its columns that are exactly a field name.
struct shop_layout {
    const char *file;
    std::string warnings;
    int fields;
};

const std::vector<shop_layout> &shop_layouts()
{
    static const std::vector<shop_layout> layouts = {
        // A café in Berlin: a row 25 units short of the edge, a Wi-Fi name
        // and password holding "_".
        {"cafe_de.txt", "", 9},
        // A university print room: "reciept_id", "A4 colour" and its price
        // with spaces where the TABs were; "A4 black & white", an e-mail
        // address holding "_".
        {"printroom_en.txt",
         "Warn line 5 not a field name!\n"
         "Warn line 10 spaces print as one!\n",
         7},
        // A bakery in Paris: no-break spaces, as U+00A0 and as "&#160;".
        {"bakery_fr.txt", "", 4},
        // A university canteen: "(< 12 años)".
        {"canteen_es.txt", "", 8},
        // A library's print station: the charge's sign and value in a row.
        {"library_pl.txt", "", 9},
        // A copy shop: labels padded with ideographic spaces, a centred row
        // of 19 Japanese characters.
        {"copyshop_ja.txt", "", 6},
        // A kiosk, saved by Notepad: a byte order mark and CR LF.
        {"kiosk_cs.txt", "", 4},
        // A bistro: "Receipt_ID", and "&nbsp;" pasted from its web page
        // (written as &#160;).
        {"bistro_it.txt", "Warn line 5 not a field name!\n", 4},
        // A museum shop: the euro sign in a fourth column, "Totaal:
        // charge_value" in one text, "Museumcaf&eacute;" (written as &#233;).
        {"museum_nl.txt",
         "Warn line 10 more than three columns!\n"
         "Warn line 12 not a field name!\n",
         4},
        // A laundry: "Tvättmedel" with a Latin-1 byte, a centred reminder
        // about 90 units wider than the paper.
        {"laundry_sv.txt",
         "Warn line 12 not UTF-8!\n"
         "Warn line 18 too wide!\n",
         8},
        // A school print room: a price after three TABs, pressed to line it
        // up, and a row that ends in a TAB.
        {"school_hu.txt", "", 7},
        // A bookshop: a row of 19 Chinese characters, a title and price 30
        // units short of the edge.
        {"bookshop_zh.txt", "", 6},
        // A hospital's cashier, right to left: amounts in the left column,
        // labels in the right, three rows 22 to 48 units short of the edge.
        {"hospital_he.txt", "", 7},
        // A municipal office: "recipt_id"; a fee and its label 18 units
        // short of the edge, a centred notice 42 short.
        {"municipal_ar.txt", "Warn line 5 not a field name!\n", 5},
        // An internet café: a centred reminder about 170 units wider than
        // the paper; items and prices 65 and 71 units short of the edge.
        {"netcafe_th.txt", "Warn line 18 too wide!\n", 7},
        // A college's computer lab: the binding's price after spaces where
        // the TABs were; conjuncts in every row.
        {"college_hi.txt", "Warn line 13 spaces print as one!\n", 8},
    };
    return layouts;
}

bool lints_as_xml(const shop_layout &s)
{
    return s.warnings.find(" not UTF-8!") == std::string::npos &&
           s.warnings.find(" not valid XML!") == std::string::npos;
}

// Every row warning in `err` is followed by a line that begins with the
// layout's name and the line number its first line gives.
void expect_second_lines_name_the_line(const std::string &err)
{
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(at, end - at);
        at = end;
        int n = 0;
        if (!is_row_warning(line) || std::sscanf(line.c_str(), "Warn line %d ", &n) != 1)
            continue;
        const std::string where = "l.txt:" + std::to_string(n) + ":";
        EXPECT_EQ(err.compare(at, where.size(), where), 0)
            << line << "is followed by: " << err.substr(at, err.find('\n', at) - at);
    }
}

/* ------------------------------------------------------------- warnings */

// Without a logo and with one (a logo moves every row down, which must not
// change what is said about a row), and with --strict: the receipt is
// written whole, the warnings are exactly the expected ones, each with its
// second line, and --strict fails exactly the layouts that draw one.
TEST(ShopLayouts, EachDrawsExactlyTheWarningsItsRowsDeserve)
{
    for (const shop_layout &s : shop_layouts()) {
        const std::string layout = read_file(layouts_dir + s.file);
        ASSERT_FALSE(layout.empty()) << s.file;
        for (const bool logo : {false, true}) {
            for (const bool strict : {false, true}) {
                SCOPED_TRACE(std::string(s.file) + (logo ? ", with a logo" : "") +
                             (strict ? ", --strict" : ""));
                scratch_dir d;
                write_file(d / "l.txt", layout);
                std::vector<std::string> args = {"r.svg", "l.txt"};
                if (logo) {
                    write_file(d / "logo.bmp", "BM" + std::string(60, '\0'));
                    args.push_back("logo.bmp");
                }
                if (strict)
                    args.insert(args.begin(), "--strict");
                const tool_result r = run_tool(args, d.path);
                EXPECT_EQ(r.status, strict && !s.warnings.empty() ? 6 : 0);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(first_lines(r.err, "l.txt"), s.warnings);
                expect_second_lines_name_the_line(r.err);
                const std::string receipt = read_file(d / "r.svg");
                const std::string end = "</svg>\n";
                EXPECT_TRUE(receipt.size() > end.size() &&
                            receipt.compare(receipt.size() - end.size(), end.size(), end) == 0);
            }
        }
    }
}

/* --------------------------------------------------------------- xmllint */

// The receipt of every layout without text that is not UTF-8 or not XML is
// a document xmllint reads, with a field element for each column that is
// exactly a field name and for no other (not for the misspelt ones).
TEST(ShopLayouts, ReceiptsWithoutBadTextParseWithTheirFields)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    int linted = 0;
    for (const shop_layout &s : shop_layouts()) {
        if (!lints_as_xml(s))
            continue;
        SCOPED_TRACE(s.file);
        scratch_dir d;
        write_file(d / "l.txt", read_file(layouts_dir + s.file));
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        ASSERT_EQ(r.status, 0);
        const std::string receipt = shell_word(d / "r.svg");
        std::string output;
        EXPECT_EQ(run_command("xmllint --noout " + receipt, output), 0);
        EXPECT_EQ(output, "");
        const std::string query = "count(//*[starts-with(@id, 'tag')])";
        EXPECT_EQ(run_command("xmllint --xpath " + shell_word(query) + " " + receipt, output), 0);
        EXPECT_EQ(output, std::to_string(s.fields) + "\n");
        ++linted;
    }
    // All but the laundry's Latin-1 byte: the bistro's &nbsp; and the
    // museum's &eacute; are written as numbers, and load.
    EXPECT_EQ(linted, 15);
}

}   // namespace
