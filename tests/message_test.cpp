// message_test.cpp - the built gen_xml, end to end: every warning about a
// row with its second line (the place in the layout as editors read it,
// the text concerned, what is wrong and what to write instead), the slips
// shops make (a field name gone wrong, spaces for a TAB, a fourth column),
// the read numbers with and without a logo, and the options.
//
// Widths in the "too wide" cases are summed by hand from Arial's advance
// widths in font units (2048 per em): W 1933, a 1139.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"
#include "warnings.h"

namespace {

// A layout and everything the run writes on standard error.
struct message_case {
    const char *name;
    std::string layout;
    std::string err;
};

// Run each case on l.txt: status 0, and standard error exactly as given.
void run_cases(const std::vector<message_case> &cases)
{
    for (const message_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", c.layout);
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(file_exists(d / "r.svg"));
    }
}

std::string rep(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string a(int n)
{
    return std::string(static_cast<std::size_t>(n), 'a');
}

// A first line, and the second lines' words around the quoted text as the
// README and the manual give them. `where` is "LINE:COLUMN", `text` the
// quote as printed, dots and all.
std::string warn(int read, const std::string &what)
{
    return "Warn line " + std::to_string(read) + " " + what + "!\n";
}

std::string not_utf8(const std::string &where, const std::string &text, const std::string &bytes)
{
    return "l.txt:" + where + ": " + text + " holds " + bytes +
           ", which is not UTF-8, so the receipt will not load until the line is mended: save "
           "the layout as UTF-8\n";
}

std::string cut(const std::string &where, const std::string &text)
{
    return "l.txt:" + where + ": " + text +
           " is a character cut in two, so the receipt will not load until the line is mended: "
           "the line is longer than 998 bytes and was cut inside it; break it into shorter "
           "lines\n";
}

// The second line of "too long" at the row of a read that cut its line:
// `where` is the column the next read goes on in (the cut character's own
// when the cut split one).
std::string cut_here(const std::string &where)
{
    return "l.txt:" + where +
           ": the line is longer than 998 bytes and is cut here: what follows prints on the "
           "next row; break it into lines of at most 997 bytes\n";
}

// A name neither XML nor HTML knows.
std::string unknown_name(const std::string &where, const std::string &name)
{
    return "l.txt:" + where + ": \"&" + name +
           ";\" is not defined in a receipt, which will not load until the line is mended: "
           "write the character itself, or \"&amp;" +
           name + ";\" to print it as it stands\n";
}

std::string spaces(const std::string &where, const std::string &text, int n)
{
    return "l.txt:" + where + ": " + text + " holds " + std::to_string(n) +
           " spaces in a row, which print as one: put a TAB between columns (two before a "
           "right column), or one space if one was meant\n";
}

// `chars`: the characters to take off the text's end for the row to fit.
std::string off_right(const std::string &where, const std::string &text, int units, int chars)
{
    return "l.txt:" + where + ": " + text + " runs off the right edge of the paper (" +
           std::to_string(units) + " units): take " + std::to_string(chars) +
           " characters off its end, or split it over two rows\n";
}

std::string nul_after(const std::string &where, const std::string &text)
{
    return "l.txt:" + where + ": " + text +
           " is followed by a NUL byte, which XML does not allow and which cuts the row short: "
           "remove it\n";
}

// The "too long" warning of a read of 999 bytes: once before the rows, from
// the count, and again at its row, where a second line follows it.
const std::string long_1 = warn(1, "too long");

/* ------------------------------------------------------------ text faults */

TEST(SecondLine, NotUtf8NamesTheBytes)
{
    run_cases({
        {"Latin-1", "Caf\xE9 cr\xE8me\n",
         "Warn line 1 not UTF-8!\n"
         "l.txt:1:4: \"Caf\\xE9 cr\\xE8me\" holds \\xE9, which is not UTF-8, so the receipt will "
         "not load until the line is mended: save the layout as UTF-8\n"},
        {"Windows-1252 quotes in the centre column", "Total\t\x93Thanks\x94\n",
         "Warn line 1 not UTF-8!\n"
         "l.txt:1:7: \"\\x93Thanks\\x94\" holds \\x93, which is not UTF-8, so the receipt will "
         "not load until the line is mended: save the layout as UTF-8\n"},
        {"a lead byte without its continuation", "x\xC3(y\n",
         "Warn line 1 not UTF-8!\n"
         "l.txt:1:2: \"x\\xC3(y\" holds \\xC3, which is not UTF-8, so the receipt will not load "
         "until the line is mended: save the layout as UTF-8\n"},
        {"UTF-16's mark",
         std::string("\xFF\xFE"
                     "a\0\n\0",
                     6),
         "Warn layout is UTF-16, not UTF-8!\n"
         "Warn line 1 not UTF-8!\n"
         "l.txt:1:1: \"\\xFF\\xFEa\" holds \\xFF\\xFE, which is not UTF-8, so the receipt will "
         "not load until the line is mended: save the layout as UTF-8\n"
         "Warn line 2 not valid XML!\n"
         "l.txt:2:1: a NUL byte stands here, which XML does not allow and which cuts the row "
         "short: remove it\n"},
    });
}

// What no XML parser reads: the second line says that the receipt will not
// load until the line is mended. (HTML's names are written as numbers, and
// need no warning: see loading_test.)
TEST(SecondLine, NotValidXmlNamesThePieceAndTheFix)
{
    run_cases({
        {"a name HTML does not know either", "Tea &foo; time\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:5: \"&foo;\" is not defined in a receipt, which will not load until the line "
         "is mended: write the character itself, or \"&amp;foo;\" to print it as it stands\n"},
        {"markup, closed in its column", "<b>Sale</b>\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:1: \"<b>\" is markup, not text, and is not printed as written: delete the tag, "
         "or write \"&lt;b>\" to print it as it stands\n"},
        {"a comment", "x <!-- y -->\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:3: \"<!-- y -->\" is markup, not text, and is not printed as written: delete "
         "the tag, or write \"&lt;!-- y -->\" to print it as it stands\n"},
        {"a control character", "Bell\x07!\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:5: \"Bell\\x07!\" holds U+0007, a control character XML does not allow, so the "
         "receipt will not load until the line is mended: remove it\n"},
        {"a reference to a control character", "\t&#1;\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:2: \"&#1;\" stands for no character XML allows, so the receipt will not load "
         "until the line is mended: remove it\n"},
        {"U+FFFE", "x\xEF\xBF\xBE\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:2: \"x\xEF\xBF\xBE\" holds U+FFFE, which XML does not allow, so the receipt "
         "will not load until the line is mended: remove it\n"},
        {"a NUL byte after text", std::string("ab\0cd\n", 6),
         "Warn line 1 not valid XML!\n"
         "l.txt:1:3: \"ab\" is followed by a NUL byte, which XML does not allow and which cuts "
         "the row short: remove it\n"},
        {"a bare & and < before the fault are escaped, not named", "R&D < <i>\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:7: \"<i>\" is markup, not text, and the receipt will not load until the line is "
         "mended: delete the tag, or write \"&lt;i>\" to print it as it stands\n"},
    });
}

/* ----------------------------------------------------------------- places */

// LINE is the file's own line and COLUMN counts characters from 1 in it:
// UTF-8 characters, TABs and the blanks trimming removes count one each, a
// byte order mark at the start of the file none, and a line cut into reads
// of 999 bytes keeps its number, so that it differs from the read number.
TEST(SecondLine, LineAndColumnAsEditorsCountThem)
{
    const std::string a999(999, 'a');
    run_cases({
        {"UTF-8 before the fault, in three columns",
         "Caf\xC3\xA9\tCr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e\t5&nbps;\xE2\x82\xAC\n",
         "Warn line 1 not valid XML!\n"
         "l.txt:1:20: \"&nbps;\" is not defined in a receipt, which will not load until the "
         "line is mended: write the character itself, or \"&amp;nbps;\" to print it as it "
         "stands\n"},
        {"a byte order mark, blanks, a TAB and CR LF", "\xEF\xBB\xBFok\r\n  \t x&ecute;\r\n",
         "Warn line 2 not valid XML!\n"
         "l.txt:2:6: \"&ecute;\" is not defined in a receipt, which will not load until the "
         "line is mended: write the character itself, or \"&amp;ecute;\" to print it as it "
         "stands\n"},
        {"a line cut into reads", "x\n" + a999 + rep("a", 201) + "&nbps;\n",
         "Warn line 2 too long!\n"
         "Warn line 2 too long!\n"
         "l.txt:2:1000: the line is longer than 998 bytes and is cut here: what follows prints "
         "on the next row; break it into lines of at most 997 bytes\n"
         "Warn line 2 too wide!\n"
         // 999 * 1139 * 30 - 576 * 2048 = 32956182, over 2048: 16092; 34 a's
         // fit (34 * 34170 = 1161780 <= 1179648, 35: 1195950)
         "l.txt:2:1: \"" +
             rep("a", 40) +
             "\"... runs off the right edge of the paper (16092 units): take 965 characters "
             "off its end, or split it over two rows\n"
             "Warn line 3 not valid XML!\n"
             "l.txt:2:1201: \"&nbps;\" is not defined in a receipt, which will not load until "
             "the line is mended: write the character itself, or \"&amp;nbps;\" to print it as "
             "it stands\n"},
        {"a character cut by the 999-byte limit", std::string(998, 'a') + "\xC3\xA9\n",
         "Warn line 1 too long!\n"
         "Warn line 1 too long!\n"
         "l.txt:1:999: the line is longer than 998 bytes and is cut here: what follows prints "
         "on the next row; break it into lines of at most 997 bytes\n"
         "Warn line 1 not UTF-8!\n"
         "l.txt:1:999: ...\"\\xC3\" is a character cut in two, so the receipt will not load "
         "until the line is mended: the line is longer than 998 bytes and was cut inside it; "
         "break it into shorter lines\n"
         "Warn line 2 not UTF-8!\n"
         "l.txt:1:999: \"\\xA9\" is a character cut in two, so the receipt will not load until "
         "the line is mended: the line is longer than 998 bytes and was cut inside it; break it "
         "into shorter lines\n"},
    });
}

// A line of more than 998 bytes is read in pieces of 999; the column goes
// on from one read to the next, counting the bytes that end a character
// the cut split as part of it, and starts again at 1 on the next line.
TEST(SecondLine, PlacesAcrossTheReadsOfACutLine)
{
    const std::string a40 = "\"" + a(40) + "\"...";
    const std::string cut_c3 = warn(1, "not UTF-8") + cut("1:999", "...\"\\xC3\"");
    run_cases({
        // Reads 1 and 2 hold 999 and 201 of line 1's 1200 bytes. 34 a's fit
        // the paper (34 * 1139 * 30 = 1161780 <= 576 * 2048 = 1179648).
        // 201 * 1139 * 30 - 576 * 2048 = 5688522, over 2048: 2777.6
        {"the column starts again on the next line", a(1200) + "\nx&nbps;\n",
         long_1 + long_1 + cut_here("1:1000") + warn(1, "too wide") +
             off_right("1:1", a40, 16092, 965) + warn(2, "too wide") +
             off_right("1:1000", a40, 2778, 167) + warn(3, "not valid XML") +
             unknown_name("2:2", "nbps")},
        {"so do the bytes a cut character still expects", a(998) + "\xC3\xA9\n\xA9 x\n",
         long_1 + long_1 + cut_here("1:999") + cut_c3 + warn(2, "not UTF-8") +
             cut("1:999", "\"\\xA9\"") + warn(3, "not UTF-8") +
             not_utf8("2:1", "\"\\xA9 x\"", "\\xA9")},
        {"three reads of one line, each counted once", a(2000) + "&nbps;\n",
         long_1 + warn(2, "too long") + long_1 + cut_here("1:1000") + warn(1, "too wide") +
             off_right("1:1", a40, 16092, 965) + warn(2, "too long") + cut_here("1:1999") +
             warn(2, "too wide") + off_right("1:1000", a40, 16092, 965) + warn(3, "not valid XML") +
             unknown_name("1:2001", "nbps")},
        // The bytes that end the cut character are no column of their own:
        // the spaces after \xA9 stand in column 1000.
        {"the rest of a cut character before spaces", a(998) + "\xC3\xA9  x\n",
         long_1 + long_1 + cut_here("1:999") + cut_c3 + warn(2, "not UTF-8") +
             cut("1:999", "\"\\xA9\"") + warn(2, "spaces print as one") +
             spaces("1:1000", "\"\\xA9  x\"", 2)},
        // What ends a character's bytes early, a TAB, a blank or an ASCII
        // byte, makes the bytes after it characters of their own. The first
        // read cannot see what follows its cut.
        {"a TAB after a cut lead byte", a(998) + "\xE2\t\x82\xAC  y\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xE2\"") +
             warn(2, "not UTF-8") + not_utf8("1:1001", "\"\\x82\\xAC  y\"", "\\x82\\xAC") +
             warn(2, "spaces print as one") + spaces("1:1003", "\"\\x82\\xAC  y\"", 2)},
        // (998 bytes once trimmed: "too long" only from the count.)
        {"a blank at the end of a read", a(997) + "\xE2 \x82\xAC x\n",
         long_1 + warn(1, "not UTF-8") + not_utf8("1:998", "...\"" + a(10) + "\\xE2\"", "\\xE2") +
             warn(2, "not UTF-8") + not_utf8("1:1000", "\"\\x82\\xAC x\"", "\\x82\\xAC")},
        {"an ASCII byte within a line", "x\xC3(\xA9  y\n",
         warn(1, "not UTF-8") + not_utf8("1:2", "\"x\\xC3(\\xA9  y\"", "\\xC3") +
             warn(1, "spaces print as one") + spaces("1:5", "\"x\\xC3(\\xA9  y\"", 2)},
    });
}

// A read of 999 bytes that ends inside a character has cut it in two; any
// other bytes that begin no character are not UTF-8, named where they
// stand.
TEST(SecondLine, CutCharacterOrStrayByte)
{
    run_cases({
        // (Its three bytes are one character in the column count: the cut
        // lies before column 998.)
        {"a whole sequence that is no character", a(996) + "\xE0\x80\x80x\n",
         long_1 + long_1 + cut_here("1:998") + warn(1, "not UTF-8") +
             not_utf8("1:997", "...\"" + a(10) + "\\xE0\\x80\\x80\"", "\\xE0\\x80\\x80")},
        {"a lead byte at the end of a field that is not the read's last",
         a(500) + "\xC3\t" + std::string(497, 'b') + "\n",
         long_1 + long_1 + cut_here("1:1000") + warn(1, "not UTF-8") +
             not_utf8("1:501", "...\"" + a(10) + "\\xC3\"", "\\xC3")},
        {"a lead byte followed by no continuation byte", a(997) + "\xE2x\n",
         long_1 + long_1 + cut_here("1:1000") + warn(1, "not UTF-8") +
             not_utf8("1:998", "...\"" + a(10) + "\\xE2x\"", "\\xE2")},
        // The next read's first bytes end the cut character only when they
        // are all the continuation bytes it expects; a byte after them is
        // judged on its own. 'a' stands in column 1000, \xE9 in 1001.
        {"a stray byte after the cut", a(998) + "\xE2" + "a\xE9 more\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xE2\"") +
             warn(2, "not UTF-8") + not_utf8("1:1001", "\"a\\xE9 more\"", "\\xE9")},
        {"a cut character's rest, then a stray byte", a(998) + "\xE2\x82\xAC\xE9 x\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xE2\"") +
             warn(2, "not UTF-8") + cut("1:999", "\"\\x82\\xAC\"")},
        // \xE2\x82 then a lead byte: the character was broken in the file,
        // not only by the cut; \x82 belongs to column 999, é stands in 1000.
        {"a lead byte before the cut character's rest is complete", a(998) + "\xE2\x82\xC3\xA9 x\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xE2\"") +
             warn(2, "not UTF-8") + not_utf8("1:999", "\"\\x82\xC3\xA9 x\"", "\\x82")},
        {"the line ends before the cut character's rest is complete", a(998) + "\xE2\x82\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xE2\"") +
             warn(2, "not UTF-8") + not_utf8("1:999", "\"\\x82\"", "\\x82")},
    });
}

