// warn_test.cpp - the built gen_xml, end to end: the warnings for receipts
// that will not work (text that is not UTF-8 or not XML, text too wide for
// the paper, a layout saved as UTF-16, a logo that is not a BMP, PNG or JPEG
// file), what is escaped, the layout's byte order mark and the logo's type
// in its data URI. The receipt's bytes stay as documented in every case.
// The warning for too many arguments is platform_test's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect.h"
#include "run_tool.h"
#include "warnings.h"

namespace {

// Text elements by column, numbered n, on baseline y.
std::string L(long long n, long long y, const std::string &t, const char *p = "text")
{
    return expect_text('l', p, n, y, t);
}
std::string C(long long n, long long y, const std::string &t, const char *p = "text")
{
    return expect_text('c', p, n, y, t);
}
std::string R(long long n, long long y, const std::string &t, const char *p = "text")
{
    return expect_text('r', p, n, y, t);
}

// A layout, the number of reads it gives, the receipt's rows (between the
// prologue and the footer) and everything on standard error.
struct layout_case {
    const char *name;
    std::string layout;
    long long reads;
    std::string rows;
    std::string err;
};

// Run each case without a logo: status 0, nothing on standard output, the
// receipt exactly as documented and the warnings exactly as given.
void run_layout_cases(const std::vector<layout_case> &cases)
{
    for (const layout_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", c.layout);
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(first_lines(r.err, "l.txt"), c.err);
        const long long height = 30 * (c.reads + 2);
        ASSERT_TRUE(file_exists(d / "r.svg"));
        EXPECT_EQ(read_file(d / "r.svg"), expect_prologue(height) + c.rows + expect_footer(height));
    }
}

const std::string a998(998, 'a');

/* ------------------------------------------------------------- XML text */

TEST(WarnXml, ValidTextDrawsNoWarning)
{
    run_layout_cases({
        {"the five predefined entities", "Fish &amp; Chips\t&lt;1&gt;\t&quot;a&apos;\n", 2,
         L(1, 30, "Fish &amp; Chips") + C(2, 30, "&lt;1&gt;") + R(3, 30, "&quot;a&apos;") + "\n",
         ""},
        {"decimal and hexadecimal references", "&#169; 2026\t&#x1F600;&#xa9;", 1,
         L(1, 30, "&#169; 2026") + C(2, 30, "&#x1F600;&#xa9;"), ""},
        {"UTF-8 of 2, 3 and 4 bytes", "Caf\xC3\xA9\t\xE2\x82\xAC 5\t\xF0\x9F\x98\x80\n", 2,
         L(1, 30, "Caf\xC3\xA9") + C(2, 30, "\xE2\x82\xAC 5") + R(3, 30, "\xF0\x9F\x98\x80") + "\n",
         ""},
        {"U+FEFF in the middle of a row", "Total\xEF\xBB\xBFsum\n", 2,
         L(1, 30, "Total\xEF\xBB\xBFsum") + "\n", ""},
        {"DEL, the C1 range, a CR and TABs inside the right column (a fourth column)",
         "x\x7Fy\t\xC2\x85\ta\tb\rc\n", 2,
         L(1, 30, "x\x7Fy") + C(2, 30, "\xC2\x85") + R(3, 30, "a\tb\rc") + "\n",
         "Warn line 1 more than three columns!\n"},
        {"']]' and '>' without the whole ']]>'", "a]] >\tb]]\t>", 1,
         L(1, 30, "a]] >") + C(2, 30, "b]]") + R(3, 30, ">"), ""},
        {"controls at the ends of a row are blanks, trimmed away", "\x01\x1B ok \x02\n", 2,
         L(1, 30, "ok") + "\n", ""},
    });
}

// Text that is still not XML once the bare '&' and '<' are escaped is
// warned about, "not UTF-8" where the bytes are no UTF-8, else "not valid
// XML", once for its read.
TEST(WarnXml, EachKindOfBadTextIsWarnedWithItsReadNumber)
{
    run_layout_cases({
        {"a name neither XML nor HTML knows", "\t\t4&nbps;EUR", 1, R(1, 30, "4&nbps;EUR"),
         "Warn line 1 not valid XML!\n"},
        {"a reference to a character XML does not allow", "&#0;\n&#xD800;\n&#x110000;\n", 4,
         L(1, 30, "&#0;") + L(2, 60, "&#xD800;") + L(3, 90, "&#x110000;") + "\n",
         "Warn line 1 not valid XML!\nWarn line 2 not valid XML!\n"
         "Warn line 3 not valid XML!\n"},
        {"a < that may begin markup", "Tax <incl.>\n", 2, L(1, 30, "Tax <incl.>") + "\n",
         "Warn line 1 not valid XML!\n"},
        {"Latin-1", "Caf\xE9\n", 2, L(1, 30, "Caf\xE9") + "\n", "Warn line 1 not UTF-8!\n"},
        {"Windows-1252", "\x93Thanks\x94\t\x80 5\n", 2,
         L(1, 30, "\x93Thanks\x94") + C(2, 30, "\x80 5") + "\n", "Warn line 1 not UTF-8!\n"},
        {"an overlong form, a surrogate, above U+10FFFF, a sequence cut off",
         "\xC0\xAF\n\xED\xA0\x80\n\xF4\x90\x80\x80\n\xE2\x82", 4,
         L(1, 30, "\xC0\xAF") + L(2, 60, "\xED\xA0\x80") + L(3, 90, "\xF4\x90\x80\x80") +
             L(4, 120, "\xE2\x82"),
         "Warn line 1 not UTF-8!\nWarn line 2 not UTF-8!\n"
         "Warn line 3 not UTF-8!\nWarn line 4 not UTF-8!\n"},
        {"U+FFFE and U+FFFF are UTF-8, but no XML characters", "\xEF\xBF\xBE\t\xEF\xBF\xBF", 1,
         L(1, 30, "\xEF\xBF\xBE") + C(2, 30, "\xEF\xBF\xBF"), "Warn line 1 not valid XML!\n"},
        {"a control character inside a field",
         "a\x01"
         "b\n",
         2,
         L(1, 30,
           "a\x01"
           "b") +
             "\n",
         "Warn line 1 not valid XML!\n"},
        {"only the reads that hold bad text, blank rows between", "a<b\n\nok\nc&d;\n", 5,
         L(1, 30, "a<b") + "\n" + L(2, 90, "ok") + L(3, 120, "c&d;") + "\n",
         "Warn line 1 not valid XML!\nWarn line 4 not valid XML!\n"},
    });
}

// One warning per read, however many of its fields are bad; a field that is
// not UTF-8 makes it "not UTF-8".
TEST(WarnXml, OnceForAReadWithSeveralBadFields)
{
    run_layout_cases({
        {"all three columns bad, the right one not UTF-8", "a&nbps;b\tc <d\t\xE9\n", 2,
         L(1, 30, "a&nbps;b") + C(2, 30, "c <d") + R(3, 30, "\xE9") + "\n",
         "Warn line 1 not UTF-8!\n"},
        {"two columns that are no XML", "<b>\t\t&#1;\n", 2,
         L(1, 30, "<b>") + R(2, 30, "&#1;") + "\n", "Warn line 1 not valid XML!\n"},
        {"one field with several faults, some escaped", "& < ]]> \x01 \xFF", 1,
         L(1, 30, "&amp; &lt; ]]&gt; \x01 \xFF"), "Warn line 1 not UTF-8!\n"},
    });
}

// One bad field spoils its read wherever it stands, however good the fields
// after it are: plain text, field names, or text that is valid but not
// plain ASCII.
TEST(WarnXml, OneBadFieldInAnyColumn)
{
    run_layout_cases({
        {"left only, plain text after it", "<b>\tx\ty\n", 2,
         L(1, 30, "<b>") + C(2, 30, "x") + R(3, 30, "y") + "\n", "Warn line 1 not valid XML!\n"},
        {"left only, no centre, a field name on the right", "a &nbps; b\t\treceipt_id", 1,
         L(1, 30, "a &nbps; b") + R(2, 30, "receipt_id", "tag"), "Warn line 1 not valid XML!\n"},
        {"centre only", "x\t<b>\ty\n", 2, L(1, 30, "x") + C(2, 30, "<b>") + R(3, 30, "y") + "\n",
         "Warn line 1 not valid XML!\n"},
        {"centre only, valid UTF-8 and a reference around it", "Caf\xC3\xA9\t\xE9\t&amp;", 1,
         L(1, 30, "Caf\xC3\xA9") + C(2, 30, "\xE9") + R(3, 30, "&amp;"),
         "Warn line 1 not UTF-8!\n"},
        {"right only", "x\ty\t<b>\n", 2, L(1, 30, "x") + C(2, 30, "y") + R(3, 30, "<b>") + "\n",
         "Warn line 1 not valid XML!\n"},
        {"the bad column moves from row to row", "ok\nx\t&#0;\ty\nok\tok\n\tok\t<i>\n", 5,
         L(1, 30, "ok") + L(2, 60, "x") + C(3, 60, "&#0;") + R(4, 60, "y") + L(5, 90, "ok") +
             C(6, 90, "ok") + C(7, 120, "ok") + R(8, 120, "<i>") + "\n",
         "Warn line 2 not valid XML!\nWarn line 4 not valid XML!\n"},
    });
}

// In the writing pass a read's long-line warning comes first, then its
// warning for text; the counting pass gives only long-line warnings.
TEST(WarnXml, ComesRightAfterTheSameReadsLongLineWarning)
{
    run_layout_cases({
        {"a line cut into reads of 999 and 4 bytes, the second bad", "&" + a998 + "b<c\n", 3,
         L(1, 30, "&amp;" + a998) + L(2, 60, "b<c") + "\n",
         "Warn line 1 too long!\n"
         "Warn line 1 too long!\nWarn line 1 too wide!\nWarn line 2 not valid XML!\n"},
        {"a UTF-8 character cut by the read's end", a998 + "\xC3\xA9\n", 3,
         L(1, 30, a998 + "\xC3") + L(2, 60, "\xA9") + "\n",
         "Warn line 1 too long!\n"
         "Warn line 1 too long!\nWarn line 1 not UTF-8!\nWarn line 2 not UTF-8!\n"},
        {"a long line that is valid, then a bad one", "x\n" + a998 + "a\nTax <incl.>\n", 5,
         L(1, 30, "x") + L(2, 60, a998 + "a") + "\n" + L(3, 120, "Tax <incl.>") + "\n",
         "Warn line 2 too long!\nWarn line 2 too long!\nWarn line 2 too wide!\n"
         "Warn line 4 not valid XML!\n"},
    });
}

// A NUL byte in a read is a sign of UTF-16 or binary data; the rest of the
// row after it is lost, so the read draws the warning even when the text
// before the NUL is fine.
TEST(WarnXml, AReadHoldingANulByte)
{
    run_layout_cases({
        {"a NUL in the middle of a row", std::string("ab\0cd\nok\n", 9), 3,
         L(1, 30, "ab") + L(2, 60, "ok") + "\n", "Warn line 1 not valid XML!\n"},
    });
}

/* ------------------------------------------------------------- escaping */

// A bare '&' or '<' and the '>' of "]]>" are written escaped, with no
// warning; references and what may be markup are written as they stand,
// and warned when they are no XML text.
TEST(Escape, BareAmpersandsAndLessThanSignsJustWork)
{
    struct row {
        const char *name;
        std::string text;
        std::string written;
        bool warned;   // "not valid XML"
    };
    const std::vector<row> rows = {
        {"& at the start", "&Co", "&amp;Co", false},
        {"& at the end", "Smith &", "Smith &amp;", false},
        {"& before a space", "Fish & Chips", "Fish &amp; Chips", false},
        {"& before a digit", "2&3", "2&amp;3", false},
        {"R&D", "R&D", "R&amp;D", false},
        {"&;", "&;", "&amp;;", false},
        {"&#;", "&#;", "&amp;#;", false},
        {"&#x;", "&#x;", "&amp;#x;", false},
        {"&#12 without ;", "&#12", "&amp;#12", false},
        {"&amp; stays", "&amp;", "&amp;", false},
        {"&#169; stays", "&#169;", "&#169;", false},
        {"&#xA9; stays", "&#xA9;", "&#xA9;", false},
        {"HTML's &nbsp; as its number", "4&nbsp;EUR", "4&#160;EUR", false},
        {"a name HTML does not know stays, warned", "4&nbps;EUR", "4&nbps;EUR", true},
        {"< before a space", "a < b", "a &lt; b", false},
        {"< before a digit", "Tax <5 %", "Tax &lt;5 %", false},
        {"< before =", "x <= y", "x &lt;= y", false},
        {"< before <", "<<", "&lt;&lt;", false},
        {"< at the end", "less <", "less &lt;", false},
        {"< before a letter stays, warned", "Tax <incl.>", "Tax <incl.>", true},
        {"< before / stays, warned", "a </b", "a </b", true},
        {"< before ! stays, warned", "<!x", "<!x", true},
        {"]]>", "a]]>b", "a]]&gt;b", false},
        {"a comment stays from <! on, warned", "& <!-- & -->", "&amp; <!-- & -->", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        run_layout_cases({{r.name, r.text + "\n", 2, L(1, 30, r.written) + "\n",
                           r.warned ? "Warn line 1 not valid XML!\n" : ""}});
    }
}

// Escaping makes a field up to five times as long: a read of 999 '&', in
// one column and in three.
TEST(Escape, AReadOfAmpersandsFiveTimesAsLong)
{
    const auto amps = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "&amp;";
        return s;
    };
    const std::string long_read =
        "Warn line 1 too long!\nWarn line 1 too long!\nWarn line 1 too wide!\n";
    run_layout_cases({
        {"999 & and no line feed", std::string(999, '&'), 2, L(1, 30, amps(999)) + "\n", long_read},
        {"333 & in each column",
         std::string(333, '&') + "\t" + std::string(332, '&') + "\t" + std::string(332, '&'), 2,
         L(1, 30, amps(333)) + C(2, 30, amps(332)) + R(3, 30, amps(332)) + "\n", long_read},
    });
}

/* ------------------------------------------------------------- too wide */

// n copies of c.
std::string rep(char c, int n)
{
    return std::string(static_cast<std::size_t>(n), c);
}

// Rows at the paper's limits. The widths are Arial's advance widths in font
// units (2048 per em): W 1933, m 1706, 0 1139, r 682, space 569, | 532,
// i 455, & 1366. At 30px a text of w font units is w * 30 / 2048 user units
// wide, so on the 576-unit paper a left or centre text fits up to 39321
// font units (576 * 2048 / 30 = 39321.6), a right text (anchored at x 575)
// up to 39253; two texts meet when 2L + C > 39321 (left and centre),
// C + 2R > 39185 (centre and right) or L + R > 39253 (left and right).
TEST(WarnWide, RowsAtEachLimitOfThePaper)
{
    // 15 W + 8 zeros + r| = 28995 + 9112 + 682 + 532 = 39321: fits exactly.
    const std::string fits = rep('W', 15) + rep('0', 8) + "r|";
    // 3 W + 16 m + 5 zeros + | = 5799 + 27296 + 5695 + 532 = 39322.
    const std::string over = rep('W', 3) + rep('m', 16) + rep('0', 5) + "|";
    // 17 m + 9 zeros = 29002 + 10251 = 39253: a right text that fits exactly.
    const std::string right_fits = rep('m', 17) + rep('0', 9);
    // 5 W + 10 m + 11 zeros = 9665 + 17060 + 12529 = 39254.
    const std::string right_over = rep('W', 5) + rep('m', 10) + rep('0', 11);
    const std::string w5 = rep('W', 5);     // 9665
    const std::string w10 = rep('W', 10);   // 19330
    // With 5 W on the left: 2 * 9665 + 19991 = 39321, and one more.
    const std::string c_fits = w5 + rep('0', 8) + "r|";                   // 9665 + 9112 + 1214
    const std::string c_over = rep('W', 4) + "m" + rep('0', 8) + "|ii";   // 19992
    // With 5 W on the right: 19855 + 2 * 9665 = 39185, and one more.
    const std::string cr_fits = rep('m', 1) + rep('0', 15) + "||";   // 1706 + 17085 + 1064
    const std::string cr_over = rep('0', 15) + "...||";              // 17085 + 1707 + 1064
    // With 10 W on the left: 19330 + 19923 = 39253, and one more.
    const std::string lr_fits =
        rep('W', 1) + rep('m', 2) + rep('0', 12) + "ii";              // 1933 + 3412 + 13668 + 910
    const std::string lr_over = rep('W', 3) + rep('0', 11) + "|||";   // 5799 + 12529 + 1596

    const std::string wide = "Warn line 1 too wide!\n";
    run_layout_cases({
        {"a left text that fits exactly", fits + "\n", 2, L(1, 30, fits) + "\n", ""},
        {"a left text one font unit off the right edge", over + "\n", 2, L(1, 30, over) + "\n",
         wide},
        {"a centre text that fits exactly", "\t" + fits + "\n", 2, C(1, 30, fits) + "\n", ""},
        {"a centre text one font unit off both edges", "\t" + over + "\n", 2, C(1, 30, over) + "\n",
         wide},
        {"a right text that fits exactly", "\t\t" + right_fits + "\n", 2,
         R(1, 30, right_fits) + "\n", ""},
        {"a right text one font unit off the left edge", "\t\t" + right_over + "\n", 2,
         R(1, 30, right_over) + "\n", wide},
        {"left and centre that just meet", w5 + "\t" + c_fits + "\n", 2,
         L(1, 30, w5) + C(2, 30, c_fits) + "\n", ""},
        {"left and centre one font unit into each other", w5 + "\t" + c_over + "\n", 2,
         L(1, 30, w5) + C(2, 30, c_over) + "\n", wide},
        {"centre and right that just meet", "\t" + cr_fits + "\t" + w5 + "\n", 2,
         C(1, 30, cr_fits) + R(2, 30, w5) + "\n", ""},
        {"centre and right one font unit into each other", "\t" + cr_over + "\t" + w5 + "\n", 2,
         C(1, 30, cr_over) + R(2, 30, w5) + "\n", wide},
        {"left and right that just meet", w10 + "\t\t" + lr_fits + "\n", 2,
         L(1, 30, w10) + R(2, 30, lr_fits) + "\n", ""},
        {"left and right one font unit into each other", w10 + "\t\t" + lr_over + "\n", 2,
         L(1, 30, w10) + R(2, 30, lr_over) + "\n", wide},
    });
}

// Text is measured as a renderer draws it: a reference is the character it
// stands for, and a run of blanks inside a field is one space. Fields are
// filled in later and are not measured, alone or against their neighbours.
TEST(WarnWide, TextAsDrawnAndFieldsNotMeasured)
{
    // 13 W, a run of spaces, 3 m, 7 zeros, | = 25129 + 569 + 5118 + 7973 + 532.
    const std::string spaced = rep('W', 13) + "   " + "mmm" + rep('0', 7) + "|";   // 39321
    // 11 W, a space, 5 m, 7 zeros, |i = 21263 + 569 + 8530 + 7973 + 987.
    const std::string spaced_over = rep('W', 11) + "  " + rep('m', 5) + rep('0', 7) + "|i";
    // 15 W, &amp; (one &), 7 zeros, |i = 28995 + 1366 + 7973 + 987 = 39321.
    const std::string ref = rep('W', 15) + "&amp;" + rep('0', 7) + "|i";
    // 2 W, &#38; (&), 17 m, 4 zeros, | = 3866 + 1366 + 29002 + 4556 + 532.
    const std::string ref_over =
        rep('W', 2) + "&#38;" + rep('m', 17) + rep('0', 4) + "|";   // 39322
    // A right field keeps its inner TABs; TAB, space, TAB draws one space:
    // 8 W, 6 m, 11 zeros, i and a space = 15464 + 10236 + 12529 + 455 + 569.
    const std::string tabbed = rep('W', 8) + "\t \t" + rep('m', 6) + rep('0', 11) + "i";
    // 12 W, a space, 13 zeros, r = 23196 + 569 + 14807 + 682 = 39254.
    const std::string tabbed_over = rep('W', 12) + "\t" + rep('0', 13) + "r";
    const std::string fits = rep('W', 15) + rep('0', 8) + "r|";                // 39321
    const std::string over = rep('W', 3) + rep('m', 16) + rep('0', 5) + "|";   // 39322

    const std::string wide = "Warn line 1 too wide!\n";
    const std::string spaces = "Warn line 1 spaces print as one!\n";
    const std::string columns = "Warn line 1 more than three columns!\n";
    run_layout_cases({
        {"a run of spaces is one space", spaced + "\n", 2, L(1, 30, spaced) + "\n", spaces},
        {"a run of spaces is one space, one unit over", spaced_over + "\n", 2,
         L(1, 30, spaced_over) + "\n", wide + spaces},
        {"&amp; is one ampersand", ref + "\n", 2, L(1, 30, ref) + "\n", ""},
        {"&#38; is one ampersand, one unit over", ref_over + "\n", 2, L(1, 30, ref_over) + "\n",
         wide},
        {"TABs inside the right field", "\t\t" + tabbed + "\n", 2, R(1, 30, tabbed) + "\n",
         columns},
        {"TABs inside the right field, one unit over", "\t\t" + tabbed_over + "\n", 2,
         R(1, 30, tabbed_over) + "\n", wide + columns},
        {"a field beside a text that fills the paper", fits + "\t\treceipt_id\n", 2,
         L(1, 30, fits) + R(2, 30, "receipt_id", "tag") + "\n", ""},
        {"a field in the centre between two texts", fits + "\tcharge_value\t" + rep('W', 5) + "\n",
         2, L(1, 30, fits) + C(2, 30, "charge_value", "tag") + R(3, 30, rep('W', 5)) + "\n", wide},
        {"fields alone are never too wide",
         "logged_user_name_login\tservercfg_receipt_text\t"
         "logged_user_currentcredit\n",
         2,
         L(1, 30, "logged_user_name_login", "tag") + C(2, 30, "servercfg_receipt_text", "tag") +
             R(3, 30, "logged_user_currentcredit", "tag") + "\n",
         ""},
        {"the centre text alone off the paper beside a field", "receipt_id\t" + over + "\n", 2,
         L(1, 30, "receipt_id", "tag") + C(2, 30, over) + "\n", wide},
    });
}

// A read's warnings come in one order: too long, then not valid XML or, for
// text that is XML, too wide. Text that is no XML is not measured.
TEST(WarnWide, ComesLastAndNotForTextThatIsNoXml)
{
    const std::string over = rep('W', 3) + rep('m', 16) + rep('0', 5) + "|";   // 39322
    run_layout_cases({
        {"too wide and not XML: only the XML warning", over + " <b>\n", 2,
         L(1, 30, over + " <b>") + "\n", "Warn line 1 not valid XML!\n"},
        {"too wide once a bare < is escaped", over + " <\n", 2, L(1, 30, over + " &lt;") + "\n",
         "Warn line 1 too wide!\n"},
        {"too long, then too wide", rep('m', 999) + "\tx\n", 3,
         L(1, 30, rep('m', 999)) + C(2, 60, "x") + "\n",
         "Warn line 1 too long!\nWarn line 1 too long!\nWarn line 1 too wide!\n"},
        {"only the rows that do not fit", "a\n" + over + "\nb\n\t" + over + "\n", 5,
         L(1, 30, "a") + L(2, 60, over) + L(3, 90, "b") + C(4, 120, over) + "\n",
         "Warn line 2 too wide!\nWarn line 4 too wide!\n"},
    });
}

/* ---------------------------------------------------------------- UTF-16 */

const std::string utf16_warning = "Warn layout is UTF-16, not UTF-8!\n";

// `text` in UTF-16, little- or big-endian, with its byte order mark in
// front, as Windows editors save "Unicode" (ASCII text only).
std::string utf16(const std::string &text, bool little_endian)
{
    std::string s = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text)
        s += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    return s;
}

