// row_check_test.cpp - in process: the pieces the warnings about a row rest
// on. Where a fault lies must agree with the check of the escaped text the
// receipt holds (a fault named where escaping mends it would send a shop to
// mend what is fine), and characters are counted as editors count columns.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "emphasis.h"
#include "field_text.h"
#include "row_check.h"

namespace {

// Random fields from the bytes that matter to escaping and to UTF-8: the
// fault fault_at() finds in the text as read is there exactly when
// text_check() finds one of that kind in the escaped text.
TEST(FaultAt, AgreesWithTheCheckOfTheEscapedText)
{
    const std::vector<std::string> pool = {
        "&",    "<",        ">",   "]",  ";",  "#",    "x",    "a",        "Z",
        "1",    "!",        "?",   "-",  " ",  "/",    "amp",  "nbsp",     "_",
        "\x01", "\x7F",     "\t",  "\r", "\n", "\xC3", "\xA9", "\xC3\xA9", "\xEF\xBF\xBE",
        "\xFF", "\xE2\x82", "\xAC"};
    std::mt19937 gen(20);
    int with_fault[3] = {0, 0, 0};
    for (int i = 0; i < 20000; ++i) {
        std::string field;
        const int pieces = 1 + static_cast<int>(gen() % 8);
        for (int k = 0; k < pieces; ++k)
            field += pool[gen() % pool.size()];
        std::string escaped(5 * field.size(), '\0');
        escaped.resize(escape_text(field.data(), field.size(), escaped.data()));
        const text_fault expected = text_check(escaped.data(), escaped.size());
        text_char ch;
        text_fault found = text_fault::none;
        if (fault_at(field.data(), field.size(), text_fault::not_utf8, &ch) < field.size())
            found = text_fault::not_utf8;
        else if (fault_at(field.data(), field.size(), text_fault::not_xml, &ch) < field.size())
            found = text_fault::not_xml;
        ASSERT_EQ(found, expected) << "field: " << field << "\nescaped: " << escaped;
        ++with_fault[static_cast<int>(found)];
    }
    // The pool gives plenty of each.
    EXPECT_GT(with_fault[0], 1000);
    EXPECT_GT(with_fault[1], 1000);
    EXPECT_GT(with_fault[2], 1000);
}

// The same with emphasis: HTML's tags are written as SVG's where they nest,
// and a tspan of emphasis is text wherever the markup nests. The fault
// printed_fault_at() finds in the text as read, passing over emphasis, is
// there exactly when printed_check() finds one of that kind in the text as
// written: a warning never names a tag of emphasis while another fault
// stands, nor stays silent about one.
TEST(FaultAt, WithEmphasisAgreesWithTheCheckOfTheWrittenText)
{
    const std::vector<std::string> pool = {"<b>",
                                           "</b>",
                                           "<I>",
                                           "</i >",
                                           "<u>",
                                           "</U>",
                                           "<strike>",
                                           "</strike>",
                                           "<tspan font-weight=\"bold\">",
                                           "<tspan fill=\"red\">",
                                           "</tspan>",
                                           "<big>",
                                           "</big>",
                                           "<br/>",
                                           "<!--",
                                           "-->",
                                           "<![CDATA[",
                                           "]]>",
                                           "&amp;",
                                           "&nbsp;",
                                           "&foo;",
                                           "&",
                                           "<",
                                           "x",
                                           " ",
                                           "\x01",
                                           "\xC3\xA9",
                                           "\xFF"};
    const std::string pairs[][2] = {
        {"<b>", "</b>"}, {"<I>", "</i >"}, {"<strike>", "</STRIKE>"}, {"<em>", "</em>"}};
    std::mt19937 gen(35);
    int with_fault[3] = {0, 0, 0};
    int rewritten = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string field;
        const int pieces = 1 + static_cast<int>(gen() % 8);
        for (int k = 0; k < pieces; ++k)
            field += pool[gen() % pool.size()];
        // and, half the time, wrapped in an element of HTML's emphasis
        for (int k = static_cast<int>(gen() % 4); k < 2; ++k) {
            const std::size_t w = gen() % std::size(pairs);
            field = pairs[w][0] + field + pairs[w][1];
        }
        std::string written(7 * field.size() + 16, '\0');
        const std::size_t escaped = escape_text(field.data(), field.size(), written.data());
        written.resize(emphasis_rewrite(written.data(), escaped, written.size()));
        rewritten += written.size() != escaped ? 1 : 0;
        const text_fault expected = printed_check(written.data(), written.size());
        const bool nested = markup_nested(written.data(), written.size());
        text_char ch;
        text_fault found = text_fault::none;
        const auto at = [&](text_fault f) {
            return printed_fault_at(field.data(), field.size(), nested, f, &ch);
        };
        if (at(text_fault::not_utf8) < field.size())
            found = text_fault::not_utf8;
        else if (at(text_fault::not_xml) < field.size())
            found = text_fault::not_xml;
        ASSERT_EQ(found, expected) << "field: " << field << "\nwritten: " << written;
        ++with_fault[static_cast<int>(found)];
    }
    EXPECT_GT(with_fault[0], 500);
    EXPECT_GT(with_fault[1], 1000);
    EXPECT_GT(with_fault[2], 1000);
    EXPECT_GT(rewritten, 500);
}

TEST(FaultAt, TheFirstFaultThatEscapingLeaves)
{
    struct fault_case {
        std::string text;
        text_fault fault;
        std::size_t at;
    };
    const fault_case cases[] = {
        {"R&D <b>", text_fault::not_xml, 4},               // the bare & is mended
        {"a < b &nbps;", text_fault::not_xml, 6},          // so is the bare <
        {"&nbsp;&nGt; &nbps;", text_fault::not_xml, 12},   // and HTML's names
        {"x]]>y\x01", text_fault::not_xml, 5},             // and the ]]>
        {"<!-- & -->", text_fault::not_xml, 0},            // markup from its <
        {"Caf\xC3\xA9 \xE9", text_fault::not_utf8, 6},
        {"fine & dandy", text_fault::not_xml, 12},   // none: the length
    };
    for (const fault_case &c : cases) {
        text_char ch;
        EXPECT_EQ(fault_at(c.text.data(), c.text.size(), c.fault, &ch), c.at) << c.text;
    }
}

// Columns as editors count them: a UTF-8 sequence is one character, any
// other byte one, and a sequence cut between two pieces is one in all.
TEST(Utf8Count, CharactersAsEditorsCountThem)
{
    struct count_case {
        std::vector<std::string> pieces;
        long long chars;
    };
    const count_case cases[] = {
        {{"abc"}, 3},
        {{"Caf\xC3\xA9"}, 4},
        {{"\xE2\x82\xAC 5"}, 3},
        {{"\xF0\x9F\x98\x80"}, 1},
        {{"Caf\xE9 cr\xE8me"}, 10},   // Latin-1: a byte each
        {{"\x93Thanks\x94"}, 8},
        {{"\x80\x80"}, 2},             // continuations with nothing to continue
        {{"ab\xE2\x82", "\xAC"}, 3},   // a euro sign cut between two reads
        {{"ab\xE2\x82", "x"}, 4},      // ... and not continued
        {{"\xC3", "\xA9\xA9"}, 2},     // one continuation owed, not two
    };
    for (const count_case &c : cases) {
        utf8_tally t{0, 0};
        for (const std::string &piece : c.pieces)
            utf8_count(piece.data(), piece.size(), &t);
        EXPECT_EQ(t.chars, c.chars) << c.pieces[0];
    }
}

}   // namespace