// A lead byte C2 to DF begins two bytes, E0 to EF three, F0 to F4 four;
// no other byte begins a character, and a lead byte ends the one before.
TEST(SecondLine, Utf8Lengths)
{
    run_cases({
        {"F5 begins nothing", "\xF5\x80\x80\x80\n",
         warn(1, "not UTF-8") +
             not_utf8("1:1", "\"\\xF5\\x80\\x80\\x80\"", "\\xF5\\x80\\x80\\x80")},
        {"a lead byte after a lead byte", "\xC3\xC3 x  y\n",
         warn(1, "not UTF-8") + not_utf8("1:1", "\"\\xC3\\xC3 x  y\"", "\\xC3\\xC3") +
             warn(1, "spaces print as one") + spaces("1:5", "\"\\xC3\\xC3 x  y\"", 2)},
        {"DF begins two bytes", "\xDF\x80  x\n",
         warn(1, "spaces print as one") + spaces("1:2", "\"\xDF\x80  x\"", 2)},
    });
}

// The quote: a text as the layout has it, but for what a terminal would
// not show (controls, DEL, C1 controls and bytes that are not UTF-8, as
// \xHH), up to 40 characters. A fault far into a text is quoted from ten
// characters before it, never from inside a character, "..." marking what
// is left out.
TEST(SecondLine, WhatTheQuoteShows)
{
    run_cases({
        {"DEL", "a\x7F  b\n", warn(1, "spaces print as one") + spaces("1:3", "\"a\\x7F  b\"", 2)},
        {"a C1 control", "\xC2\x85  b\n",
         warn(1, "spaces print as one") + spaces("1:2", "\"\\xC2\\x85  b\"", 2)},
        {"a no-break space is a character",
         "5\xC2\xA0"
         "EUR  x\n",
         warn(1, "spaces print as one") + spaces("1:6",
                                                 "\"5\xC2\xA0"
                                                 "EUR  x\"",
                                                 2)},
        {"a fault 19 characters in", a(19) + "  b\n",
         warn(1, "spaces print as one") + spaces("1:20", "\"" + a(19) + "  b\"", 2)},
        {"a fault 20 characters in", a(20) + "  b\n",
         warn(1, "spaces print as one") + spaces("1:21", "...\"" + a(10) + "  b\"", 2)},
        {"a fault 30 characters in", a(30) + "  b\n",
         warn(1, "spaces print as one") + spaces("1:31", "...\"" + a(10) + "  b\"", 2)},
        // The spaces are 32 bytes in; ten before them is the second byte
        // of the eleventh é, so the quote starts at the twelfth.
        {"not from inside a character", "x" + rep("\xC3\xA9", 15) + "y  b\n",
         warn(1, "spaces print as one") +
             spaces("1:18", "...\"" + rep("\xC3\xA9", 4) + "y  b\"", 2)},
    });
}