// A layout that begins with FF FE or FE FF is named as UTF-16 once, before
// anything else the layout draws; the run then goes on as for any layout:
// each read is written as its bytes are (up to its first NUL byte), with
// its own warnings.
TEST(WarnUtf16, ALayoutStartingWithAUtf16MarkIsWarnedOnceFirst)
{
    // "a\nb\n" in UTF-16 LE: reads FF FE 61 00 0A, then 00 62 00 0A, then
    // the last 00; each holds a NUL byte.
    const std::string three_reads = "Warn line 1 not UTF-8!\nWarn line 2 not valid XML!\n"
                                    "Warn line 3 not valid XML!\n";
    run_layout_cases({
        {"little-endian", utf16("a\nb\n", true), 3,
         L(1, 30,
           "\xFF\xFE"
           "a") +
             "\n\n",
         utf16_warning + three_reads},
        // FE FF 00 61 00 0A, then 00 62 00 0A, then nothing: the mark alone
        // is the first row's text.
        {"big-endian", utf16("a\nb\n", false), 3, L(1, 30, "\xFE\xFF") + "\n\n",
         utf16_warning + "Warn line 1 not UTF-8!\nWarn line 2 not valid XML!\n"},
        {"the mark alone", "\xFF\xFE", 1, L(1, 30, "\xFF\xFE"),
         utf16_warning + "Warn line 1 not UTF-8!\n"},
        // 500 characters are 1000 bytes: the first read is cut at 999 bytes
        // and warned in the counting pass, after the UTF-16 warning; in the
        // writing pass its text ends at its first NUL byte.
        {"before the counting pass's long-line warning", utf16(std::string(500, 'a') + "\n", true),
         3,
         L(1, 30,
           "\xFF\xFE"
           "a") +
             "\n\n",
         utf16_warning + "Warn line 1 too long!\n" + three_reads},
    });
}

