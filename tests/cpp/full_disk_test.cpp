// Every file the shell writes, on a disk that fills: the call fails with its reason where it
// answers at all, and the file keeps its last whole value; nothing is emptied, not even at quit.
#include <QDirIterator>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "app_fixture.h"
#include "full_disk.h"
#include "lib/auth_token.h"
#include "shell/services/updater/installer.h"
#include "shell/whole_file.h"

using larkwheel::shell::Invocation;
using larkwheel::shell::InvokeResult;
using larkwheel_test::AppFixture;
using larkwheel_test::FullDiskSeam;

namespace {

// Taken from strerror instead of being spelled out, so the tests look for the same text that the C
// library gives for ENOSPC in the running locale.
const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

InvokeResult store_call(AppFixture& f, const QString& command, const QJsonObject& args) { return f.invoke("plugin:store|" + command, args); }

// Opens a store file and gives the resource id that later calls pass as `rid`. A failed load is
// not reported here: an answer that is not a number becomes 0.
int load(AppFixture& f, const QString& name, bool auto_save) {
    return store_call(f, "load", {{"path", name}, {"options", QJsonObject{{"autoSave", auto_save}}}}).value.toInt();
}

/// One writer of the shell: the file it writes, what that holds before the disk fills, and the
/// change it makes then; answers the call's error, or nothing where the call answers none.
struct Writer {
    // Forms the first half of the test's name, so it may hold only letters, digits and
    // underscores. `answers` also matches on it: rename a writer listed there in both places, or
    // the test will demand an error from a case that returns none.
    const char* name;
    // Relative to the app's data folder; the error of a writer that answers must contain this
    // name.
    const char* file;
    QJsonObject before;
    std::function<std::optional<QString>(AppFixture&)> change;
};

std::optional<QString> failure_of(const InvokeResult& result) { return result.ok ? std::nullopt : std::optional(result.error); }

// Each change sets a value different from `before`, so a write that got through would show up as
// changed bytes.
const Writer kWriters[] = {
    {"store_auto_save", "preferences.json", {{"theme", "dark"}},
     [](AppFixture& f) {
         // With autoSave on, `set` itself has to answer for the write, so its result is the one
         // returned.
         const int rid = load(f, "preferences.json", true);
         return failure_of(store_call(f, "set", {{"rid", rid}, {"key", "theme"}, {"value", "light"}}));
     }},
    {"store_save", "settings.json", {{"widgetEnabled", true}},
     [](AppFixture& f) {
         const int rid = load(f, "settings.json", false);
         // With autoSave off the change waits for `save`, so the answer of `set` is dropped and
         // only that of `save` counts.
         store_call(f, "set", {{"rid", rid}, {"key", "widgetEnabled"}, {"value", false}});
         return failure_of(store_call(f, "save", {{"rid", rid}}));
     }},
    {"store_at_quit", "settings.json", {{"widgetEnabled", true}},
     [](AppFixture& f) -> std::optional<QString> {
         const int rid = load(f, "settings.json", false);
         store_call(f, "set", {{"rid", rid}, {"key", "widgetEnabled"}, {"value", false}});
         // The unsaved change is left for the quit to write. There is no answer to check, only the
         // file afterwards.
         f.app->exit(0);
         return std::nullopt;
     }},
    {"sync_configuration", "sync.json", {{"config", QJsonObject{{"base_url", "https://old.test"}}}},
     [](AppFixture& f) -> std::optional<QString> {
         larkwheel_lib::timer_sync::init(*f.app);
         larkwheel_lib::timer_sync::set_sync_config(*f.app, QStringLiteral("https://new.test"), QStringLiteral("t0ken"));
         // The caller compares the file as soon as this returns, so the secret jobs are settled
         // first.
         f.settle_secret_jobs();
         return std::nullopt;
     }},
    {"sign_out_over_a_legacy_token", "auth.json", {{"token", "legacy"}},
     [](AppFixture& f) {
         // A null token signs out. If no handler takes the command, "unhandled" is returned as the
         // error; it contains neither the disk's reason nor the file name, so the test fails and
         // prints it.
         const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", "set_auth_token", QJsonObject{{"token", QJsonValue::Null}}});
         return answer ? failure_of(*answer) : std::optional<QString>("unhandled");
     }},
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the object's raw bytes.
void PrintTo(const Writer& writer, std::ostream* os) { *os << writer.name; }

/// Whether the writer's call answers a failure at all.
bool answers(const Writer& writer) { return QByteArray(writer.name) != "store_at_quit" && QByteArray(writer.name) != "sync_configuration"; }

// A file that cannot be opened gives the same empty array as an empty file, so a lost file still
// differs from the non-empty bytes expected.
QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are included so that a leftover temporary file with a leading dot is seen too.
// Sorting by name makes two listings comparable.
QStringList files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

/// The step of a write that the disk refuses.
struct Step {
    // Written into the seam's marker file as it stands, and used as the end of the test's name.
    const char* name;
};
void PrintTo(const Step& step, std::ostream* os) { *os << step.name; }

class WritersOnAFullDisk : public testing::TestWithParam<std::tuple<Writer, Step>> {};

TEST_P(WritersOnAFullDisk, FailWithTheReasonAndKeepTheLastWholeFile) {
    const auto& [writer, step] = GetParam();
    // Declared before the app so that the environment variable is set when the app starts and, as
    // locals are destroyed in reverse, outlives it.
    FullDiskSeam disk;
    AppFixture f;
    f.write_file(writer.file, writer.before);
    // Read back from disk instead of built from the JSON, so the later comparison is byte for
    // byte, formatting included.
    const QByteArray before = bytes_of(f.data_path(writer.file));
    const QStringList files_before = files_in(f.app->data_dir());

    disk.fail(step.name);
    const std::optional<QString> error = writer.change(f);

    if (answers(writer)) {
        // Must be an ASSERT: the lines below dereference the error.
        ASSERT_TRUE(error) << "the call answered success";
        EXPECT_TRUE(error->contains(kNoSpace)) << qPrintable(*error);
        EXPECT_TRUE(error->contains(QString::fromUtf8(writer.file))) << qPrintable(*error);
    }
    EXPECT_EQ(bytes_of(f.data_path(writer.file)), before);
    EXPECT_EQ(files_in(f.app->data_dir()), files_before);  // no half-written file left beside it
}

// Five writers times three steps give 15 tests, with endings such as "store_save_at_flush".
INSTANTIATE_TEST_SUITE_P(EveryWriter, WritersOnAFullDisk,
                         testing::Combine(testing::ValuesIn(kWriters), testing::Values(Step{"write"}, Step{"flush"}, Step{"commit"})),
                         [](const testing::TestParamInfo<std::tuple<Writer, Step>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_at_" + std::get<1>(info.param).name;
                         });

TEST(StoreOnAFullDisk, AChangeThatCouldNotBeWrittenIsUndoneAndALaterQuitWritesTheRest) {
    FullDiskSeam disk;
    AppFixture f;
    const int rid = load(f, "preferences.json", true);
    ASSERT_TRUE(store_call(f, "set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    // Stays in force for both calls below, so the set and the delete each have to be rolled back.
    disk.fail("flush");
    EXPECT_FALSE(store_call(f, "set", {{"rid", rid}, {"key", "theme"}, {"value", "light"}}).ok);
    EXPECT_FALSE(store_call(f, "delete", {{"rid", rid}, {"key", "theme"}}).ok);
    // The answer pairs the value with whether the key exists: "dark" shows that the set was
    // undone, `true` that the delete was.
    EXPECT_EQ(store_call(f, "get", {{"rid", rid}, {"key", "theme"}}).value, QJsonValue(QJsonArray{"dark", true}));
    disk.clear();
    f.app->exit(0);
    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "dark"}}));
}

