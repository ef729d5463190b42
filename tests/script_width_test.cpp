// script_width_test.cpp - the tool's width of real receipt phrases in every
// script a shop writes, against HarfBuzz's hb-shape with the fonts a
// browser draws them in: Liberation Sans 2 (Arial's widths) where it has
// the characters, else the script's Noto Sans face. Liberation's scripts
// agree within one unit of the unkerned width (the tool does not kern);
// Chinese, Japanese and Korean take one em a character; the others, shaped
// as a browser shapes them (joined, with conjuncts, kerned), within 5 %.
// Skips itself where hb-shape or a font is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "field_text.h"
#include "run_tool.h"
#include "shell_command.h"

namespace {

const std::string liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string noto_dir = "/usr/share/fonts/truetype/noto/";

enum class measure { unkerned, full_em, shaped };

// Receipt phrases: totals, receipt numbers, thanks, dates, amounts due,
// cash and change, taxes, the shop's own words.
struct script_phrases {
    const char *script;
    const char *font;   // Noto Sans face for the characters Liberation lacks
    measure how;
    std::vector<std::string> phrases;
};

const std::vector<script_phrases> &table()
{
    static const std::vector<script_phrases> t = {
        {"Latin",
         "",
         measure::unkerned,
         {"Total", "Receipt number 10452", "Thank you for your visit!", "Amount due", "Change",
          "Gesamtbetrag inkl. MwSt.", "Dziękujemy za zakupy", "Teşekkür ederiz", "Reçu n° 88",
          // Vietnamese, precomposed and with combining marks
          "Tổng cộng", "Số hóa đơn", "Cảm ơn quý khách", "Số tiền phải trả",
          "To\xCC\x82\xCC\x89ng co\xCC\x82\xCC\xA3ng",
          "Ca\xCC\x89m o\xCC\x9Bn quy\xCC\x81 kha\xCC\x81"
          "ch"}},
        {"Greek",
         "",
         measure::unkerned,
         {"Σύνολο", "Αριθμός απόδειξης", "Ευχαριστούμε πολύ", "Ημερομηνία", "Πληρωτέο ποσό",
          "ΦΠΑ 24%"}},
        {"Cyrillic",
         "",
         measure::unkerned,
         {"Итого", "Номер чека", "Спасибо за покупку!", "Дата", "Сумма к оплате", "Наличные",
          "Дякуємо", "Укупно за плаћање", "Общо"}},
        {"Hebrew",
         "",
         measure::unkerned,
         {"סה״כ לתשלום", "קבלה מספר 10452", "תודה רבה", "תאריך", "מזומן", "עודף", "מע״מ 17%",
          "בית החולים", "מחלקת גבייה", "שָׁלוֹם"}},
        {"Chinese",
         "",
         measure::full_em,
         {"合计", "收据号码", "谢谢惠顾", "日期", "应付金额", "现金"}},
        {"Japanese",
         "",
         measure::full_em,
         {"合計", "領収書番号", "ありがとうございました", "日付", "お支払い金額", "お釣り"}},
        {"Korean",
         "",
         measure::full_em,
         {"합계", "영수증 번호", "감사합니다", "날짜", "결제 금액", "거스름돈"}},
        {"Arabic",
         "NotoSansArabic",
         measure::shaped,
         {"المجموع", "رقم الإيصال", "شكرا لزيارتكم", "التاريخ", "المبلغ المستحق", "نقدا", "الباقي",
          "رسوم الخدمة", "بلدية المدينة", "إيصال استلام", "الرصيد المتبقي", "لا يسترد المبلغ",
          // with vowel marks and shadda, with tatweel, lam-alef after a letter
          "مُحَمَّد", "شكـــرا", "السلام عليكم", "سلامة"}},
        {"Persian",
         "NotoSansArabic",
         measure::shaped,
         {"جمع کل", "شماره رسید", "با تشکر از خرید شما", "تاریخ", "مبلغ قابل پرداخت",
          "مالیات بر ارزش افزوده", "چاپ رنگی", "پرداخت نقدی",
          // with zero-width non-joiners
          "می\xE2\x80\x8Cخواهید", "کتاب\xE2\x80\x8Cها"}},
        {"Urdu",
         "NotoSansArabic",
         measure::shaped,
         {"کل رقم", "رسید نمبر", "شکریہ", "تاریخ", "ادا شدہ رقم", "باقی رقم", "نقد ادائیگی"}},
        {"Thai",
         "NotoSansThai",
         measure::shaped,
         {"รวมทั้งสิ้น", "เลขที่ใบเสร็จ", "ขอบคุณที่ใช้บริการ", "วันที่", "ยอดชำระ", "เงินสด", "เงินทอน",
          "ภาษีมูลค่าเพิ่ม", "ค่าพิมพ์เอกสาร", "อินเทอร์เน็ตคาเฟ่"}},
        {"Lao",
         "NotoSansLao",
         measure::shaped,
         {"ລວມທັງໝົດ", "ເລກທີໃບບິນ", "ຂອບໃຈຫຼາຍໆ", "ວັນທີ", "ເງິນສົດ", "ເງິນທອນ"}},
        {"Khmer",
         "NotoSansKhmer",
         measure::shaped,
         {"សរុប", "លេខវិក្កយបត្រ", "សូមអរគុណ", "កាលបរិច្ឆេទ", "ប្រាក់ត្រូវបង់", "ប្រាក់អាប់"}},
        {"Myanmar",
         "NotoSansMyanmar",
         measure::shaped,
         {"စုစုပေါင်း", "ပြေစာအမှတ်", "ကျေးဇူးတင်ပါသည်", "ရက်စွဲ", "ငွေသား", "ပြန်အမ်းငွေ"}},
        {"Devanagari",
         "NotoSansDevanagari",
         measure::shaped,
         {"कुल योग", "रसीद संख्या", "धन्यवाद", "दिनांक", "देय राशि", "नकद", "शेष राशि", "महाविद्यालय",
          "छात्र का नाम", "परीक्षा शुल्क", "पुस्तकालय", "एकूण रक्कम", "जम्मा रकम", "श्री गणेश", "प्रिंटिंग शुल्क",
          "कृपया रसीद संभालकर रखें"}},
        {"Bengali",
         "NotoSansBengali",
         measure::shaped,
         {"মোট", "রসিদ নম্বর", "ধন্যবাদ", "তারিখ", "প্রদেয় অর্থ", "নগদ", "ভ্যাট", "ছাত্রের নাম"}},
        {"Gurmukhi",
         "NotoSansGurmukhi",
         measure::shaped,
         {"ਕੁੱਲ", "ਰਸੀਦ ਨੰਬਰ", "ਧੰਨਵਾਦ", "ਮਿਤੀ", "ਬਕਾਇਆ ਰਕਮ", "ਨਕਦ", "ਪ੍ਰਿੰਟ"}},
        {"Gujarati",
         "NotoSansGujarati",
         measure::shaped,
         {"કુલ રકમ", "રસીદ નંબર", "આભાર", "તારીખ", "ચૂકવવાની રકમ", "રોકડ", "વિદ્યાર્થી"}},
        {"Tamil",
         "NotoSansTamil",
         measure::shaped,
         {"மொத்தம்", "ரசீது எண்", "நன்றி", "தேதி", "செலுத்த வேண்டிய தொகை", "ரொக்கம்", "கல்லூரி"}},
        {"Telugu",
         "NotoSansTelugu",
         measure::shaped,
         {"మొత్తం", "రసీదు సంఖ్య", "ధన్యవాదాలు", "తేదీ", "చెల్లించవలసిన మొత్తం", "నగదు", "విద్యార్థి"}},
        {"Kannada",
         "NotoSansKannada",
         measure::shaped,
         {"ಒಟ್ಟು", "ರಸೀದಿ ಸಂಖ್ಯೆ", "ಧನ್ಯವಾದಗಳು", "ದಿನಾಂಕ", "ಪಾವತಿಸಬೇಕಾದ ಮೊತ್ತ", "ನಗದು", "ವಿದ್ಯಾರ್ಥಿ"}},
        {"Malayalam",
         "NotoSansMalayalam",
         measure::shaped,
         {"ആകെ തുക", "രസീത് നമ്പർ", "നന്ദി", "തീയതി", "അടയ്ക്കേണ്ട തുക", "പണം", "വിദ്യാർത്ഥി"}},
        {"Sinhala",
         "NotoSansSinhala",
         measure::shaped,
         {"මුළු එකතුව", "රිසිට්පත් අංකය", "ස්තුතියි", "දිනය", "ගෙවිය යුතු මුදල", "මුදල්", "ශිෂ්\xE2\x80\x8Dයයා"}},
        {"Georgian",
         "NotoSansGeorgian",
         measure::shaped,
         {"სულ", "ქვითრის ნომერი", "გმადლობთ", "თარიღი", "გადასახდელი თანხა", "ნაღდი ფული"}},
        {"Armenian",
         "NotoSansArmenian",
         measure::shaped,
         {"Ընդամենը", "Կտրոնի համար", "Շնորհակալություն", "Ամսաթիվ", "Վճարման ենթակա գումար",
          "Կանխիկ"}},
        {"Ethiopic",
         "NotoSansEthiopic",
         measure::shaped,
         {"ጠቅላላ", "የደረሰኝ ቁጥር", "እናመሰግናለን", "ቀን", "የሚከፈል መጠን", "ጥሬ ገንዘብ"}},
    };
    return t;
}

struct shaped_line {
    long long width;   // the advances, in 2048ths of an em
    bool complete;     // no glyph is the font's .notdef
};

// Each text of `texts` shaped by hb-shape in `font` at 2048 units per em:
// with the font's own features, or without kerning.
std::vector<shaped_line> shape(const std::vector<std::string> &texts, const std::string &font,
                               bool kern)
{
    scratch_dir d;
    std::string lines;
    for (const std::string &t : texts)
        lines += t + "\n";
    write_file(d / "texts.txt", lines);
    int status = 0;
    const std::string out =
        command_output(std::string("hb-shape --output-format=json --font-size=2048 "
                                   "--no-glyph-names --no-clusters ") +
                           (kern ? "" : "--features=-kern ") + "--text-file='" + (d / "texts.txt") +
                           "' '" + font + "'",
                       &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<shaped_line> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        shaped_line s{0, line.find("{\"g\":0,") == std::string::npos};
        for (std::size_t at = line.find("\"ax\":"); at != std::string::npos;
             at = line.find("\"ax\":", at + 1))
            s.width += std::stoll(line.substr(at + 5));
        result.push_back(s);
    }
    EXPECT_EQ(result.size(), texts.size()) << out;
    result.resize(texts.size());
    return result;
}

std::vector<std::string> words_of(const std::string &phrase)
{
    std::vector<std::string> words;
    std::istringstream in(phrase);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The number of characters of UTF-8 text s.
long long characters(const std::string &s)
{
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// How a browser draws a phrase: word by word (a space is Liberation's, 569
// units), each word in Liberation Sans where it has every character, else
// in the script's font.
std::vector<double> browser_widths(const script_phrases &s)
{
    std::vector<double> widths;
    if (s.how == measure::full_em) {
        for (const std::string &p : s.phrases) {
            const std::vector<std::string> pw = words_of(p);
            double sum = 569.0 * static_cast<double>(pw.size() - 1);
            for (const std::string &w : pw)
                sum += 2048.0 * static_cast<double>(characters(w));
            widths.push_back(sum);
        }
        return widths;
    }
    std::vector<std::string> words;
    for (const std::string &p : s.phrases)
        for (const std::string &w : words_of(p))
            words.push_back(w);
    const bool kern = s.how == measure::shaped;
    const std::vector<shaped_line> in_liberation = shape(words, liberation, kern);
    std::vector<std::string> others;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!in_liberation[i].complete)
            others.push_back(words[i]);
    std::vector<shaped_line> in_noto;
    if (!others.empty()) {
        EXPECT_NE(std::string(s.font), "") << s.script << ": " << others[0];
        in_noto = shape(others, noto_dir + s.font + "-Regular.ttf", kern);
    }
    std::size_t w = 0, o = 0;
    for (const std::string &p : s.phrases) {
        const std::vector<std::string> pw = words_of(p);
        double sum = 569.0 * static_cast<double>(pw.size() - 1);
        for (std::size_t k = 0; k < pw.size(); ++k, ++w)
            sum += static_cast<double>(in_liberation[w].complete ? in_liberation[w].width
                                                                 : in_noto[o++].width);
        widths.push_back(sum);
    }
    return widths;
}

TEST(ScriptWidth, RealPhrasesAsTheyAreShaped)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    for (const script_phrases &s : table()) {
        const std::string font = noto_dir + s.font + "-Regular.ttf";
        if (!file_exists(liberation) || (*s.font != '\0' && !file_exists(font)))
            GTEST_SKIP()
                << "a font is missing (Debian packages fonts-liberation2, fonts-noto-core)";
    }
    std::printf("%-11s %8s %8s   (tool / shaped - 1, per cent)\n", "script", "median", "worst");
    for (const script_phrases &s : table()) {
        const std::vector<double> expected = browser_widths(s);
        std::vector<double> off;
        for (std::size_t i = 0; i < s.phrases.size(); ++i) {
            const std::string &p = s.phrases[i];
            const double tool = static_cast<double>(text_width(p.data(), p.size()));
            const double limit = s.how == measure::shaped ? 0.05 * expected[i] : 1.0;
            EXPECT_LE(std::fabs(tool - expected[i]), limit)
                << s.script << " \"" << p << "\": the tool " << tool << ", shaped " << expected[i];
            off.push_back(100.0 * (tool / expected[i] - 1.0));
        }
        std::vector<double> by_size = off;
        std::sort(by_size.begin(), by_size.end(),
                  [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        std::sort(off.begin(), off.end());
        const double median = off.size() % 2 == 1
                                  ? off[off.size() / 2]
                                  : (off[off.size() / 2 - 1] + off[off.size() / 2]) / 2;
        std::printf("%-11s %+7.1f%% %+7.1f%%\n", s.script, median, by_size.back());
    }
}

// The rules a shaper follows, one context at a time, against hb-shape in
// the script's font without kerning: an Arabic letter's form beside a
// letter that joins on one side only, a tatweel, the zero-width joiner and
// non-joiner, vowel marks and spaces between letters, lam-alef alone and
// after a letter; a Devanagari virama at the end, with a non-joiner (no
// conjunct) and a joiner (a half form, no ligature), reph and rakar.
TEST(ScriptWidth, JoiningAndConjunctsAsHarfBuzzShapesThem)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    struct context {
        const char *font;
        std::vector<std::string> texts;
    };
    const std::vector<context> cases = {
        {"NotoSansArabic",
         {"دب", "بد", "بدب", "ببب", "ـبـ", "ب\xE2\x80\x8D",
          "\xE2\x80\x8D"
          "ب",
          "ب\xE2\x80\x8C"
          "ب",
          "بَبِب", "ب ب", "لا", "بلا", "بلأ", "لَا", "ی\xE2\x80\x8Cها", "مستشفى"}},
        {"NotoSansDevanagari",
         {"क्",
          "क्\xE2\x80\x8C"
          "ष",
          "क्\xE2\x80\x8D"
          "ष",
          "क्ष", "र्क", "क्र", "स्त्र", "श्री", "पत्नी"}},
    };
    for (const context &c : cases) {
        const std::string font = noto_dir + c.font + "-Regular.ttf";
        if (!file_exists(font))
            GTEST_SKIP() << font << " is missing (Debian package fonts-noto-core)";
        const std::vector<shaped_line> shaped = shape(c.texts, font, false);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const std::string &t = c.texts[i];
            const double tool = static_cast<double>(text_width(t.data(), t.size()));
            const double hb = static_cast<double>(shaped[i].width);
            EXPECT_LE(std::fabs(tool - hb), std::max(2.0, 0.01 * hb))
                << c.font << " \"" << t << "\": the tool " << tool << ", shaped " << hb;
        }
    }
}

// The rules the phrases above never meet, one row each, grouped by rule: a
// text and what a browser draws it as, piece by piece, each piece shaped
// by hb-shape in its font without kerning (a script's marks, which a
// font of another script lacks, take no room in their own font and are
// left out of the pieces).
TEST(ScriptWidth, RulesThePhrasesNeverMeet)
{
    if (!have_command("hb-shape"))
        GTEST_SKIP() << "hb-shape is not installed (Debian package libharfbuzz-bin)";
    struct piece {
        std::string font, text;   // the font: a Noto Sans face's name, or "" for Liberation
    };
    struct rule_case {
        std::string text;
        std::vector<piece> drawn;
    };
    const std::string nukta = "\xE0\xA4\xBC";   // U+093C, written apart from its consonant
    const std::vector<rule_case> cases = {
        // A direction isolate (U+2066) takes no room.
        {"W\xE2\x81\xA6W", {{"", "W\xE2\x81\xA6W"}}},
        // Arabic joining: a mark of another script between two letters (a
        // Devanagari candrabindu, U+0900) lets them join; lam-alef joins
        // no letter after it.
        {"ب\xE0\xA4\x80ب", {{"NotoSansArabic", "بب"}}},
        {"لاب", {{"NotoSansArabic", "لاب"}}},
        // Conjuncts: the last consonant of a script's range (Khmer QA,
        // Myanmar A) makes one; a vowel sign is no consonant; Sinhala
        // makes one only with a zero-width joiner; a virama of one script
        // makes none with a consonant of another.
        {"ក្អ", {{"NotoSansKhmer", "ក្អ"}}},
        {"က္အ", {{"NotoSansMyanmar", "က္အ"}}},
        {"रू", {{"NotoSansDevanagari", "रू"}}},
        {"ක්ෂ", {{"NotoSansSinhala", "ක්ෂ"}}},
        {"क्ক", {{"NotoSansDevanagari", "क्"}, {"NotoSansBengali", "ক"}}},
        // A consonant with its nukta written apart is the consonant with
        // the nukta (U+095B za, U+0958 qa, Gurmukhi U+0A5B za) before a
        // virama: ja, nukta, virama, ya; ka, nukta, virama, ssa (no kssa
        // ligature), as the precomposed qa draws it; Gurmukhi ja, nukta,
        // virama, ra (za is wider than ja).
        {"ज" + nukta + "्य", {{"NotoSansDevanagari", "ज" + nukta + "्य"}}},
        {"क" + nukta + "्ष", {{"NotoSansDevanagari", "क" + nukta + "्ष"}}},
        {"\xE0\xA5\x98्ष", {{"NotoSansDevanagari", "\xE0\xA5\x98्ष"}}},
        {"ਜ\xE0\xA8\xBC੍ਰ", {{"NotoSansGurmukhi", "ਜ\xE0\xA8\xBC੍ਰ"}}},
        // Combining marks: i and a grave accent compose (U+00EC), and an
        // acute after them composes with nothing.
        {"i\xCC\x80\xCC\x81", {{"", "i\xCC\x80\xCC\x81"}}},
    };
    for (const rule_case &c : cases) {
        double hb = 0;
        for (const piece &p : c.drawn) {
            const std::string font =
                p.font.empty() ? liberation : noto_dir + p.font + "-Regular.ttf";
            if (!file_exists(font))
                GTEST_SKIP() << font
                             << " is missing (Debian packages fonts-liberation2, fonts-noto-core)";
            hb += static_cast<double>(shape({p.text}, font, false)[0].width);
        }
        const double tool = static_cast<double>(text_width(c.text.data(), c.text.size()));
        EXPECT_LE(std::fabs(tool - hb), std::max(2.0, 0.01 * hb))
            << "\"" << c.text << "\": the tool " << tool << ", shaped " << hb;
    }
}

}   // namespace