// Which text a second line quotes, and which of its bytes it names.
TEST(SecondLine, WhatIsQuoted)
{
    run_cases({
        {"every byte that is not UTF-8 in a run", "Caf\xE9\xE8\xE7\n",
         warn(1, "not UTF-8") + not_utf8("1:4", "\"Caf\\xE9\\xE8\\xE7\"", "\\xE9\\xE8\\xE7")},
        {"the rest of a cut character alone, not its field", a(998) + "\xC3\xA9xyz\n",
         long_1 + long_1 + cut_here("1:999") + warn(1, "not UTF-8") + cut("1:999", "...\"\\xC3\"") +
             warn(2, "not UTF-8") + cut("1:999", "\"\\xA9\"")},
        {"the text a NUL byte cuts short, in its own column", std::string("x\tab\0cd\n", 8),
         warn(1, "not valid XML") + nul_after("1:5", "\"ab\"")},
        {"a NUL byte's column counts the blanks trimmed", std::string("  ab\0cd\n", 8),
         warn(1, "not valid XML") + nul_after("1:5", "\"ab\"")},
    });
}

/* ------------------------------------------------------------------ width */

// How far a text runs over, in user units, and how many characters to take
// off its end for the row to fit. One W is 1933 * 30 = 57990 font units
// times 30px; n W's fit a room of R units while n * 57990 <= R * 2048 (the
// half of a centre text taken as twice the rest): 20 W's fit 576 units
// (1159800 <= 1179648), 21 do not (1217790); 20 fit 575 (1177600).
TEST(SecondLine, TooWideSaysWhichTextAndByHowMuch)
{
    const std::string w10 = rep("W", 10);
    const auto wide = [](const std::string &where, const std::string &what) {
        return "Warn line 1 too wide!\nl.txt:1:" + where + ": " + what + "\n";
    };
    // A left text that runs off the right edge, and what to take off its end.
    const auto off_right = [&](const std::string &text, const std::string &units,
                               const std::string &take) {
        return wide("1", "\"" + text + "\" runs off the right edge of the paper (" + units +
                             "): take " + take + " off its end, or split it over two rows");
    };
    run_cases({
        // 40 * 1933 * 30 - 576 * 2048 = 1139952, over 2048: 556.6; 20 fit
        {"a left text", rep("W", 40) + "\n",
         wide("1", "\"" + rep("W", 40) +
                       "\" runs off the right edge of the paper (557 units): take 20 characters "
                       "off its end, or split it over two rows")},
        // 50 * 1933 * 30 - 576 * 2048 = 1719852, over 2048: 839.8; 20 fit
        {"a longer one, quoted in part", rep("W", 50) + "\n",
         wide("1", "\"" + rep("W", 40) +
                       "\"... runs off the right edge of the paper (840 units): take 30 "
                       "characters off its end, or split it over two rows")},
        // 30 * 1933 * 30 - 576 * 2048 = 560052, over twice 2048: 136.7; half
        // of 20 fits 288 each side
        {"a centre text", "\t" + rep("W", 30) + "\n",
         wide("2", "\"" + rep("W", 30) +
                       "\" runs off each side of the paper (137 units): take 10 characters off "
                       "its end, or split it over two rows")},
        // 2 * 21 * 1933 * 30 - 1150 * 2048 = 80380, over twice 2048: 19.6; 20
        // fit 575 units
        {"a right text", "\t\t" + rep("W", 21) + "\n",
         wide("3", "\"" + rep("W", 21) +
                       "\" runs off the left edge of the paper (20 units): take 1 character off "
                       "its end, or split it over two rows")},
        // (2 * 10 + 10) * 1933 * 30 - 576 * 2048 = 560052, over twice 2048:
        // 136.7. Twice the left and the centre must fit 576: 2 * 5 + 10 W's
        // do; the centre alone is 10 W's, and the left still 20 with it gone.
        {"left and centre meet", w10 + "\t" + w10 + "\n",
         wide("1", "\"" + w10 + "\" and \"" + w10 +
                       "\" run into each other (137 units): take 5 characters off the end of "
                       "the first, or give each a row of its own")},
        // 2 * (12 + 10) * 1933 * 30 - 1150 * 2048 = 196360, over twice 2048:
        // 47.9. The two must fit 575 units: 20 W's, so 2 off either.
        {"left and right meet", rep("W", 12) + "\t\t" + w10 + "\n",
         wide("1", "\"" + rep("W", 12) + "\" and \"" + w10 +
                       "\" run into each other (48 units): take 2 characters off the end of the "
                       "first or 2 characters off the second, or give each a row of its own")},
        // 2 * (20 + 20) * 1933 * 30 - 574 * 2048 = 1144048, over twice 2048: 279.3.
        // The centre and twice the right must fit 574 units, 20.27 W's:
        // twice the right alone is 20, the centre alone 20, so neither text
        // fits beside the other whole: both must be shortened.
        {"centre and right meet", "\t" + rep("W", 20) + "\t" + w10 + "\n",
         wide("2", "\"" + rep("W", 20) + "\" and \"" + w10 +
                       "\" run into each other (280 units): shorten both, or give each a row "
                       "of its own")},
        // Off the paper is named before running into another text. The row
        // fits once twice the left and the x (1024) fit 576 units:
        // (2 * 9 * 1933 + 1024) * 30 = 1074540 <= 1179648, 10 W's give
        // 1190520; so 31 of the 40 come off.
        {"a left text off the paper and into the centre one", rep("W", 40) + "\tx\n",
         wide("1", "\"" + rep("W", 40) +
                       "\" runs off the right edge of the paper (557 units): take 31 characters "
                       "off its end, or split it over two rows")},
        // Two texts that each run off the paper: no cut of the first makes
        // the row fit, so both are cut, each to fit a row of its own.
        // Liberation Sans's advances (fontTools, and hb-shape unkerned):
        // the left text is 42571 units wide, 42571 * 30 - 576 * 2048 =
        // 97482, over 2048: 47.6; the right 50433, 50433 * 30 - 575 * 2048
        // = 335390, over 2048: 163.8. Without "Arts" the left is 38361
        // (1150830 <= 1179648; with its "A", 40296: 1208880); without
        // "nt, thank you" the right is 38706 (1161180 <= 1177600; with the
        // "n", 39845: 1195350).
        {"two texts each off the paper",
         "Central Library of the University of Applied Arts\t\tPlease keep this receipt as "
         "proof of payment, thank you\n",
         wide("1", "\"Central Library of the University of App\"... runs off the right edge of "
                   "the paper (48 units) and \"Please keep this receipt as proof of pay\"... off "
                   "the left edge (164 units): take 4 characters off the end of the first and 13 "
                   "characters off the second, and give each a row of its own")},
        // 21 * 57990 - 576 * 2048 = 38142, over 2048: 18.6. The right text
        // fits on its own (20 W's fit 575 units), but beside it not even
        // one W of the left does (2 * 21 W's > 1150 units); alone, 20 W's
        // of it fit.
        {"a text off the paper beside one that fills the room",
         rep("W", 21) + "\t\t" + rep("W", 20) + "\n",
         wide("1", "\"" + rep("W", 21) +
                       "\" runs off the right edge of the paper (19 units), and the row's other "
                       "texts leave it no room: take 1 character off its end and give it a row "
                       "of its own")},
        // The centre text runs off 137 units as above, and the left and
        // right ones meet (22 W's > 575 units) whatever it is.
        {"a centre text off the paper between texts that meet",
         rep("W", 12) + "\t" + rep("W", 30) + "\t" + w10 + "\n",
         wide("14", "\"" + rep("W", 30) +
                        "\" runs off each side of the paper (137 units), and the row's other "
                        "texts leave it no room: take 10 characters off its end and give it a "
                        "row of its own")},
        // A wide character is one em: 20 * 2048 * 30 - 576 * 2048 = 49152,
        // over 2048: 24 exactly, not rounded up to 25; one character (61440)
        // is enough.
        {"a width exactly on a unit", rep("\xE4\xB8\x80", 20) + "\n",
         wide("1", "\"" + rep("\xE4\xB8\x80", 20) +
                       "\" runs off the right edge of the paper (24 units): take 1 character off "
                       "its end, or split it over two rows")},
        // A reference is one character, taken off whole or not at all (a
        // piece of one prints as the text it is). The em space U+2003 is
        // 2048, & 1366, a 1139. (17 * 1933 + 3 * 1139 + 2048 + 1933) * 30 -
        // 576 * 2048 = 28122, over 2048: 13.7; the last W off leaves 38326,
        // which fits (1149780).
        {"a reference before the last character", rep("W", 17) + "aaa&#8195;W\n",
         off_right(rep("W", 17) + "aaa&#8195;W", "14 units", "1 character")},
        // (20 * 1933 + 2048) * 30 - 576 * 2048 = 41592, over 2048: 20.3; the
        // 20 W's alone fit (1159800).
        {"a reference last", rep("W", 20) + "&#8195;\n",
         off_right(rep("W", 20) + "&#8195;", "21 units", "1 character")},
        {"an HTML name last", rep("W", 20) + "&emsp;\n",
         off_right(rep("W", 20) + "&emsp;", "21 units", "1 character")},
        // (20 * 1933 + 569 + 2 * 1366) * 30 - 576 * 2048 = 79182, over 2048:
        // 38.7; one & off leaves 40595 (1217850, too wide), two leave the
        // W's (the space at the end is not drawn).
        {"two references last", rep("W", 20) + " &amp;&amp;\n",
         off_right(rep("W", 20) + " &amp;&amp;", "39 units", "2 characters")},
        // The quote: 40 characters, then "..." even for one more.
        // 41 * 1933 * 30 - 576 * 2048 = 1197942, over 2048: 584.9; 20 fit
        {"one character past the quote", rep("W", 41) + "\n",
         wide("1", "\"" + rep("W", 40) +
                       "\"... runs off the right edge of the paper (585 units): take 21 "
                       "characters off its end, or split it over two rows")},
        // 41 * 1139 * 30 - 576 * 2048 = 221322, over 2048: 108.07; 34 fit
        // (34 * 34170 = 1161780)
        {"40 characters, not 40 bytes", rep("\xC3\xA9", 41) + "\n",
         wide("1", "\"" + rep("\xC3\xA9", 40) +
                       "\"... runs off the right edge of the paper (109 units): take 7 "
                       "characters off its end, or split it over two rows")},
    });
}

