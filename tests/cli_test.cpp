// cli_test.cpp - the built gen_xml, end to end: the usage line, layout rows
// and their messages, and the logo's data lines. The golden receipts, every
// message that needs no POSIX tricks and the four-path warning are
// platform_test's (it runs on Windows too); the refusals and write failures
// are fault_test's; the read-ahead edges are read_ahead_test's; read and
// write errors and a failing close are io_error_test's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base64.h"
#include "expect.h"
#include "run_tool.h"
#include "warnings.h"

namespace {

// The usage line is "usage: " followed by the program name exactly as invoked, then this tail; the
// tests build the expected line by putting argv0 between the two.
const std::string usage_tail = " output_receipt text_source [path_to_image]\n";

// Run on a layout in a fresh directory and return the result and receipt.
struct layout_run {
    tool_result r;
    std::string receipt;
};

// The receipt stays empty when the tool writes no r.svg, so a run that fails to write compares
// unequal to any expected receipt, which always starts with a prologue.
layout_run run_layout(const std::string &layout)
{
    scratch_dir d;
    write_file(d / "l.txt", layout);
    layout_run lr{run_tool({"r.svg", "l.txt"}, d.path), ""};
    if (file_exists(d / "r.svg"))
        lr.receipt = read_file(d / "r.svg");
    return lr;
}

/* -------------------------------------------------------------- arguments */

TEST(Arguments, FewerThanTwoPrintUsageOnStandardOutput)
{
    // The cases are no arguments and just the output name. Each runs under two program names, one
    // of them with a directory part, so the usage line must echo argv0 unchanged rather than a
    // fixed name.
    const std::vector<std::vector<std::string>> cases = {{}, {"r.svg"}};
    for (const auto &args : cases) {
        for (const std::string argv0 : {"gen_xml", "./bin/my-gen"}) {
            scratch_dir d;
            tool_options opt;
            opt.argv0 = argv0;
            tool_result r = run_tool(args, d.path, opt);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "usage: " + argv0 + usage_tail);
            EXPECT_EQ(r.err, "");
            EXPECT_FALSE(file_exists(d / "r.svg"));
        }
    }
}

/* ------------------------------------------------------------ layout rows */

struct row_case {
    const char *name;
    std::string layout;
    long long line_count;
    std::string rows;       // everything between the prologue and the footer
    std::string err = "";   // the warnings
};