// Only a file's first two bytes tell UTF-16. After a UTF-8 byte order mark
// the file says it is UTF-8, so FF FE there is text of its first row (and
// not UTF-8: that row is warned as such); so is FF FE further on.
// Neither FF FF nor FE FE is a mark.
TEST(WarnUtf16, NoWarningWithoutTheMarkAtTheStart)
{
    run_layout_cases({
        {"FF FE after a UTF-8 byte order mark",
         "\xEF\xBB\xBF\xFF\xFE"
         "a\n",
         2,
         L(1, 30,
           "\xFF\xFE"
           "a") +
             "\n",
         "Warn line 1 not UTF-8!\n"},
        {"FE FF on the second line", "ok\n\xFE\xFF", 2, L(1, 30, "ok") + L(2, 60, "\xFE\xFF"),
         "Warn line 2 not UTF-8!\n"},
        {"FF FF",
         "\xFF\xFF"
         "a",
         1,
         L(1, 30,
           "\xFF\xFF"
           "a"),
         "Warn line 1 not UTF-8!\n"},
        {"FE FE",
         "\xFE\xFE"
         "a",
         1,
         L(1, 30,
           "\xFE\xFE"
           "a"),
         "Warn line 1 not UTF-8!\n"},
        {"FF alone", "\xFF", 1, L(1, 30, "\xFF"), "Warn line 1 not UTF-8!\n"},
        {"an empty layout", "", 1, "\n", ""},
    });
}