TEST(UpdatePackageOnAFullDisk, TheDownloadFailsWithTheReasonAndLeavesNothingBehind) {
    FullDiskSeam disk;
    QTemporaryDir root;
    const QString installed = root.filePath("larkwheel");
    ASSERT_TRUE(QDir().mkpath(installed));
    for (const char* step : {"write", "flush", "commit"}) {
        {
            // The inner block destroys the package before the folder is listed, so the check below
            // also covers what its destructor removes.
            auto package = larkwheel::shell::updater::PackageDownload::beside(installed);
            ASSERT_TRUE(package);
            disk.fail(step);
            package->write(QByteArray(1000, 'p'));
            // A refused write may be known at once through `failure()` or only when the package is
            // finished; `finish()` is called only if no failure is known yet.
            const auto failed = package->failure() ? package->failure() : package->finish();
            disk.clear();
            ASSERT_TRUE(failed) << step;
            EXPECT_TRUE(failed->contains(kNoSpace)) << qPrintable(*failed);
        }
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"larkwheel"}) << step;
    }
}

// A real full disk: a small text sits in the file's buffer until the flush, which is where the disk
// refuses it.
TEST(WholeFileOnARealFullDisk, ASmallWriteFailsAtTheFlushAndTheOldFileStays) {
    QTemporaryDir root;
    // Declared after `root`, so it is unmounted before the temporary folder beneath it is removed.
    larkwheel_test::SmallFilesystem disk(root.filePath("disk"), 64);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = root.filePath("disk/preferences.json");
    ASSERT_EQ(larkwheel::shell::write_whole_file(path, "{\"theme\": \"dark\"}"), std::nullopt);
    // The old file is written while there is room; the filler then takes the rest, and `fill` is
    // true only if the disk ended at ENOSPC.
    ASSERT_TRUE(disk.fill());
    const auto failed = larkwheel::shell::write_whole_file(path, "{\"theme\": \"light\"}");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->contains(kNoSpace)) << qPrintable(*failed);
    EXPECT_EQ(bytes_of(path), "{\"theme\": \"dark\"}");
    // The filler belongs to the test; anything else beside the old file would be a remnant of the
    // failed write.
    EXPECT_EQ(files_in(root.filePath("disk")), (QStringList{".filler", "preferences.json"}));
    // The same write succeeds once there is room, so the earlier failure does not stand in the way
    // of a retry.
    disk.drain();
    EXPECT_EQ(larkwheel::shell::write_whole_file(path, "{\"theme\": \"light\"}"), std::nullopt);
    EXPECT_EQ(bytes_of(path), "{\"theme\": \"light\"}");
}

// A piece larger than the room left is written in part, and the device answers that part without
// an error: the file before stays all the same.
TEST(WholeFileOnARealFullDisk, APieceTheDiskTakesOnlyInPartFailsAndTheOldFileStays) {
    QTemporaryDir root;
    larkwheel_test::SmallFilesystem disk(root.filePath("disk"), 64);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = root.filePath("disk/preferences.json");
    ASSERT_EQ(larkwheel::shell::write_whole_file(path, "{\"theme\": \"dark\"}"), std::nullopt);
    // 1 << 20 is 1048576 bytes, 16 times the 64 KiB disk. The message is checked for that size and
    // not for the disk's reason, because a partial write sets no error.
    const auto failed = larkwheel::shell::write_whole_file(path, QByteArray(1 << 20, ' '));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->startsWith("cannot write preferences.json: ") && failed->contains("1048576")) << qPrintable(*failed);
    EXPECT_EQ(bytes_of(path), "{\"theme\": \"dark\"}");
    EXPECT_EQ(files_in(root.filePath("disk")), QStringList{"preferences.json"});
}

}  // namespace