TEST(Layout, RowsColumnsAndIds)
{
    // These build the expected text element for a left, centre or right field from its running id
    // n and its baseline y. p is the id prefix: "tag" for a recognised field name, "text"
    // otherwise.
    auto L = [](long long n, long long y, const std::string &t, const char *p = "text") {
        return expect_text('l', p, n, y, t);
    };
    auto C = [](long long n, long long y, const std::string &t, const char *p = "text") {
        return expect_text('c', p, n, y, t);
    };
    auto R = [](long long n, long long y, const std::string &t, const char *p = "text") {
        return expect_text('r', p, n, y, t);
    };
    // line_count is the number of reads, one per line feed plus the read after the last one, and
    // row k's baseline is 30 * k. For "a\tb\tc\n\nd\n": row 1 at y 30 holds ids 1 to 3, row 2 is
    // blank, row 3 at y 90 holds id 4, and row 4 is blank, giving 4.
    const std::vector<row_case> cases = {
        {"empty file: one blank row", "", 1, "\n"},
        {"line with line feed: a second, blank row", "hello\n", 2, L(1, 30, "hello") + "\n"},
        {"line without line feed: one row", "hello", 1, L(1, 30, "hello")},
        {"leading TAB: centre", "\thello\n", 2, C(1, 30, "hello") + "\n"},
        {"two leading TABs: right", "\t\thello\n", 2, R(1, 30, "hello") + "\n"},
        {"text, two TABs, text: no centre element", "a\t\tb", 1, L(1, 30, "a") + R(2, 30, "b")},
        {"further TABs stay in the right field (and are warned)", "a\tb\tc\td", 1,
         L(1, 30, "a") + C(2, 30, "b") + R(3, 30, "c\td"),
         "Warn line 1 more than three columns!\n"},
        {"spaces before a leading TAB go", "   \tx", 1, C(1, 30, "x")},
        {"spaces around fields go", "  a  \t  b  \t  c  ", 1,
         L(1, 30, "a") + C(2, 30, "b") + R(3, 30, "c")},
        {"blank bytes only: a blank row", " \t \t \x01\n", 2, "\n\n"},
        {"CR LF alone: a blank row", "\r\n", 2, "\n\n"},
        {"CR LF after text", "hello\r\nworld\r\n", 3, L(1, 30, "hello") + L(2, 60, "world") + "\n"},
        {"UTF-8 passes through whole", "Caf\xC3\xA9\t\xE2\x82\xAC 5\t\xC3\x9C", 1,
         L(1, 30, "Caf\xC3\xA9") + C(2, 30, "\xE2\x82\xAC 5") + R(3, 30, "\xC3\x9C")},
        {"bytes from 128 up are not blank (nor UTF-8: a warning)", "\xA0x\xA0", 1,
         L(1, 30, "\xA0x\xA0"), "Warn line 1 not UTF-8!\n"},
        {"markup and references are copied unchanged (markup warned)", "&amp; <b>\t&#169;", 1,
         L(1, 30, "&amp; <b>") + C(2, 30, "&#169;"), "Warn line 1 not valid XML!\n"},
        {"field names get tag ids, near misses do not (and are warned)",
         "logged_user_name\tCharge_value\treceipt_id \nTotal charge_value\t\tcharge_value", 2,
         L(1, 30, "logged_user_name", "tag") + C(2, 30, "Charge_value") +
             R(3, 30, "receipt_id", "tag") + L(4, 60, "Total charge_value") +
             R(5, 60, "charge_value", "tag"),
         "Warn line 1 not a field name!\nWarn line 2 not a field name!\n"},
        {"ids run on across rows and blank rows", "a\tb\tc\n\nd\n", 4,
         L(1, 30, "a") + C(2, 30, "b") + R(3, 30, "c") + "\n" + L(4, 90, "d") + "\n"},
    };
    for (const row_case &c : cases) {
        SCOPED_TRACE(c.name);
        layout_run lr = run_layout(c.layout);
        EXPECT_EQ(lr.r.status, 0);
        EXPECT_EQ(lr.r.out, "");
        EXPECT_EQ(first_lines(lr.r.err, "l.txt"), c.err);
        // Two rows' worth is added to the row count, so "hello\n", with 2 reads, gives a height of
        // 30 * 4 = 120.
        const long long height = 30 * (c.line_count + 2);
        EXPECT_EQ(lr.receipt, expect_prologue(height) + c.rows + expect_footer(height));
    }
}