/* ------------------------------------------------------------------ slips */

TEST(Slips, FieldNamesGoneWrong)
{
    const auto slip = [](const std::string &where, const std::string &text,
                         const std::string &what) {
        return "Warn line 1 not a field name!\nl.txt:1:" + where + ": \"" + text + "\" " + what +
               "\n";
    };
    const auto near = [&](const std::string &where, const std::string &text,
                          const std::string &name) {
        return slip(where, text,
                    "looks like the field name \"" + name +
                        "\", but prints as it stands: write \"" + name +
                        "\", spelled exactly so, alone in its column");
    };
    run_cases({
        {"other letters", "Receipt_ID\n",
         slip("1", "Receipt_ID",
              "is the field name \"receipt_id\" in other letter case, and prints as it stands: "
              "write \"receipt_id\", exactly so, alone in its column")},
        {"two letters swapped", "No.\treciept_id\n", near("5", "reciept_id", "receipt_id")},
        {"a letter left out", "\t\tcharge_valu\n", near("3", "charge_valu", "charge_value")},
        {"a letter changed", "logged_user_nome\n",
         near("1", "logged_user_nome", "logged_user_name")},
        {"a letter inserted", "cfg_hosstname\n", near("1", "cfg_hosstname", "cfg_hostname")},
        {"two edits, and in other letter case", "Charge_Tim_HM\n",
         near("1", "Charge_Tim_HM", "charge_time_hms")},
        {"a name among other text", "Total: charge_value\n",
         slip("8", "Total: charge_value",
              "holds the field name \"charge_value\" among other text, where it prints as it "
              "stands: put \"charge_value\" alone in a column of its own")},
        {"a name with a colon", "Host\tcfg_hostname:\n",
         slip("6", "cfg_hostname:",
              "holds the field name \"cfg_hostname\" among other text, where it prints as it "
              "stands: put \"cfg_hostname\" alone in a column of its own")},
        // What counts as one edit, and what as two.
        {"two pairs swapped", "reciept_di\n", near("1", "reciept_di", "receipt_id")},
        {"two letters inserted", "receipt_idxx\n", near("1", "receipt_idxx", "receipt_id")},
        {"a swap and an insertion, in capitals", "RECIEPT_IDS\n",
         near("1", "RECIEPT_IDS", "receipt_id")},
        {"a digit is a letter of the word", "receipt_id2\n",
         near("1", "receipt_id2", "receipt_id")},
        // Two edits from charge_time_dmyy and from charge_time_yymd: the
        // first in the table of names wins.
        {"a tie", "charge_time_yy\n", near("1", "charge_time_yy", "charge_time_dmyy")},
        {"without a '_', no name is meant", "receiptid\t&amp;\n", ""},
        // Among other text: a word (letters, digits and '_') with a '_' in it,
        // within two edits of a name.
        {"two edits among other text", "Total: chrge_valu\n",
         slip("8", "Total: chrge_valu",
              "holds \"chrge_valu\", which looks like the field name \"charge_value\" but "
              "prints as it stands: put \"charge_value\", spelled exactly so, alone in a column "
              "of its own")},
        {"a word without a '_' among other text is no name", "receiptid x_y\n", ""},
        {"digits are part of the word", "No. receipt_1d\n",
         slip("5", "No. receipt_1d",
              "holds \"receipt_1d\", which looks like the field name \"receipt_id\" but prints "
              "as it stands: put \"receipt_id\", spelled exactly so, alone in a column of its "
              "own")},
        {"a digit after a name is part of the word", "x receipt_id2\n",
         slip("3", "x receipt_id2",
              "holds \"receipt_id2\", which looks like the field name \"receipt_id\" but prints "
              "as it stands: put \"receipt_id\", spelled exactly so, alone in a column of its "
              "own")},
        {"one warning for the row, the first column's", "Receipt_ID\tCharge_Value\n",
         slip("1", "Receipt_ID",
              "is the field name \"receipt_id\" in other letter case, and prints as it stands: "
              "write \"receipt_id\", exactly so, alone in its column")},
    });
}