/* ------------------------------------------------------- byte order mark */

const std::string bom = "\xEF\xBB\xBF";

// A layout saved with a UTF-8 byte order mark is read from the byte after
// it, in both passes; a mark anywhere else is text.
TEST(LayoutByteOrderMark, IsSkippedAtTheStartOfTheFileOnly)
{
    run_layout_cases({
        {"a field name right after the mark stays a field", bom + "receipt_id\tTotal\n", 2,
         L(1, 30, "receipt_id", "tag") + C(2, 30, "Total") + "\n", ""},
        {"a leading TAB right after the mark still centres", bom + "\tcharge_value\n", 2,
         C(1, 30, "charge_value", "tag") + "\n", ""},
        {"a mark alone: one blank row", bom, 1, "\n", ""},
        {"a mark and a line feed: two blank rows", bom + "\n", 2, "\n\n", ""},
        {"997 bytes and a line feed after the mark: not too long", bom + a998.substr(1) + "\n", 2,
         L(1, 30, a998.substr(1)) + "\n", "Warn line 1 too wide!\n"},
        {"998 bytes and a line feed after the mark: too long when counting", bom + a998 + "\n", 2,
         L(1, 30, a998) + "\n", "Warn line 1 too long!\nWarn line 1 too wide!\n"},
        {"a mark on the second line is text (so the field name is no field)",
         "a\n" + bom + "receipt_id\n", 3, L(1, 30, "a") + L(2, 60, bom + "receipt_id") + "\n",
         "Warn line 2 not a field name!\n"},
        {"a second mark after the first is text", bom + bom + "x", 1, L(1, 30, bom + "x"), ""},
    });
}

