// direction_test.cpp - the built gen_xml, end to end: right-to-left texts
// print as their readers read them.
//
// Every text element of a receipt is a left-to-right paragraph. For each
// text of the table that reads right to left (its first strong character
// Hebrew or Arabic), the receipt's text, drawn in a left-to-right
// paragraph, must come out in the order the layout's text takes in a
// right-to-left paragraph. Both orders are FriBidi's, Unicode's
// bidirectional algorithm (`fribidi`, Debian package libfribidi-bin); the
// receipt's characters are as libxml2 reads them (xmllint). Texts made only
// of right-to-left letters, their marks and spaces print the same either
// way, and texts that begin with a left-to-right word are left-to-right
// text: both are written byte for byte as the layout has them. The added
// characters take no room: the width and the "too wide" advice stay.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_tool.h"
#include "shell_command.h"
#include "text_width.h"

namespace {

enum class expect { rtl_order, as_it_is };

struct direction_case {
    const char *name;
    std::string text;   // the layout's text
    expect what;
    std::string meant = "";   // the characters it stands for, where it holds
                              // references or markup
};

// The order fribidi gives the characters of `text` in a paragraph of the
// given direction ("ltr" or "rtl"), the explicit embeddings removed.
std::string visual(const scratch_dir &d, const std::string &text, const char *direction)
{
    write_file(d / "bidi.txt", text + "\n");
    int status = 0;
    std::string out = command_output(std::string("fribidi --") + direction +
                                         " --nopad --nobreak --clean " + shell_word(d / "bidi.txt"),
                                     &status);
    EXPECT_EQ(status, 0) << out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The characters of the element with id `id` in the receipt at `path`, as
// xmllint reads them.
std::string characters_of(const std::string &path, const std::string &id)
{
    int status = 0;
    std::string out = command_output(
        "xmllint --xpath " + shell_word("string(//*[@id='" + id + "'])") + " " + shell_word(path),
        &status);
    EXPECT_EQ(status, 0) << out;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The element with id `id` as written: its start tag and its text.
struct element {
    std::string start, text;
};
element element_of(const std::string &receipt, const std::string &id)
{
    const std::size_t at = receipt.find("\t<text id=\"" + id + "\"");
    if (at == std::string::npos)
        return {"<no element " + id + ">", ""};
    const std::size_t text = receipt.find('>', at) + 1;
    return {receipt.substr(at, text - at),
            receipt.substr(text, receipt.find("</text>", text) - text)};
}

std::string id_of(std::size_t number)
{
    char id[32];
    std::snprintf(id, sizeof id, "text%04zu", number);
    return id;
}

// Right-to-left texts of shops in Hebrew, Arabic, Persian and Urdu, with
// what stands at their ends and inside; texts that print the same either
// way; texts that begin left to right.
const std::vector<direction_case> cases = {
    {"Hebrew, a comma inside, ! at the end", "תודה שקניתם אצלנו, להתראות!", expect::rtl_order},
    {"Hebrew, a geresh at the end", "קבלה מס'", expect::rtl_order},
    {"Hebrew, ! at the start", "!מבצע", expect::rtl_order},
    {"Hebrew, a Latin word and a digit inside", "מחיר Coffee 5!", expect::rtl_order},
    {"Hebrew, two Latin words at the end", "מחיר Coffee Latte", expect::rtl_order},
    {"Hebrew, a price and the shekel sign at the end", "סה\"כ לתשלום: 12.50 ₪", expect::rtl_order},
    {"Hebrew, a sign and a digit at the start", "₪5 לכל פריט", expect::rtl_order},
    {"Hebrew, a digit at the start", "5 ₪ לאדם", expect::rtl_order},
    {"Hebrew, the euro sign at the start", "€5 הנחה", expect::rtl_order},
    {"Hebrew in brackets", "(הנחה 10%)", expect::rtl_order},
    {"Hebrew in square brackets with a digit", "[קופה 3]", expect::rtl_order},
    {"Hebrew, times with a colon and a hyphen", "שעות: 08:00-20:00", expect::rtl_order},
    {"Hebrew, a date with a slash", "מס' קבלה: 2024/17", expect::rtl_order},
    {"Hebrew, a mark before the first letter", "\u05B8שלום", expect::rtl_order},
    {"Hebrew as references", "&#1514;&#1493;&#1491;&#1492;!", expect::rtl_order, "תודה!"},
    {"Hebrew, bold, then !", "<tspan font-weight=\"bold\">מבצע</tspan>!", expect::rtl_order,
     "מבצע!"},
    {"Hebrew after an isolated Latin word", "\u2066Shop\u2069 שלום!", expect::rtl_order},
    {"Arabic, ! at the end", "شكرا لزيارتكم!", expect::rtl_order},
    {"Arabic, an Arabic-Indic digit and a sign at the end", "قهوة ٢ ×", expect::rtl_order},
    {"Arabic, an Arabic-Indic digit at the start", "٢ × قهوة", expect::rtl_order},
    {"Arabic, Arabic-Indic digits and a currency", "المجموع: ٣٥٫٥٠ د.إ", expect::rtl_order},
    {"Arabic, digits inside, brackets at the end", "السعر 15 ريال (شامل الضريبة)",
     expect::rtl_order},
    {"Arabic, a number sign and digits at the end", "رقم الفاتورة #123", expect::rtl_order},
    {"Persian, ! at the end", "با تشکر از خرید شما!", expect::rtl_order},
    {"Persian, Persian digits with a separator", "جمع کل: ۱۲۵٬۰۰۰ تومان", expect::rtl_order},
    {"Urdu, an Arabic comma and the Urdu full stop", "شکریہ، دوبارہ تشریف لائیں۔",
     expect::rtl_order},
    {"Urdu, a price in Persian digits", "قیمت: ۵۰ روپے", expect::rtl_order},
    {"Hebrew letters and spaces", "שלום עולם", expect::as_it_is},
    {"Hebrew with its points", "שָׁלוֹם", expect::as_it_is},
    {"Arabic letters and spaces", "شكرا لزيارتكم", expect::as_it_is},
    {"Arabic with its vowel marks", "شُكْرًا", expect::as_it_is},
    {"Persian with a zero-width non-joiner", "می‌خواهم", expect::as_it_is},
    {"Latin first, then Hebrew and !", "Hello שלום!", expect::as_it_is},
    {"Latin first, then Hebrew", "Café שלום", expect::as_it_is},
    {"Latin first, then Hebrew in brackets", "ABC (שלום)", expect::as_it_is},
    {"a digit, Latin, then Arabic", "1 Tea شاي ٢", expect::as_it_is},
    {"Latin alone", "123 Main St!", expect::as_it_is},
    {"digits alone", "٣٥٫٥٠", expect::as_it_is},
};

// Where a text goes: the table's texts take the three columns in turn.
const char *const column_start[] = {
    "x=\"0\" y=\"%d\" text-anchor=\"start\"",
    "x=\"288\" y=\"%d\" text-anchor=\"middle\"",
    "x=\"575\" y=\"%d\" text-anchor=\"end\"",
};

TEST(RightToLeft, PrintsInTheOrderOfARightToLeftParagraph)
{
    if (!have_command("fribidi"))
        GTEST_SKIP() << "fribidi is not installed (Debian package libfribidi-bin)";
    if (!have_command("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    scratch_dir d;
    std::string layout;
    for (std::size_t i = 0; i < cases.size(); ++i)
        layout += std::string(i % 3, '\t') + cases[i].text + "\n";
    write_file(d / "l.txt", layout);
    const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("too wide"), std::string::npos) << r.err;
    const std::string receipt = read_file(d / "r.svg");
    std::string output;
    EXPECT_EQ(run_command("xmllint --noout " + shell_word(d / "r.svg"), output), 0) << output;

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const direction_case &c = cases[i];
        SCOPED_TRACE(c.name);
        const element e = element_of(receipt, id_of(i + 1));
        char where[64];
        std::snprintf(where, sizeof where, column_start[i % 3], static_cast<int>(30 * (i + 1)));
        EXPECT_NE(e.start.find(where), std::string::npos) << e.start;
        EXPECT_EQ(text_width(e.text.data(), e.text.size()),
                  text_width(c.text.data(), c.text.size()));
        if (c.what == expect::as_it_is) {
            EXPECT_EQ(e.text, c.text);
            continue;
        }
        // The receipt holds the characters meant, in an embedding, and
        // draws them as a right-to-left paragraph would.
        const std::string meant = c.meant.empty() ? c.text : c.meant;
        const std::string drawn = characters_of(d / "r.svg", id_of(i + 1));
        EXPECT_EQ(drawn, "\u202B" + meant + "\u202C");
        EXPECT_EQ(visual(d, drawn, "ltr"), visual(d, meant, "rtl")) << e.text;
    }
}

// The bytes, by hand: the text between the references of U+202B and
// U+202C; a field name beside it as it is.
TEST(RightToLeft, WrittenBetweenTheEmbeddingsReferences)
{
    scratch_dir d;
    write_file(d / "l.txt", "שלום!\t\tcharge_value\n");
    const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string receipt = read_file(d / "r.svg");
    EXPECT_EQ(element_of(receipt, "text0001").text, "&#8235;שלום!&#8236;");
    EXPECT_EQ(element_of(receipt, "tag0002").text, "charge_value");
}

// "Too wide" and its advice measure the text as the layout has it: a right-
// to-left text draws the warning its twin draws, the same text after a
// left-to-right mark (which takes no room, and makes the twin left-to-right
// text, written as it is). The second line quotes the text, so only its
// figures are compared.
TEST(RightToLeft, TooWideAsTheTextWithoutTheEmbedding)
{
    const std::string lrm = "\u200E";
    const std::vector<std::string> texts = {
        "תודה רבה שקניתם אצלנו היום, נשמח לראותכם שוב בקרוב מאוד!",
        "\tשלום! שלום! שלום! שלום! שלום! שלום! שלום! שלום! שלום! שלום!",
        "\t\tشكرا لزيارتكم! نتمنى لكم يوما سعيدا، ونراكم قريبا جدا!",
        "מחיר Coffee 5!\t\tشكرا لزيارتكم! نتمنى لكم يوما سعيدا ٢٣",
    };
    const std::regex figures(R"(\(([0-9]+) units\): take ([0-9]+) characters)");
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const std::size_t tabs = text.find_first_not_of('\t');
        scratch_dir d;
        write_file(d / "l.txt",
                   text + "\n" + text.substr(0, tabs) + lrm + text.substr(tabs) + "\n");
        const tool_result r = run_tool({"r.svg", "l.txt"}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        std::smatch rtl, twin;
        const std::size_t second = r.err.find("Warn line 2");
        ASSERT_NE(second, std::string::npos) << r.err;
        const std::string first_row = r.err.substr(0, second), second_row = r.err.substr(second);
        ASSERT_TRUE(std::regex_search(first_row, rtl, figures)) << r.err;
        ASSERT_TRUE(std::regex_search(second_row, twin, figures)) << r.err;
        EXPECT_EQ(rtl.str(0), twin.str(0));
        EXPECT_EQ(first_row.substr(0, first_row.find('\n')), "Warn line 1 too wide!");
        EXPECT_NE(read_file(d / "r.svg").find("&#8235;"), std::string::npos);
    }
}

}   // namespace