// Ordinary text never holds a '_', and what does is far from every name;
// the 17 names themselves are fields.
TEST(Slips, OrdinaryTextAndTheNamesThemselvesAreNotFlagged)
{
    const std::vector<std::string> texts = {
        "Receipt",
        "Receipt ID",
        "charge value",
        "CHARGE",
        "2026-12-12 14:30",
        "EUR 4.50",
        "-12,00 \xE2\x82\xAC",
        "info@corner_shop.example",
        "https://example.com/my_receipts",
        "user_42",
        "id_card",
        "snake_case_text",
        "time_stamp_of_the_charge",
        "logged_user",
        "receipt_identifier",
        "Caf\xC3\xA9 M\xC3\xBCller",
        "\xE6\x94\xB6\xE6\x8D\xAE_\xE5\x8F\xB7",
        "charge_time_stamp",
        "charge_time_dmyy_hms",
        "charge_time_yymd_hms",
        "charge_time_dmyy",
        "charge_time_yymd",
        "charge_time_hms",
        "charge_value_sign",
        "charge_value",
        "charge_sign",
        "logged_user_name_login",
        "logged_user_name",
        "logged_user_login",
        "logged_user_oldcredit",
        "cfg_hostname",
        "logged_user_currentcredit",
        "servercfg_receipt_text",
        "receipt_id",
    };
    for (const std::string &t : texts)
        run_cases({{t.c_str(), t + "\n" + "\t" + t + "\n\t\t" + t + "\n", ""}});
}