/* ------------------------------------------------------------------- logo */

struct logo_case {
    std::string name;
    std::string logo;
    std::string type;   // the data URI's image type
    std::string err;
};

const std::string not_image = "Warn logo is not a BMP, PNG or JPEG file!\n";

// The bytes that begin every file of each type the data URI declares.
const std::string png_signature = "\x89PNG\r\n\x1a\n";
const std::string jpeg_signature = "\xFF\xD8\xFF";
const std::string bmp_signature = "BM";

// Run with `logo` and a one-line layout: status 0, the logo embedded byte
// for byte under the given type, and the warnings as given.
void run_logo_case(const logo_case &c, bool from_pipe = false)
{
    SCOPED_TRACE(c.name);
    scratch_dir d;
    write_file(d / "l.txt", "hello\n");
    tool_options opt;
    std::string logo_path = "logo.img";
    if (from_pipe) {
        opt.stdin_pipe = true;
        opt.stdin_data = c.logo;
        logo_path = "/dev/stdin";
    } else {
        write_file(d / logo_path, c.logo);
    }
    const tool_result r = run_tool({"r.svg", "l.txt", logo_path}, d.path, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(d / "r.svg"), expect_prologue(370) +
                                          expect_logo(logo_data_lines(c.logo), c.type) +
                                          L(1, 250, "hello") + "\n" + expect_footer(340));
}

