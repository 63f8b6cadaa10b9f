// Download names: what a page suggests becomes a plain, visible name inside the folder that the file
// system can hold (246 bytes of UTF-8, so that the part written first, name and ".download", fits
// its 255), and a taken name a numbered one.
#include <gtest/gtest.h>

#include <QSet>

#include "../../src/shell/downloads.h"

using larkwheel::shell::safe_download_name;
using larkwheel::shell::unused_download_name;

namespace {

// The count is in pieces, not bytes. In UTF-8 an "a" takes 1 byte, "я" 2, "文" 3 and "😀" 4, so 80
// of "文" are 240 bytes.
QString repeated(const char* piece, int times) { return QString::fromUtf8(piece).repeated(times); }

// The name becomes part of the test's name, so it is kept to letters, digits and underscores and
// must be unique in the suite.
struct NameCase {
    const char* name;
    QString suggested;
    QString saved;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SafeDownloadName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeDownloadName, KeepsOnlyAPlainVisibleNameInsideTheFolder) {
    const QString saved = safe_download_name(GetParam().suggested);
    EXPECT_EQ(saved, GetParam().saved);
    // Measured in UTF-8 because the limit is in bytes; QString's own size counts UTF-16 units and
    // would let 200 of "文", 600 bytes, pass as 200.
    EXPECT_LE(saved.toUtf8().size(), 246);
    // Checked for every case, since a leading dot would hide the file, whatever had to be removed
    // to bare that dot.
    EXPECT_FALSE(saved.startsWith(QLatin1Char('.')));
}

// The folder part goes first, then leading dots and blanks: "../../.bashrc" becomes ".bashrc" and
// then "bashrc". If nothing is left, the name is "download". With ".txt" kept, 242 bytes remain
// for the stem: 242 of "a", or 80 of "文", as 81 would need 243. Without an extension 82 of "文"
// fill the 246 exactly. The text after \x7f is a separate literal because a hex escape swallows
// the hex digits that follow it, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeDownloadName,
    testing::Values(NameCase{"plain", "time-entries.csv", "time-entries.csv"},
                    NameCase{"climbs_up", "../../.bashrc", "bashrc"},
                    NameCase{"absolute", "/etc/passwd", "passwd"},
                    NameCase{"backslashes", "..\\..\\evil.json", "evil.json"},
                    NameCase{"sub_folder", "sub/dir/report.pdf", "report.pdf"},
                    NameCase{"dots_only", "..", "download"},
                    NameCase{"empty", "", "download"},
                    NameCase{"c0_controls", "a\nb\tc\x01\x1f" ".csv", "abc.csv"},
                    NameCase{"delete", "a\x7f" "b.csv", "ab.csv"},
                    NameCase{"c1_controls", QString::fromUtf8("a\u0080b\u0085c\u009f.csv"), "abc.csv"},
                    NameCase{"leading_dots_and_blanks", "  .hidden  ", "hidden"},
                    // A blank between dots bares another dot once the first are gone: never a hidden file.
                    NameCase{"dot_blank_dot", ". .profile", "profile"},
                    NameCase{"zero_width_space_before_dots", QString::fromUtf8("\u200b. .bashrc"), "bashrc"},
                    NameCase{"no_break_space_before_dots", QString::fromUtf8("\u00a0. .xsessionrc"), "xsessionrc"},
                    NameCase{"dot_blank_dot_alone", ". .", "download"},
                    NameCase{"dot_dots_blank_dot_dots", ".. ..", "download"},
                    NameCase{"blank_dot_blank_dot_blank", " . . a", "a"},
                    NameCase{"dots_and_blanks_behind_a_folder", "x/ . ..  . .. .. ", "download"},
                    NameCase{"right_to_left_override", QString::fromUtf8("report\u202Efdp.sh"), "reportfdp.sh"},
                    NameCase{"embeddings_and_marks", QString::fromUtf8("\u202Areport\u202C.\u200Fpdf\u200E"), "report.pdf"},
                    NameCase{"isolates", QString::fromUtf8("\u2066invoice\u2069\u2067.exe\u2068"), "invoice.exe"},
                    NameCase{"arabic_letter_mark", QString::fromUtf8("report\u061C.pdf"), "report.pdf"},
                    NameCase{"zero_width_space_and_joiners", QString::fromUtf8("in\u200Bvoi\u200Cc\u200De.pdf"), "invoice.pdf"},
                    NameCase{"word_joiner_and_invisible_operators", QString::fromUtf8("a\u2060b\u2062c\u2064.txt"), "abc.txt"},
                    NameCase{"byte_order_mark", QString::fromUtf8("\uFEFFreport.pdf"), "report.pdf"},
                    NameCase{"soft_hyphen", QString::fromUtf8("in\u00ADvoice.pdf"), "invoice.pdf"},
                    NameCase{"tag_characters", QString::fromUtf8("a\U000E0001b\U000E0041\U000E007Fc.txt"), "abc.txt"},
                    NameCase{"other_format_characters", QString::fromUtf8("a\u0600b\u06DDc\u070Fd\u180Ee\U0001D173.txt"), "abcde.txt"},
                    NameCase{"interlinear_annotation", QString::fromUtf8("a\uFFF9b\uFFFBc.txt"), "abc.txt"},
                    NameCase{"latin_with_accents", "zpráva – č. 1.pdf", "zpráva – č. 1.pdf"},
                    // 246 bytes of UTF-8 is the most a name may take, cut at a character's end, extension kept.
                    NameCase{"latin_at_the_limit", repeated("a", 242) + ".txt", repeated("a", 242) + ".txt"},
                    NameCase{"latin_over_the_limit", repeated("a", 300) + ".txt", repeated("a", 242) + ".txt"},
                    NameCase{"cjk_over_the_limit", repeated("文", 84) + ".txt", repeated("文", 80) + ".txt"},
                    NameCase{"cjk_at_the_limit", repeated("文", 80) + ".txt", repeated("文", 80) + ".txt"},
                    NameCase{"cyrillic_over_the_limit", repeated("я", 200) + ".pdf", repeated("я", 121) + ".pdf"},
                    NameCase{"emoji_over_the_limit", repeated("😀", 70) + ".png", repeated("😀", 60) + ".png"},
                    NameCase{"mixed_scripts_cut_between_characters", "a" + repeated("文", 90) + ".csv", "a" + repeated("文", 80) + ".csv"},
                    NameCase{"without_extension", repeated("文", 90), repeated("文", 82)},
                    NameCase{"overlong_extension_is_part_of_the_name", "a." + repeated("b", 300), "a." + repeated("b", 244)}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// `taken` lists the names already in the folder and `chosen` the one expected; an empty list means
// that the suggested name is free.
struct TakenCase {
    const char* name;
    QString suggested;
    std::vector<QString> taken;
    QString chosen;
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

class UnusedDownloadName : public testing::TestWithParam<TakenCase> {};

TEST_P(UnusedDownloadName, NumbersATakenNameWithinTheLimit) {
    QSet<QString> taken(GetParam().taken.begin(), GetParam().taken.end());
    // The function under test learns what is taken only by asking this callback, so a set can
    // stand for the folder and no file is made.
    const auto is_taken = [&taken](const QString& name) { return taken.contains(name); };
    // Candidates are tried in order until one is free. With "time-entries.csv" and "time-entries
    // (1).csv" both taken, the answer is "time-entries (2).csv".
    const QString chosen = unused_download_name(GetParam().suggested, is_taken);
    EXPECT_EQ(chosen, GetParam().chosen);
    // The number has to fit inside the limit too, so a name already at 246 bytes must lose part of
    // its stem to make room.
    EXPECT_LE(chosen.toUtf8().size(), 246);
}

// The number goes before the last extension only, hence "report.tar (1).gz", and at the end of a
// name that has none. " (1)" takes 4 bytes, so beside ".txt" 238 of the 242 are left for the stem:
// 238 of "a", or 79 of "文", which are 237 bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, UnusedDownloadName,
    testing::Values(TakenCase{"free", "time-entries.csv", {}, "time-entries.csv"},
                    TakenCase{"taken_once", "time-entries.csv", {"time-entries.csv"}, "time-entries (1).csv"},
                    TakenCase{"taken_twice", "time-entries.csv", {"time-entries.csv", "time-entries (1).csv"}, "time-entries (2).csv"},
                    TakenCase{"double_extension", "report.tar.gz", {"report.tar.gz"}, "report.tar (1).gz"},
                    TakenCase{"no_extension", "README", {"README"}, "README (1)"},
                    TakenCase{"cjk_at_the_limit", repeated("文", 80) + ".txt", {repeated("文", 80) + ".txt"}, repeated("文", 79) + " (1).txt"},
                    TakenCase{"latin_at_the_limit", repeated("a", 242) + ".txt", {repeated("a", 242) + ".txt"}, repeated("a", 238) + " (1).txt"}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

}  // namespace