TEST(Slips, SpacesAndAFourthColumn)
{
    run_cases({
        {"spaces for a TAB", "Coffee        2.40\n",
         "Warn line 1 spaces print as one!\n"
         "l.txt:1:7: \"Coffee        2.40\" holds 8 spaces in a row, which print as one: put a "
         "TAB between columns (two before a right column), or one space if one was meant\n"},
        {"two spaces in the centre column", "Tea\tGreen  tea\n",
         "Warn line 1 spaces print as one!\n"
         "l.txt:1:10: \"Green  tea\" holds 2 spaces in a row, which print as one: put a TAB "
         "between columns (two before a right column), or one space if one was meant\n"},
        {"two spaces in the right column", "x\t\ta  b\n",
         "Warn line 1 spaces print as one!\n"
         "l.txt:1:5: \"a  b\" holds 2 spaces in a row, which print as one: put a TAB "
         "between columns (two before a right column), or one space if one was meant\n"},
        {"single spaces are fine", "A b c\tD e\tf g\n", ""},
        {"a fourth column", "A\tB\tC\tD\n",
         "Warn line 1 more than three columns!\n"
         "l.txt:1:6: \"C\\tD\" holds a TAB, which prints as a space: a row has at most three "
         "columns (left, centre, right); join the texts or give one a row of its own\n"},
        {"five columns, once", "1\t2\t3\t4\t5\n",
         "Warn line 1 more than three columns!\n"
         "l.txt:1:6: \"3\\t4\\t5\" holds a TAB, which prints as a space: a row has at most "
         "three columns (left, centre, right); join the texts or give one a row of its own\n"},
    });
}

