// platform_test.cpp - the built gen_xml end to end, on Linux and on Windows
// (there under Wine in CI): the golden receipts, every message and status
// that needs no POSIX tricks, text-mode line ends, and file names in UTF-8.
// On Windows every line feed the tool writes (receipt, usage, messages) is
// expected as CR LF, and nothing else may differ from Linux.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "expect.h"
#include "spawn_tool.h"
#include "warnings.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The bytes the tool writes through a text stream: on Windows each line
// feed lands as CR LF.
std::string text_mode(const std::string &lf)
{
    if (!windows)
        return lf;
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string data_file(const std::string &name)
{
    return read_bytes(fs::path(TEST_DATA_DIR) / name);
}

// Run gen_xml, named "gen_xml" in its own argument vector, in `dir`.
spawn_result gen_xml(const std::vector<std::string> &args, const scratch &dir)
{
    std::vector<std::string> argv{"gen_xml"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_tool(GEN_XML_BIN, argv, dir.path);
}

// The names in a directory, as UTF-8: a file created under a name mangled
// by a code page shows up here as a stranger.
std::set<std::string> listing(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::u8string n = entry.path().filename().u8string();
        names.insert(std::string(n.begin(), n.end()));
    }
    return names;
}

/* -------------------------------------------------------- golden receipts */

// The hand-written receipts in tests/data, from their layouts and logo,
// with every line end as the platform writes text; a layout saved with CR LF
// line ends gives the same receipt (the C runtime turns CR LF into a line
// feed on Windows, and trimming drops the CR elsewhere).
TEST(Golden, ReceiptsMatchTheHandWrittenFilesWithLfOrCrLfLayouts)
{
    struct golden_case {
        const char *layout;
        const char *logo;   // null: no logo
        const char *receipt;
    };
    const golden_case cases[] = {
        {"charge.txt", nullptr, "charge.svg"},
        {"charge.txt", "logo57.bin", "charge-logo.svg"},
        {"shop.txt", nullptr, "shop.svg"},
    };
    for (const golden_case &c : cases) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.layout) + (crlf ? " with CR LF" : " with LF"));
            scratch d;
            std::string layout = data_file(c.layout);
            if (crlf) {
                std::string converted;
                for (char ch : layout)
                    converted += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                layout = converted;
            }
            write_bytes(d / "l.txt", layout);
            std::vector<std::string> args{"r.svg", "l.txt"};
            if (c.logo != nullptr) {
                write_bytes(d / "logo.bin", data_file(c.logo));
                args.push_back("logo.bin");
            }
            const spawn_result r = gen_xml(args, d);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
            // The test logo (zeros) is no image: embedded all the same, warned.
            EXPECT_EQ(r.err, c.logo != nullptr
                                 ? text_mode("Warn logo is not a BMP, PNG or JPEG file!\n")
                                 : "");
            EXPECT_EQ(read_bytes(d / "r.svg"), text_mode(data_file(c.receipt)));
        }
    }
}

// The logo is read as binary: CR LF, a lone line feed, Ctrl-Z and NUL reach
// the Base64 data unchanged (0D 0A 1A 00 FF 0A is "DQoaAP8K"), and the
// test of its type: the PNG signature holds all four, which a read in text
// mode would turn into no PNG at all.
TEST(Golden, LogoBytesAreReadAsBinary)
{
    struct logo_case {
        const char *what;
        std::string logo;
        std::string type;
        std::string err;
    };
    const logo_case cases[] = {
        {"line ends, Ctrl-Z and NUL", std::string("\r\n\x1a\0\xff\n", 6), "bmp",
         "Warn logo is not a BMP, PNG or JPEG file!\n"},
        {"a PNG's first bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "png", ""},
        {"a JPEG's first bytes", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "jpeg", ""},
        {"a BMP's first bytes", std::string("BM\x1a\0\0\0", 6), "bmp", ""},
    };
    for (const logo_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch d;
        write_bytes(d / "l.txt", "hello\n");
        write_bytes(d / "logo.img", c.logo);
        const spawn_result r = gen_xml({"r.svg", "l.txt", "logo.img"}, d);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, text_mode(c.err));
        EXPECT_EQ(read_bytes(d / "r.svg"),
                  text_mode(expect_prologue(370) + expect_logo(logo_data_lines(c.logo), c.type) +
                            expect_text('l', "text", 1, 250, "hello") + "\n" + expect_footer(340)));
    }
}

