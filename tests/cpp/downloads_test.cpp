// Download names: what a page suggests becomes a plain name inside the folder, and a taken name a numbered one.
#include <gtest/gtest.h>

#include <QSet>

#include "../../src/shell/downloads.h"

using larkwheel::shell::safe_download_name;
using larkwheel::shell::unused_download_name;

struct NameCase {
    const char* suggested;
    const char* saved;
};

class SafeDownloadName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeDownloadName, KeepsOnlyAPlainNameInsideTheFolder) {
    EXPECT_EQ(safe_download_name(QString::fromUtf8(GetParam().suggested)), QString::fromUtf8(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(Names, SafeDownloadName,
                         testing::Values(NameCase{"time-entries.csv", "time-entries.csv"},
                                         NameCase{"../../.bashrc", "bashrc"},
                                         NameCase{"/etc/passwd", "passwd"},
                                         NameCase{"..\\..\\evil.json", "evil.json"},
                                         NameCase{"sub/dir/report.pdf", "report.pdf"},
                                         NameCase{"..", "download"},
                                         NameCase{"", "download"},
                                         NameCase{"a\nb\tc.csv", "abc.csv"},
                                         NameCase{"  .hidden  ", "hidden"},
                                         NameCase{"report\u202Efdp.sh", "reportfdp.sh"},
                                         NameCase{"\u202Areport\u202C.\u200Fpdf\u200E", "report.pdf"},
                                         NameCase{"\u2066invoice\u2069\u2067.exe\u2068", "invoice.exe"},
                                         NameCase{"zpráva – č. 1.pdf", "zpráva – č. 1.pdf"}));

struct TakenCase {
    const char* name;
    std::vector<const char*> taken;
    const char* chosen;
};

class UnusedDownloadName : public testing::TestWithParam<TakenCase> {};

TEST_P(UnusedDownloadName, NumbersATakenName) {
    QSet<QString> taken;
    for (const char* name : GetParam().taken) taken.insert(QString::fromUtf8(name));
    const auto is_taken = [&taken](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(unused_download_name(QString::fromUtf8(GetParam().name), is_taken), QString::fromUtf8(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(Names, UnusedDownloadName,
                         testing::Values(TakenCase{"time-entries.csv", {}, "time-entries.csv"},
                                         TakenCase{"time-entries.csv", {"time-entries.csv"}, "time-entries (1).csv"},
                                         TakenCase{"time-entries.csv", {"time-entries.csv", "time-entries (1).csv"}, "time-entries (2).csv"},
                                         TakenCase{"report.tar.gz", {"report.tar.gz"}, "report.tar (1).gz"},
                                         TakenCase{"README", {"README"}, "README (1)"}));