TEST(Layout, LongLinesBecomeSeveralRowsWithNumberedWarnings)
{
    // A line of 2000 characters, cut into reads of 999, 999 and 3 bytes,
    // is platform_test's (Messages.LongLineWarningsInBothPasses).
    const std::string x999(999, 'x');
    {
        SCOPED_TRACE("998 characters and a line feed: warned when counting only");
        const std::string x998(998, 'x');
        // This makes three reads: "a", the 998 x's with their line feed (999 bytes), and the empty
        // read at the end. So the height is 30 * (3 + 2) = 150, and the long line stays one row at
        // y 60.
        layout_run lr = run_layout("a\n" + x998 + "\n");
        EXPECT_EQ(lr.r.status, 0);
        EXPECT_EQ(first_lines(lr.r.err, "l.txt"), "Warn line 2 too long!\nWarn line 2 too wide!\n");
        EXPECT_EQ(lr.receipt, expect_prologue(150) + expect_text('l', "text", 1, 30, "a") +
                                  expect_text('l', "text", 2, 60, x998) + "\n" +
                                  expect_footer(150));
    }
    {
        SCOPED_TRACE("999 bytes that trimming shortens: warned when counting only");
        // Two spaces, 996 y's and one space fill exactly 999 bytes, so "z" starts the next read.
        // That gives row 2 at y 60 with no warning of its own, and trimming leaves row 1 with just
        // the 996 y's.
        const std::string padded = "  " + std::string(996, 'y') + " ";
        layout_run lr = run_layout(padded + "z");
        EXPECT_EQ(lr.r.status, 0);
        EXPECT_EQ(first_lines(lr.r.err, "l.txt"), "Warn line 1 too long!\nWarn line 1 too wide!\n");
        EXPECT_EQ(lr.receipt, expect_prologue(120) +
                                  expect_text('l', "text", 1, 30, std::string(996, 'y')) +
                                  expect_text('l', "text", 2, 60, "z") + expect_footer(120));
    }
    {
        SCOPED_TRACE("exactly 999 bytes and no line feed: one more, empty read");
        layout_run lr = run_layout(x999);
        EXPECT_EQ(lr.r.status, 0);
        EXPECT_EQ(first_lines(lr.r.err, "l.txt"),
                  "Warn line 1 too long!\nWarn line 1 too long!\nWarn line 1 too wide!\n");
        EXPECT_EQ(lr.receipt, expect_prologue(120) + expect_text('l', "text", 1, 30, x999) + "\n" +
                                  expect_footer(120));
    }
}

/* ------------------------------------------------------------------- logo */

// Run on `layout` with a logo of `logo` bytes.
layout_run run_with_logo(const std::string &layout, const std::string &logo)
{
    scratch_dir d;
    write_file(d / "l.txt", layout);
    write_file(d / "logo.bmp", logo);
    layout_run lr{run_tool({"r.svg", "l.txt", "logo.bmp"}, d.path), ""};
    if (file_exists(d / "r.svg"))
        lr.receipt = read_file(d / "r.svg");
    // The tool must leave the logo file's bytes unchanged.
    EXPECT_EQ(read_file(d / "logo.bmp"), logo);
    return lr;
}

struct logo_case {
    std::size_t size;
    std::string logo;
    std::string data;   // the data lines, joined by line feeds
};

TEST(Logo, DataLinesForTheTellingSizes)
{
    // 54 bytes encode to exactly 72 base64 characters, one full data line. The sizes 55, 56 and 57
    // show a short last line with two, one and no padding signs. A size that is a multiple of 54
    // leaves the data ending in a line feed.
    const std::string z54(54, '\0');
    const std::string a72(72, 'A');
    const std::vector<logo_case> cases = {
        {0, "", ""},
        {1, "M", "TQ=="},
        {54, z54, a72 + "\n"},
        {55, z54 + "M", a72 + "\nTQ=="},
        {56, z54 + "Ma", a72 + "\nTWE="},
        {57, z54 + "Man", a72 + "\nTWFu"},
        {108, z54 + z54, a72 + "\n" + a72 + "\n"},
    };
    for (const logo_case &c : cases) {
        SCOPED_TRACE("logo of " + std::to_string(c.size) + " bytes");
        ASSERT_EQ(c.logo.size(), c.size);
        // With a logo, the prologue height is 30 * (2 + 2) + 250 = 370, and the first row's
        // baseline moves from 30 to 250.
        layout_run lr = run_with_logo("hello\n", c.logo);
        EXPECT_EQ(lr.r.status, 0);
        EXPECT_EQ(lr.r.out, "");
        // The logo is still embedded, as the expect_logo check below requires, even though its
        // bytes match none of the known signatures.
        EXPECT_EQ(lr.r.err,
                  "Warn logo is not a BMP, PNG or JPEG file!\n");   // none starts with "BM"

        EXPECT_EQ(lr.receipt, expect_prologue(370) + expect_logo(c.data) +
                                  expect_text('l', "text", 1, 250, "hello") + "\n" +
                                  expect_footer(340));
    }
}

