#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include "shell/services/updater/feed.h"
#include "shell/services/updater/installer.h"
#include "update_signing.h"

using namespace larkwheel::shell::updater;
using larkwheel::test_support::TestKey;

namespace {

QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void write_text(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// A gzip tar of a folder holding bin/version with `version`, made with the system's tar.
QByteArray package_of(const QString& version) {
    QTemporaryDir source;
    QDir(source.path()).mkpath(QStringLiteral("bin"));
    write_text(source.filePath(QStringLiteral("bin/version")), version.toUtf8());
    write_text(source.filePath(QLatin1String(kInstallMarker)), "");
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("-C"), source.path(), QStringLiteral(".")});
    tar.waitForFinished(-1);
    return tar.readAllStandardOutput();
}

struct InstallCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> change_package;  // after signing
    bool signed_by_other_key;
    bool without_key;
    bool marked_install;
    bool installs;
};
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class PackageInstall : public testing::TestWithParam<InstallCase> {};

TEST_P(PackageInstall, ReplacesTheFolderOnlyForAVerifiedPackage) {
    const auto& c = GetParam();
    const TestKey key, other;
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("larkwheel"));
    QDir(installed).mkpath(QStringLiteral("bin"));
    write_text(installed + QStringLiteral("/bin/version"), "0.2.7");
    if (c.marked_install) write_text(installed + QLatin1Char('/') + QLatin1String(kInstallMarker), "");

    const QByteArray package = package_of(QStringLiteral("0.3.0"));
    const QByteArray signature = (c.signed_by_other_key ? other : key).signature_file(package);
    const auto refusal = install_package(c.change_package(package), signature, c.without_key ? QByteArray() : key.public_file(),
                                         installed);

    EXPECT_EQ(!refusal.has_value(), c.installs) << (refusal ? refusal->toStdString() : "");
    EXPECT_EQ(read_text(installed + QStringLiteral("/bin/version")), c.installs ? "0.3.0" : "0.2.7");
    // Neither the staging folder nor the old one is left beside it.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("larkwheel")});
}

const auto unchanged = [](const QByteArray& p) { return p; };

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageInstall,
    testing::Values(InstallCase{"signed", unchanged, false, false, true, true},
                    InstallCase{"signed, into a folder that is not an install", unchanged, false, false, false, false},
                    InstallCase{"one byte changed",
                                [](QByteArray p) {
                                    p[p.size() - 5] = static_cast<char>(p[p.size() - 5] ^ 0x01);
                                    return p;
                                },
                                false, false, true, false},
                    InstallCase{"signed with another key", unchanged, true, false, true, false},
                    InstallCase{"no key configured", unchanged, false, true, true, false}));

struct FeedCase {
    const char* name;
    QByteArray json;
    std::variant<QString, NoUpdate, FeedError> expected;  // a version for an offer
};
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class FeedReading : public testing::TestWithParam<FeedCase> {};

TEST_P(FeedReading, OffersOnlyANewerHttpsPackage) {
    const auto& c = GetParam();
    const auto answer = read_feed(c.json, QStringLiteral("0.2.7"), QStringLiteral("linux-x86_64"));
    if (const auto* version = std::get_if<QString>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<Offer>(answer));
        EXPECT_EQ(std::get<Offer>(answer).version, *version);
    } else if (const auto* error = std::get_if<FeedError>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<FeedError>(answer));
        EXPECT_EQ(std::get<FeedError>(answer).message, error->message);
    } else {
        EXPECT_TRUE(std::holds_alternative<NoUpdate>(answer));
    }
}

QByteArray feed(const char* version, const char* url, const char* platform = "linux-x86_64") {
    return QByteArray(R"({"version":")") + version + R"(","notes":"n","pub_date":"2026-01-01T00:00:00Z","platforms":{")" +
           platform + R"(":{"url":")" + url + R"(","signature":"c2ln"}}})";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedReading,
    testing::Values(FeedCase{"newer", feed("0.3.0", "https://u.test/p.tar.gz"), QStringLiteral("0.3.0")},
                    FeedCase{"equal", feed("0.2.7", "https://u.test/p.tar.gz"), NoUpdate{}},
                    FeedCase{"older", feed("0.2.6", "https://u.test/p.tar.gz"), NoUpdate{}},
                    FeedCase{"plain http", feed("0.3.0", "http://u.test/p.tar.gz"),
                             FeedError{QStringLiteral("The update package is not offered over https")}},
                    FeedCase{"other platform only", feed("0.3.0", "https://u.test/p.tar.gz", "windows-x86_64"),
                             FeedError{QStringLiteral("The update has no package for linux-x86_64")}},
                    FeedCase{"no version", R"({"platforms":{}})", FeedError{QStringLiteral("The update feed names no valid version")}},
                    FeedCase{"not JSON", "<html>", FeedError{QStringLiteral("The update feed is not valid JSON")}}));

}  // namespace