// The data URI declares what the logo's first bytes say; anything else is
// declared a BMP, as ever, warned, and embedded all the same.
TEST(WarnLogo, TheDataUriDeclaresTheTypeTheFirstBytesTell)
{
    // A real file's first bytes (a PNG's IHDR chunk, a JPEG's APP0 segment),
    // more than one block of 32 KiB, so that the type stays for the blocks
    // after the first.
    const std::string png_start = png_signature + std::string("\0\0\0\x0DIHDR", 8);
    const std::string jpeg_start = jpeg_signature + std::string("\xE0\0\x10JFIF\0", 8);
    const std::vector<logo_case> cases = {
        {"BMP", std::string("BM\x36\x0C\0\0", 6), "bmp", ""},
        {"just the two bytes BM", "BM", "bmp", ""},
        {"PNG", png_start, "png", ""},
        {"just the PNG signature", png_signature, "png", ""},
        {"a PNG of several blocks", png_start + std::string(40000, '\x55'), "png", ""},
        {"JPEG", jpeg_start, "jpeg", ""},
        {"just FF D8 FF", jpeg_signature, "jpeg", ""},
        {"GIF", std::string("GIF89a\x01\0\x01\0", 10), "bmp", not_image},
        {"empty", "", "bmp", not_image},
        {"one byte B", "B", "bmp", not_image},
        {"MB", "MB", "bmp", not_image},
        {"bm in small letters", "bm", "bmp", not_image},
        {"a PNG signature cut short", png_signature.substr(0, 7), "bmp", not_image},
        {"FF D8 without the third byte", "\xFF\xD8", "bmp", not_image},
        {"a PNG signature after a byte", std::string(1, '\0') + png_signature, "bmp", not_image},
    };
    for (const logo_case &c : cases)
        run_logo_case(c);
}