/* --------------------------------------------------- messages and statuses */

// Every outcome that can be set up with plain files and directories: the
// status, both streams, and whether a receipt was left behind.
TEST(Messages, EveryMessageAndStatus)
{
    const std::string usage = "usage: gen_xml output_receipt text_source [path_to_image]\n";
    const std::string hello_receipt =
        expect_prologue(120) + expect_text('l', "text", 1, 30, "hello") + "\n" + expect_footer(120);
    struct message_case {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        bool receipt_written;
    };
    const message_case cases[] = {
        {"no arguments", {}, 1, usage, "", false},
        {"one argument", {"r.svg"}, 1, usage, "", false},
        {"missing layout",
         {"r.svg", "missing.txt"},
         3,
         "",
         "Could not open file: missing.txt\n",
         false},
        {"layout is a directory", {"r.svg", "dir"}, 3, "", "Could not open file: dir\n", false},
        {"missing logo",
         {"r.svg", "l.txt", "missing.bmp"},
         3,
         "",
         "Could not open file: missing.bmp\n",
         false},
        {"logo is a directory",
         {"r.svg", "l.txt", "dir"},
         3,
         "",
         "Could not open file: dir\n",
         false},
        {"receipt exists", {"old.svg", "l.txt"}, 3, "", "File already exist: old.svg\n", false},
        {"missing layout, receipt exists",
         {"old.svg", "missing.txt"},
         3,
         "",
         "Could not open file: missing.txt\n",
         false},
        {"receipt directory missing",
         {"nodir/r.svg", "l.txt"},
         3,
         "",
         "Could not create file: nodir/r.svg\n",
         false},
        {"the version",
         {"--version", "r.svg", "l.txt"},
         0,
         std::string("gen_xml ") + GEN_XML_PROJECT_VERSION + "\n",
         "",
         false},
        {"an unknown option",
         {"-x", "r.svg", "l.txt"},
         2,
         "",
         "Unknown option: -x\n" + usage,
         false},
        {"--strict and no warning", {"--strict", "r.svg", "l.txt"}, 0, "", "", true},
    };
    for (const message_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch d;
        write_bytes(d / "l.txt", "hello\n");
        write_bytes(d / "old.svg", "keep me\n");
        fs::create_directory(d / "dir");
        const spawn_result r = gen_xml(c.args, d);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, text_mode(c.out));
        EXPECT_EQ(r.err, text_mode(c.err));
        EXPECT_EQ(read_bytes(d / "old.svg"), "keep me\n");
        if (c.receipt_written) {
            EXPECT_EQ(read_bytes(d / "r.svg"), text_mode(hello_receipt));
        } else {
            EXPECT_FALSE(fs::exists(d / "r.svg"));
        }
    }
}