// Each warning at most once per read, in this order: the text warning,
// then the field name, the spaces and the columns; reads numbered the
// same with a logo (whose block moves the rows down) as without.
TEST(Slips, OrderWithinAReadAndReadNumbersWithALogo)
{
    const std::string layout = "ok\n"
                               "Receipt_ID  x\t\t&nbps;\tD\n"
                               "x  charge_value\t\tA\tB\n"
                               "\n" +
                               rep("W", 40) + "\n";
    const std::string first = "Warn line 2 not valid XML!\n"
                              "Warn line 2 not a field name!\n"
                              "Warn line 2 spaces print as one!\n"
                              "Warn line 2 more than three columns!\n"
                              "Warn line 3 not a field name!\n"
                              "Warn line 3 spaces print as one!\n"
                              "Warn line 3 more than three columns!\n"
                              "Warn line 5 too wide!\n";
    for (const bool logo : {false, true}) {
        SCOPED_TRACE(logo ? "with a logo" : "without a logo");
        scratch_dir d;
        write_file(d / "l.txt", layout);
        write_file(d / "logo.bmp", "BM");
        std::vector<std::string> args = {"r.svg", "l.txt"};
        if (logo)
            args.push_back("logo.bmp");
        const tool_result r = run_tool(args, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(first_lines(r.err, "l.txt"), first);
        // The second lines name the file's lines.
        EXPECT_NE(r.err.find("l.txt:3:4: \"x  charge_value\" holds the field name "
                             "\"charge_value\""),
                  std::string::npos);
        EXPECT_NE(r.err.find("l.txt:5:1: "), std::string::npos);
    }
}

/* ---------------------------------------------------------------- options */

const char usage[] = "usage: gen_xml output_receipt text_source [path_to_image]\n";

TEST(Options, HelpAndVersion)
{
    for (const char *help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        scratch_dir d;
        const tool_result r = run_tool({help, "r.svg", "l.txt"}, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
        for (const char *word : {"--strict", "--version", "--help", "output_receipt", "text_source",
                                 "path_to_image", "TAB", "man gen_xml"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        for (const char *status : {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 "})
            EXPECT_NE(r.out.find(status), std::string::npos) << "exit status " << status;
        EXPECT_FALSE(file_exists(d / "r.svg"));
    }
    scratch_dir d;
    const tool_result r = run_tool({"--version"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("gen_xml ") + GEN_XML_PROJECT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(Options, UnknownOptionsAndPathsThatBeginWithADash)
{
    struct option_case {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string out, err;
        const char *created;   // the receipt, or null for none
    };
    const std::vector<option_case> cases = {
        {"an unknown option",
         {"-x", "r.svg", "l.txt"},
         2,
         "",
         "Unknown option: -x\n" + std::string(usage),
         nullptr},
        {"a misspelt one after a good one",
         {"--strict", "--stric", "r.svg", "l.txt"},
         2,
         "",
         "Unknown option: --stric\n" + std::string(usage),
         nullptr},
        {"-- ends the options", {"--", "-r.svg", "l.txt"}, 0, "", "", "-r.svg"},
        {"-- after an option", {"--strict", "--", "--help", "l.txt"}, 0, "", "", "--help"},
        {"a lone - is a path", {"-", "l.txt"}, 0, "", "", "-"},
        {"options only before the first path",
         {"r.svg", "l.txt", "--strict"},
         3,
         "",
         "Could not open file: --strict\n",
         nullptr},
        {"no paths after the options", {"--strict", "r.svg"}, 1, usage, "", nullptr},
    };
    for (const option_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", "hello\n");
        const tool_result r = run_tool(c.args, d.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        for (const char *name : {"r.svg", "-r.svg", "--help", "-"})
            EXPECT_EQ(file_exists(d / name), c.created != nullptr && std::string(name) == c.created)
                << name;
    }
}

// --strict: the same run and the same receipt, but status 6 when any
// warning was printed; failures keep their statuses.
TEST(Options, StrictFailsARunWithWarnings)
{
    struct strict_case {
        const char *name;
        std::string layout;
        std::vector<std::string> paths;
        int status;
    };
    const std::vector<strict_case> cases = {
        {"no warning", "hello\n", {"r.svg", "l.txt"}, 0},
        {"a row warning", "Receipt_ID\n", {"r.svg", "l.txt"}, 6},
        {"only a text fault", "4 &nbps;EUR\n", {"r.svg", "l.txt"}, 6},
        {"HTML's name, written as its number", "4 &nbsp;EUR\n", {"r.svg", "l.txt"}, 0},
        {"only a row too wide", std::string(40, 'W') + "\n", {"r.svg", "l.txt"}, 6},
        {"only a run of spaces", "a  b\n", {"r.svg", "l.txt"}, 6},
        {"only a long line", std::string(998, ' ') + "x\n", {"r.svg", "l.txt"}, 6},
        {"a logo that is no image", "hello\n", {"r.svg", "l.txt", "l.txt"}, 6},
        {"too many paths", "hello\n", {"r.svg", "l.txt", "a", "b"}, 6},
        {"a layout that is missing", "hello\n", {"r.svg", "missing.txt"}, 3},
    };
    for (const strict_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir d;
        write_file(d / "l.txt", c.layout);
        const tool_result plain = run_tool(c.paths, d.path);
        const std::string receipt = file_exists(d / "r.svg") ? read_file(d / "r.svg") : "";
        if (file_exists(d / "r.svg"))
            std::remove((d / "r.svg").c_str());
        std::vector<std::string> args = {"--strict"};
        args.insert(args.end(), c.paths.begin(), c.paths.end());
        const tool_result strict = run_tool(args, d.path);
        EXPECT_EQ(strict.status, c.status);
        EXPECT_EQ(plain.status, c.status == 6 ? 0 : c.status);
        EXPECT_EQ(strict.err, plain.err);
        EXPECT_EQ(strict.out, plain.out);
        EXPECT_EQ(file_exists(d / "r.svg") ? read_file(d / "r.svg") : "", receipt);
    }
}

}   // namespace
