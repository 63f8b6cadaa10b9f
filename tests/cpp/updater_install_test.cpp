/*
 * Exercises install_package and read_feed against real folders, real tar archives and keys made on
 * the spot. Install tests build an installed folder at 0.2.7, pack and sign a 0.3.0 package, hand
 * it over as a separate file, and then inspect what is on disk. A refusal must leave the old
 * folder as the sole entry beside which nothing remains, and a success must leave the new one in
 * the same way. The feed suite checks which JSON answers lead to an offer, to no update or to an
 * error. The last test repeats the install on a nearly full filesystem.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>
#include <optional>

#include "shell/services/updater/feed.h"
#include "shell/services/updater/installer.h"
#include "full_disk.h"
#include "update_signing.h"

using namespace larkwheel::shell::updater;
using larkwheel::test_support::release_comment;
using larkwheel::test_support::TestKey;

namespace {

// A file that cannot be opened gives an empty string, which no expected version equals, so a
// missing file fails the comparison.
QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper; the
// calling test carries on. The file is flushed and closed when the QFile goes out of scope, so
// later steps see the full content.
void write_text(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// A gzip tar of an application folder of `version`, made with the system's tar; with a "./" entry
/// for the folder itself, or with its content's entries only.
QByteArray package_of(const QByteArray& version, bool folder_entry = true, qsizetype extra_bytes = 0) {
    // Removed again on return, by which time the archive is held in memory. On Unix the folder is
    // created for its owner alone, and an archive with a "./" entry carries that mode along.
    QTemporaryDir source;
    QDir(source.path()).mkpath(QStringLiteral("bin"));
    if (extra_bytes > 0) {
        QByteArray noise(extra_bytes, '\0');
        randombytes_buf(noise.data(), size_t(noise.size()));  // does not compress
        write_text(source.filePath(QStringLiteral("bin/data")), noise);
    }
    // The version is written twice, here without a newline and in the marker with one. The tests
    // read this copy to learn which folder is in place.
    write_text(source.filePath(QStringLiteral("bin/version")), version);
    write_text(source.filePath(QLatin1String(kInstallMarker)), version + "\n");
    QProcess tar;
    const QStringList entries = folder_entry ? QStringList{QStringLiteral(".")} : QStringList{QStringLiteral("bin"), QLatin1String(kInstallMarker)};
    tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("-C"), source.path()} + entries);
    // Waits without a time limit, so the whole archive is in the output buffer before it is read.
    tar.waitForFinished(-1);
    return tar.readAllStandardOutput();
}

/// A package as the download leaves it: a file of its own, outside the folders the install touches.
class Downloaded {
public:
    explicit Downloaded(const QByteArray& bytes) {
        EXPECT_TRUE(file_.open());
        file_.write(bytes);
        // Closing flushes the bytes to disk while the file itself stays until this object is
        // destroyed. It therefore has to outlive the install that reads the path.
        file_.close();
    }
    QString path() const { return file_.fileName(); }

private:
    QTemporaryFile file_;
};

// The defaults describe a package that installs, so a case names only what it changes. Designated
// initialisers must follow the order of these fields.
struct InstallCase {
    const char* name;
    QByteArray package_version = "0.3.0";
    QByteArray signed_comment = release_comment("larkwheel-0.3.0.tar.gz", "0.3.0");
    std::function<QByteArray(const QByteArray&)> change_package = [](const QByteArray& p) { return p; };  // after signing
    bool signed_by_other_key = false;
    bool without_key = false;
    bool marked_install = true;
    std::optional<QString> refusal;  // nothing: installs
};
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class PackageInstall : public testing::TestWithParam<InstallCase> {};

TEST_P(PackageInstall, ReplacesTheFolderOnlyForAVerifiedPackageOfTheOfferedVersion) {
    const auto& c = GetParam();
    const TestKey key, other;
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("larkwheel"));
    QDir(installed).mkpath(QStringLiteral("bin"));
    write_text(installed + QStringLiteral("/bin/version"), "0.2.7");
    // Without the marker the folder has the same layout but does not count as an install, which is
    // what the unmarked case relies on.
    if (c.marked_install) write_text(installed + QLatin1Char('/') + QLatin1String(kInstallMarker), "0.2.7\n");

    const QByteArray package = package_of(c.package_version);
    // The last part of the URL is the file name that the signed comment has to carry; the
    // downloaded file has a temporary name that could not serve for this.
    const Offer offer{QStringLiteral("0.3.0"), {}, {}, QUrl(QStringLiteral("https://u.test/releases/larkwheel-0.3.0.tar.gz")),
                      (c.signed_by_other_key ? other : key).signature_file(package, c.signed_comment)};
    // The change is applied after the signature was made over the unchanged package, so the two no
    // longer belong together.
    const Downloaded downloaded(c.change_package(package));
    const auto refusal = install_package(downloaded.path(), offer, c.without_key ? QByteArray() : key.public_file(), installed);

    EXPECT_EQ(refusal, c.refusal);
    // Reading the version back shows which folder is in place, independently of what
    // install_package returned.
    EXPECT_EQ(read_text(installed + QStringLiteral("/bin/version")), c.refusal ? "0.2.7" : "0.3.0");
    // Neither the staging folder nor the old one is left beside it.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("larkwheel")});
}

// The version is guarded at two levels. A package signed as 0.2.9 is refused by its comment, while
// one signed as 0.3.0 but built as 0.2.9 passes signature and comment and is refused for what it
// holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageInstall,
    testing::Values(
        InstallCase{.name = "signed"},
        InstallCase{.name = "signed, into a folder that is not an install", .marked_install = false,
                    .refusal = QStringLiteral("This copy is not an installed application folder that updates can replace")},
        InstallCase{.name = "one byte changed",
                    .change_package =
                        [](QByteArray p) {
                            // The damage sits near the end of the archive. The expected text is
                            // about the signature and not about unpacking, so the signature has to
                            // be checked first.
                            p[p.size() - 5] = static_cast<char>(p[p.size() - 5] ^ 0x01);
                            return p;
                        },
                    .refusal = QStringLiteral("The update signature does not match")},
        InstallCase{.name = "signed with another key", .signed_by_other_key = true,
                    .refusal = QStringLiteral("The update was signed with another key")},
        InstallCase{.name = "no key configured", .without_key = true, .refusal = QStringLiteral("No update public key is configured")},
        // An older release, validly signed as itself, under a feed that names the newer version.
        InstallCase{.name = "a signed downgrade", .package_version = "0.2.9",
                    .signed_comment = release_comment("larkwheel-0.2.9.tar.gz", "0.2.9"),
                    .refusal = QStringLiteral("The update signature is for version 0.2.9, not 0.3.0")},
        InstallCase{.name = "a signature naming no version", .signed_comment = "timestamp:1\tfile:larkwheel-0.3.0.tar.gz",
                    .refusal = QStringLiteral("The update signature does not name its file and version")},
        InstallCase{.name = "signed as the offered version, holding another", .package_version = "0.2.9",
                    .refusal = QStringLiteral("The update package holds version 0.2.9, not 0.3.0")}));

class InstalledFolderMode : public testing::TestWithParam<bool> {};

// With a "./" entry, unpacking can give the new folder the mode stored in the archive; without
// one, the folder keeps the mode it was created with. Either could differ from the installed
// folder's mode, which must be the one that survives.
TEST_P(InstalledFolderMode, KeepsItsModesWhetherOrNotThePackageHasAnEntryForIt) {
    const TestKey key;
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("larkwheel"));
    QDir(installed).mkpath(QStringLiteral("bin"));
    write_text(installed + QLatin1Char('/') + QLatin1String(kInstallMarker), "0.2.7\n");
    // This is rwxr-xr-x, which differs from the owner-only mode of the folder that package_of
    // packs, so a mode taken from the archive would show.
    const auto usual = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                       QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(installed, usual));

    const QByteArray package = package_of("0.3.0", GetParam());
    const Offer offer{QStringLiteral("0.3.0"), {}, {}, QUrl(QStringLiteral("https://u.test/releases/larkwheel-0.3.0.tar.gz")),
                      key.signature_file(package, release_comment("larkwheel-0.3.0.tar.gz", "0.3.0"))};
    // The temporary Downloaded lives until the end of the full expression, so its file still
    // exists while the install reads it.
    ASSERT_EQ(install_package(Downloaded(package).path(), offer, key.public_file(), installed), std::nullopt);

    // Qt also reports the current user's rights in separate User bits. They are masked out because
    // the expected value has only owner, group and other bits.
    EXPECT_EQ(QFile::permissions(installed) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), usual);
}

INSTANTIATE_TEST_SUITE_P(Packages, InstalledFolderMode, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithFolderEntry" : "ContentOnly"; });

struct FeedCase {
    const char* name;
    QByteArray json;
    // NoUpdate and FeedError are distinct so that an up-to-date copy is not mistaken for a feed
    // that could not be used.
    std::variant<QString, NoUpdate, FeedError> expected;  // a version for an offer
};
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class FeedReading : public testing::TestWithParam<FeedCase> {};

TEST_P(FeedReading, OffersOnlyANewerHttpsPackage) {
    const auto& c = GetParam();
    const auto answer = read_feed(c.json, QStringLiteral("0.2.7"), QStringLiteral("linux-x86_64"));
    // The type held by the expected value picks the branch, and each branch first asserts the
    // answer's type, so std::get cannot throw on a wrong one.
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

// The raw strings end and begin with the quotes around the inserted values, so 0.3.0 comes out as
// "version":"0.3.0". Nothing is escaped, so the arguments must not contain quotes or backslashes.
QByteArray feed(const char* version, const char* url, const char* platform = "linux-x86_64") {
    return QByteArray(R"({"version":")") + version + R"(","notes":"n","pub_date":"2026-01-01T00:00:00Z","platforms":{")" +
           platform + R"(":{"url":")" + url + R"(","signature":"c2ln"}}})";
}

// The feed without a version also has no platforms, and the expected text shows that the version
// is looked at first. The plain http case offers a newer version, so the scheme alone turns it
// into an error.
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

namespace {

// On a disk too small for the new folder, unpacking fails with tar's reason; the installed
// folder stays as it was and the half-unpacked one goes.
TEST(PackageInstallOnARealFullDisk, FailsWithTheReasonAndKeepsTheInstalledFolder) {
    QTemporaryDir outer;
    const QString root = outer.filePath(QStringLiteral("disk"));
    // Declared after outer and so destroyed before it, which means the filesystem object is gone
    // by the time the temporary folder is removed.
    larkwheel_test::SmallFilesystem disk(root, 256);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString installed = root + QStringLiteral("/larkwheel");
    QDir(installed).mkpath(QStringLiteral("bin"));
    write_text(installed + QStringLiteral("/bin/version"), "0.2.7");
    write_text(installed + QLatin1Char('/') + QLatin1String(kInstallMarker), "0.2.7\n");
    const TestKey key;
    // The 512 KiB of noise in bin/data is what overfills the disk; the installed folder's two
    // files take only a few bytes. The signature is valid for this package, so the install gets as
    // far as unpacking.
    const QByteArray package = package_of("0.3.0", true, 512 * 1024);
    const Offer offer{QStringLiteral("0.3.0"), {}, {}, QUrl(QStringLiteral("https://u.test/releases/larkwheel-0.3.0.tar.gz")),
                      key.signature_file(package)};
    const Downloaded downloaded(package);  // elsewhere: the download's own failure is the writer's

    const auto refusal = install_package(downloaded.path(), offer, key.public_file(), installed);

    // Stops here if the install went through, since the lines below dereference the refusal.
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith(QStringLiteral("The update package could not be unpacked: "))) << qPrintable(*refusal);
    EXPECT_TRUE(refusal->contains(QStringLiteral("bin/data"))) << qPrintable(*refusal);  // tar's word on the file it could not write
    EXPECT_EQ(read_text(installed + QStringLiteral("/bin/version")), "0.2.7");
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("larkwheel")});
}

}  // namespace