// A logo only with exactly three paths. Four or more (mostly a logo path
// with an unquoted space) are warned about first, before anything is
// opened; then the run goes on as with two: a receipt without a logo, the
// extra paths never opened, any failure message after the warning.
TEST(Messages, FourOrMorePathsAreWarnedFirstAndGiveNoLogo)
{
    const std::string too_many = "Warn too many arguments, no logo!\n";
    const std::string hello = "hello\n";
    const std::string text_receipt =
        expect_prologue(120) + expect_text('l', "text", 1, 30, "hello") + "\n" + expect_footer(120);
    struct args_case {
        const char *what;
        std::vector<std::string> args;
        std::string layout;   // l.txt
        int status;
        std::string err;
        std::string receipt;   // r.svg; empty: none may exist
    };
    const args_case cases[] = {
        {"two paths: no warning", {"r.svg", "l.txt"}, hello, 0, "", text_receipt},
        {"three paths: the logo, no warning",
         {"r.svg", "l.txt", "logo.bmp"},
         hello,
         0,
         "",
         expect_prologue(370) + expect_logo("Qk0=") + expect_text('l', "text", 1, 250, "hello") +
             "\n" + expect_footer(340)},
        {"four paths, the extra ones missing",
         {"r.svg", "l.txt", "missing.bmp", "missing2"},
         hello,
         0,
         too_many,
         text_receipt},
        {"four paths, a good logo and a directory among them",
         {"r.svg", "l.txt", "logo.bmp", "dir"},
         hello,
         0,
         too_many,
         text_receipt},
        {"five paths, a directory where the logo would be",
         {"r.svg", "l.txt", "dir", "missing2", "missing3"},
         hello,
         0,
         too_many,
         text_receipt},
        {"a logo that is no BMP among them is not read",
         {"r.svg", "l.txt", "logo.png", "x"},
         hello,
         0,
         too_many,
         text_receipt},
        {"the layout's warnings follow",
         {"r.svg", "l.txt", "my", "logo.bmp"},
         "Tax <incl.>",
         0,
         too_many + "Warn line 1 not valid XML!\n",
         expect_prologue(90) + expect_text('l', "text", 1, 30, "Tax <incl.>") + expect_footer(90)},
        {"a missing layout",
         {"r.svg", "missing.txt", "missing.bmp", "dir"},
         hello,
         3,
         too_many + "Could not open file: missing.txt\n",
         ""},
        {"a receipt that exists",
         {"old.svg", "l.txt", "my", "logo.bmp"},
         hello,
         3,
         too_many + "File already exist: old.svg\n",
         ""},
        {"a receipt that cannot be created",
         {"no/r.svg", "l.txt", "my", "logo.bmp"},
         hello,
         3,
         too_many + "Could not create file: no/r.svg\n",
         ""},
    };
    for (const args_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch d;
        write_bytes(d / "l.txt", c.layout);
        write_bytes(d / "logo.bmp", "BM");
        write_bytes(d / "logo.png", "\x89PNG\r\n\x1a\n");
        write_bytes(d / "old.svg", "keep me\n");
        fs::create_directory(d / "dir");
        const spawn_result r = gen_xml(c.args, d);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(first_lines(r.err, "l.txt"), text_mode(c.err));
        EXPECT_EQ(read_bytes(d / "old.svg"), "keep me\n");
        if (c.receipt.empty()) {
            EXPECT_FALSE(fs::exists(d / "r.svg"));
        } else {
            EXPECT_EQ(read_bytes(d / "r.svg"), text_mode(c.receipt));
        }
    }
}

// A physical line of 2,000 characters and its line feed are three reads
// (999, 999 and 3 bytes), each a row, then the empty read at the end of the
// file; the first two are warned about in the counting pass and again in the
// writing pass, where they are also far too wide for the paper.
TEST(Messages, LongLineWarningsInBothPasses)
{
    scratch d;
    write_bytes(d / "l.txt", std::string(2000, 'x') + "\n");
    const spawn_result r = gen_xml({"r.svg", "l.txt"}, d);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_lines(r.err, "l.txt"),
              text_mode("Warn line 1 too long!\nWarn line 2 too long!\n"
                        "Warn line 1 too long!\nWarn line 1 too wide!\n"
                        "Warn line 2 too long!\nWarn line 2 too wide!\n"));
    EXPECT_EQ(read_bytes(d / "r.svg"),
              text_mode(expect_prologue(180) +
                        expect_text('l', "text", 1, 30, std::string(999, 'x')) +
                        expect_text('l', "text", 2, 60, std::string(999, 'x')) +
                        expect_text('l', "text", 3, 90, "xx") + "\n" + expect_footer(180)));
}