// The data lines between the data URI's start and the closing quote.
std::string data_lines(const std::string &receipt)
{
    const std::string start = "base64,";
    std::size_t a = receipt.find(start);
    // When "base64," is missing, a is npos and the search from npos also gives npos, so the one
    // check below covers both cases.
    std::size_t b = receipt.find('"', a);
    if (a == std::string::npos || b == std::string::npos)
        return "<no data>";
    return receipt.substr(a + start.size(), b - a - start.size());
}

TEST(Logo, LargeLogoDecodesToItsBytesAndMatchesBase64Wrapped)
{
    // 300024 = 5556 * 54; the logo is read 32778 bytes (607 chunks) at a
    // time, so 131112 ends exactly on the fourth read and 131111 just before.
    for (std::size_t size : {300000u, 300024u, 131111u, 131112u, 131113u}) {
        SCOPED_TRACE("logo of " + std::to_string(size) + " bytes");
        std::string logo(size, '\0');
        // A fixed linear congruential sequence makes the same pseudo-random bytes on every run.
        // The shift keeps high bits of the 32-bit state, and the cast to char keeps the low 8 of
        // those.
        unsigned state = 12345;
        for (char &c : logo) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 23);
        }
        // An empty layout is a single read, so the height is 30 * (1 + 2) + 250 = 340.
        layout_run lr = run_with_logo("", logo);
        ASSERT_EQ(lr.r.status, 0) << lr.r.err;
        EXPECT_EQ(lr.receipt.substr(0, expect_prologue(340).size()), expect_prologue(340));
        EXPECT_NE(lr.receipt.find("\t<image\n"), std::string::npos);
        const std::string data = data_lines(lr.receipt);

        // Every line but the last holds 72 characters.
        std::size_t pos = 0;
        std::size_t lines = 0;
        // This counts only lines ended by a line feed; a partial last line has none. So 300024
        // bytes give 5556 full lines and an empty tail, while 300000 gives 5555 lines plus a
        // shorter last one.
        for (;;) {
            std::size_t nl = data.find('\n', pos);
            if (nl == std::string::npos)
                break;
            EXPECT_EQ(nl - pos, 72u);
            ++lines;
            pos = nl + 1;
        }
        EXPECT_EQ(lines, size / 54);

        // The project's decoder gives the logo back.
        std::string back(size + 3, '\0');
        // The buffer has three bytes to spare beyond the logo's size. The returned count must
        // equal that size exactly before the spare bytes are cut off.
        int n = base64_decode(data.data(), static_cast<int>(data.size()),
                              reinterpret_cast<unsigned char *>(back.data()),
                              static_cast<int>(back.size()));
        ASSERT_EQ(n, static_cast<int>(size));
        back.resize(size);
        EXPECT_TRUE(back == logo);

        // So does an independent encoder, wrapping at 72: its output ends in
        // a line feed, which the receipt has only for a multiple of 54 bytes.
        scratch_dir d;
        write_file(d / "logo.bin", logo);
        // The paths are wrapped in single quotes so the shell takes each as one word.
        const std::string cmd =
            "base64 -w 72 '" + (d / "logo.bin") + "' > '" + (d / "logo.b64") + "'";
        if (std::system(cmd.c_str()) != 0)
            GTEST_SKIP() << "coreutils base64 is not available";
        std::string wrapped = read_file(d / "logo.b64");
        // For example, 131112 is 2428 * 54, so its wrapped output keeps the final line feed, while
        // 131111 and 131113 lose it to match the receipt.
        if (size % 54 != 0)
            wrapped.pop_back();
        EXPECT_TRUE(data == wrapped);
    }
}

}   // namespace