// Each signature with any one of its bytes changed is no longer that type:
// every byte of it counts ("BX", FF D8 00, a PNG's eighth byte).
TEST(WarnLogo, EveryByteOfTheSignatureCounts)
{
    for (const std::string &signature : {bmp_signature, png_signature, jpeg_signature}) {
        for (std::size_t i = 0; i < signature.size(); ++i) {
            for (const char changed : {static_cast<char>(signature[i] ^ 1), 'X', '\0'}) {
                if (changed == signature[i])
                    continue;
                std::string logo = signature + "tail";
                logo[i] = changed;
                run_logo_case({"byte " + std::to_string(i) + " of a " +
                                   std::to_string(signature.size()) + "-byte signature is " +
                                   std::to_string(static_cast<unsigned char>(changed)),
                               logo, "bmp", not_image});
            }
        }
    }
}

// Read from a pipe, a logo arrives in pieces; its first bytes decide.
TEST(WarnLogo, ALogoFromAPipe)
{
    for (const logo_case &c : std::vector<logo_case>{
             {"BMP", "BM\x01\x02", "bmp", ""},
             {"PNG", png_signature + "\0\0", "png", ""},
             {"JPEG", jpeg_signature + "\xDB", "jpeg", ""},
             {"GIF", "GIF87a", "bmp", not_image},
         })
        run_logo_case(c, true);
}

// The warning is given as the logo block is written: after the counting
// pass's warnings, before the writing pass's.
TEST(WarnLogo, ComesBetweenTheCountingAndTheWritingPasses)
{
    scratch_dir d;
    write_file(d / "l.txt", "<" + a998 + "\n");
    write_file(d / "logo.gif", "GIF89a");
    const tool_result r = run_tool({"r.svg", "l.txt", "logo.gif"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_lines(r.err, "l.txt"), "Warn line 1 too long!\n"
                                           "Warn logo is not a BMP, PNG or JPEG file!\n"
                                           "Warn line 1 too long!\nWarn line 1 not valid XML!\n");
    // Reads: 999 bytes, the line feed, the empty read at the end.
    EXPECT_EQ(read_file(d / "r.svg"), expect_prologue(30 * (3 + 2) + 250) +
                                          expect_logo("R0lGODlh") + L(1, 250, "<" + a998) + "\n\n" +
                                          expect_footer(370));
}

}   // namespace