// A row warning's second line names the place as the file has it, CR LF
// line ends or not, and --strict turns the warnings into status 6.
TEST(Messages, RowWarningsSayWhereAndStrictFailsThem)
{
    scratch d;
    write_bytes(d / "l.txt", "ok\r\n4 &nbps;EUR\r\nCaf\xC3\xA9\tNo.\treciept_id\r\n");
    const std::string err =
        "Warn line 2 not valid XML!\n"
        "l.txt:2:3: \"&nbps;\" is not defined in a receipt, which will not load until the line "
        "is mended: write the character itself, or \"&amp;nbps;\" to print it as it stands\n"
        "Warn line 3 not a field name!\n"
        "l.txt:3:10: \"reciept_id\" looks like the field name \"receipt_id\", but prints as it "
        "stands: write \"receipt_id\", spelled exactly so, alone in its column\n";
    const spawn_result r = gen_xml({"r.svg", "l.txt"}, d);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, text_mode(err));
    const spawn_result strict = gen_xml({"--strict", "s.svg", "l.txt"}, d);
    EXPECT_EQ(strict.status, 6);
    EXPECT_EQ(strict.err, text_mode(err));
    EXPECT_EQ(read_bytes(d / "s.svg"), read_bytes(d / "r.svg"));
}

/* ------------------------------------------------------ text-mode reading */

// The 999-byte reads count the bytes as the C runtime hands them over: 997
// characters and CR LF are 999 bytes on Linux (warned about in the counting
// pass; trimming then drops the CR) but 998 on Windows, where CR LF arrives
// as one line feed, so there is no such warning (997 letters are too wide
// for the paper on either).
TEST(TextMode, ReadsCountBytesAfterLineEndTranslation)
{
    scratch d;
    write_bytes(d / "l.txt", std::string(997, 'y') + "\r\n");
    const spawn_result r = gen_xml({"r.svg", "l.txt"}, d);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_lines(r.err, "l.txt"),
              text_mode(windows ? "Warn line 1 too wide!\n"
                                : "Warn line 1 too long!\nWarn line 1 too wide!\n"));
    EXPECT_EQ(read_bytes(d / "r.svg"),
              text_mode(expect_prologue(120) +
                        expect_text('l', "text", 1, 30, std::string(997, 'y')) + "\n" +
                        expect_footer(120)));
}

// Ctrl-Z (byte 1A) in a layout: on Windows the C runtime's text mode takes
// it as the end of the file, so nothing after it is read, in either pass (as
// seen under Wine); elsewhere it is a control character like any other, a
// blank byte that trimming removes.
TEST(TextMode, CtrlZInTheLayout)
{
    scratch d;
    write_bytes(d / "l.txt", "A\x1a"
                             "B\nC\n");
    const spawn_result r = gen_xml({"r.svg", "l.txt"}, d);
    EXPECT_EQ(r.status, 0);
    // Where it is read, the control character makes the row no XML text.
    EXPECT_EQ(first_lines(r.err, "l.txt"), windows ? "" : "Warn line 1 not valid XML!\n");
    const std::string expected =
        windows ? expect_prologue(90) + expect_text('l', "text", 1, 30, "A") + expect_footer(90)
                : expect_prologue(150) +
                      expect_text('l', "text", 1, 30,
                                  "A\x1a"
                                  "B") +
                      expect_text('l', "text", 2, 60, "C") + "\n" + expect_footer(150);
    EXPECT_EQ(read_bytes(d / "r.svg"), text_mode(expected));
}

// A layout saved as UTF-16 ("Unicode" in Notepad, CR LF line ends) is
// named as such; in text mode its bytes arrive as they are on Windows too
// (0D 00 0A 00 holds no CR LF pair): the first read ends at 0A, and each
// read is a row up to its first NUL byte.
TEST(TextMode, Utf16LayoutIsNamed)
{
    struct utf16_case {
        const char *what;
        std::string layout;   // "a" CR LF "b"
        std::string first_row;
    };
    const utf16_case cases[] = {
        {"little-endian",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0",
                     10),
         "\xFF\xFE"
         "a"},
        {"big-endian", std::string("\xFE\xFF\0a\0\r\0\n\0b", 10), "\xFE\xFF"},
    };
    for (const utf16_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch d;
        write_bytes(d / "l.txt", c.layout);
        const spawn_result r = gen_xml({"r.svg", "l.txt"}, d);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(first_lines(r.err, "l.txt"),
                  text_mode("Warn layout is UTF-16, not UTF-8!\n"
                            "Warn line 1 not UTF-8!\nWarn line 2 not valid XML!\n"));
        EXPECT_EQ(read_bytes(d / "r.svg"),
                  text_mode(expect_prologue(120) + expect_text('l', "text", 1, 30, c.first_row) +
                            "\n" + expect_footer(120)));
    }
}

/* ---------------------------------------------------------- UTF-8 names */

// Latin and CJK names for the layout, the logo and the receipt: the files
// are found and created under exactly these names (nothing else appears in
// the directory), whatever the ANSI code page on Windows.
TEST(UnicodePaths, LayoutLogoAndReceiptNames)
{
    struct name_case {
        const char *receipt;
        const char *layout;
        const char *logo;
    };
    const name_case cases[] = {
        {"Quittung für Käse.svg", "Käse ß.txt", "Logo ß.bmp"},
        {"收据.svg", "收据.txt", "标志.bmp"},
        {"Ωμέγα 收据 é.svg", "layout é 收.txt", "logo Ø 标.bmp"},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.layout);
        scratch d;
        write_bytes(d / c.layout, data_file("charge.txt"));
        write_bytes(d / c.logo, data_file("logo57.bin"));
        const spawn_result r = gen_xml({c.receipt, c.layout, c.logo}, d);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, text_mode("Warn logo is not a BMP, PNG or JPEG file!\n"));
        EXPECT_EQ(listing(d.path), (std::set<std::string>{c.receipt, c.layout, c.logo}));
        if (fs::exists(d / c.receipt)) {
            EXPECT_EQ(read_bytes(d / c.receipt), text_mode(data_file("charge-logo.svg")));
        }
    }
}

// Messages print a path in the same UTF-8 bytes as it was given.
TEST(UnicodePaths, MessagesPrintThePathInUtf8)
{
    struct message_case {
        std::vector<std::string> args;
        std::string err;
    };
    const message_case cases[] = {
        {{"r.svg", "收据.txt"}, "Could not open file: 收据.txt\n"},
        {{"r.svg", "Käse ß.txt"}, "Could not open file: Käse ß.txt\n"},
        {{"r.svg", "l.txt", "标志 ß.bmp"}, "Could not open file: 标志 ß.bmp\n"},
        {{"旧 ü.svg", "l.txt"}, "File already exist: 旧 ü.svg\n"},
        {{"没有/r ß.svg", "l.txt"}, "Could not create file: 没有/r ß.svg\n"},
    };
    for (const message_case &c : cases) {
        SCOPED_TRACE(c.err);
        scratch d;
        write_bytes(d / "l.txt", "hello\n");
        write_bytes(d / "旧 ü.svg", "keep me\n");
        const spawn_result r = gen_xml(c.args, d);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, text_mode(c.err));
        EXPECT_EQ(listing(d.path), (std::set<std::string>{"l.txt", "旧 ü.svg"}));
        EXPECT_EQ(read_bytes(d / "旧 ü.svg"), "keep me\n");
    }
}

}   // namespace
