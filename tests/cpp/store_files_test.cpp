// A store's file on disk: what is not a regular file is never read nor moved, sizes are bounded,
// a hand edit survives the next write, a move aside that fails saves nothing over the file, and
// writes run off the main thread, in order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app_fixture.h"
#include "fake_store_disk.h"
#include "shell/services/store_on_disk.h"

using larkwheel::shell::FileKind;
using larkwheel::shell::InvokeResult;
using larkwheel::shell::kMaxStoreBytes;
using larkwheel::shell::kMaxStoreValueBytes;
using larkwheel_test::AppFixture;
using larkwheel_test::FakeStoreDisk;

namespace {

QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

/// A fixture whose store service writes through a fake disk.
class StoreOnAFakeDisk : public testing::Test {
protected:
    InvokeResult call(const QString& command, const QJsonObject& args) { return f.invoke("plugin:store|" + command, args); }
    int load(const QString& name, bool auto_save = false) {
        return call("load", {{"path", name}, {"options", QJsonObject{{"autoSave", auto_save}}}}).value.toInt();
    }
    QString path(const QString& name) const { return f.data_path(name); }
    /// The names in the data directory that begin with `prefix`.
    QStringList beginning(const QString& prefix) const {
        return QDir(f.app->data_dir()).entryList({prefix + "*"}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    }

    std::shared_ptr<FakeStoreDisk> disk = std::make_shared<FakeStoreDisk>();
    AppFixture f{true, disk};
};

/// Something other than a regular file in a store's place.
struct NotAFile {
    const char* name;
    FileKind kind;
    const char* said;  // how the message names it
};

void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class NotAFileInAStoresPlace : public StoreOnAFakeDisk, public testing::WithParamInterface<NotAFile> {
protected:
    /// Puts the case's kind at `name`; false when it could not.
    bool put(const QString& name) {
        const QByteArray at = QFile::encodeName(path(name));
        switch (GetParam().kind) {
        case FileKind::Folder: return QDir().mkpath(path(name)) && QFile(path(name) + "/inside").open(QIODevice::WriteOnly);
        case FileKind::Link: return QDir().mkpath(path("elsewhere")) && ::symlink(QFile::encodeName(path("elsewhere")).constData(), at.constData()) == 0;
        case FileKind::Pipe: return ::mkfifo(at.constData(), 0600) == 0;
        case FileKind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, at.constData(), sizeof address.sun_path - 1);
            sockets.push_back(::socket(AF_UNIX, SOCK_STREAM, 0));
            return ::bind(sockets.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        }
        default: disk->put(name, GetParam().kind); return true;  // a device needs root to make
        }
    }
    void TearDown() override {
        for (const int fd : sockets) ::close(fd);
    }
    std::vector<int> sockets;
};

// A page's load is refused and the thing stays; the shell's own store opens from its defaults and
// saves nothing; a quit leaves both as they are. Nothing is ever moved aside, and a pipe never holds
// the read up.
TEST_P(NotAFileInAStoresPlace, IsRefusedLeftInPlaceAndNeverWaitedOn) {
    ASSERT_TRUE(put("preferences.json") && put("sync.json"));
    const InvokeResult loaded = call("load", {{"path", "preferences.json"}});
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("preferences.json is %1, not a regular file: it is left as it is, and the store is neither read nor saved").arg(GetParam().said));

    larkwheel::shell::StoreFile* own = larkwheel::shell::open_store_file(*f.app, "sync.json");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->refused());
    EXPECT_TRUE(own->values().isEmpty());
    ASSERT_FALSE(own->set("config", QJsonObject{{"base_url", "https://a.test"}}));
    std::optional<QString> saved = QStringLiteral("no answer");
    own->save(larkwheel::shell::StoreFile::OnFailure::Keep, [&](const std::optional<QString>& failed) { saved = failed; });
    EXPECT_EQ(saved, own->refused());
    f.app->exit(0);

    for (const char* name : {"preferences.json", "sync.json"}) EXPECT_EQ(disk->inspect(path(name)).kind, GetParam().kind) << name;
    EXPECT_TRUE(disk->moves().empty());
    EXPECT_EQ(beginning("preferences.json.") + beginning("sync.json."), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileInAStoresPlace,
                         testing::Values(NotAFile{"folder", FileKind::Folder, "a folder"},
                                         NotAFile{"link_to_a_folder", FileKind::Link, "a symbolic link"},
                                         NotAFile{"named_pipe", FileKind::Pipe, "a named pipe"},
                                         NotAFile{"socket", FileKind::Socket, "a socket"},
                                         NotAFile{"device", FileKind::Device, "a device"}),
                         [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

// Something put in a store's place after it was opened is not written over either.
TEST_F(StoreOnAFakeDisk, AFolderPutInPlaceOfAnOpenStoreIsLeftAsItIs) {
    const int rid = load("preferences.json", true);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    ASSERT_TRUE(QFile::remove(path("preferences.json")) && QDir().mkpath(path("preferences.json")));
    const InvokeResult changed = call("set", {{"rid", rid}, {"key", "theme"}, {"value", "light"}});
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.error, "preferences.json is a folder, not a regular file: it is left as it is and was not written") << qPrintable(changed.error);
    f.app->exit(0);
    EXPECT_TRUE(QFileInfo(path("preferences.json")).isDir());
    EXPECT_TRUE(disk->moves().empty());
}

/// A store file of exactly `bytes` bytes, as the store writes it: `{\n  "k": "x…"\n}\n`.
QByteArray store_file_of_size(qint64 bytes) { return "{\n  \"k\": \"" + QByteArray(bytes - 14, 'x') + "\"\n}\n"; }

/// A string value whose JSON text takes `bytes` bytes.
QJsonValue value_of_size(qint64 bytes) { return QString(bytes - 2, 'v'); }

using StoreLimits = StoreOnAFakeDisk;

// A file at the limit is read; one byte more and it is kept aside unread, and the store starts afresh.
TEST_F(StoreLimits, AFileOverTheLimitIsKeptAsideUnread) {
    for (const qint64 size : {kMaxStoreBytes, kMaxStoreBytes + 1}) {
        const QString name = QStringLiteral("file-%1.json").arg(size);
        const int rid = load(name);
        write_bytes(path(name), store_file_of_size(size));
        const InvokeResult reloaded = call("reload", {{"rid", rid}});
        const bool over = size > kMaxStoreBytes;
        EXPECT_EQ(call("has", {{"rid", rid}, {"key", "k"}}).value, QJsonValue(!over)) << size;
        const QStringList aside = beginning(name + ".unreadable-");
        ASSERT_EQ(aside.size(), over ? 1 : 0) << size;
        EXPECT_EQ(reloaded.ok, !over);
        if (!over) continue;
        EXPECT_EQ(reloaded.error, QStringLiteral("cannot read %1: it holds %2 bytes, more than the %3 a store may hold; it is kept as %4 and the store starts from its defaults")
                                      .arg(name)
                                      .arg(size)
                                      .arg(kMaxStoreBytes)
                                      .arg(aside.first()))
            << qPrintable(reloaded.error);
        EXPECT_EQ(QFileInfo(path(aside.first())).size(), size);
    }
}

// A value at the limit is stored; one byte more is refused, and the store keeps the value before.
TEST_F(StoreLimits, AValueOverTheLimitIsRefusedAndTheStoreKeepsItsState) {
    const int rid = load("values.json", true);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "v"}, {"value", value_of_size(kMaxStoreValueBytes)}}).ok);
    const InvokeResult over = call("set", {{"rid", rid}, {"key", "v"}, {"value", value_of_size(kMaxStoreValueBytes + 1)}});
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, QStringLiteral("the value of v in values.json takes %1 bytes, more than the %2 a store value may take: it is not stored")
                              .arg(kMaxStoreValueBytes + 1)
                              .arg(kMaxStoreValueBytes));
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "v"}}).value.toArray().first().toString().size(), kMaxStoreValueBytes - 2);
    EXPECT_EQ(f.read_file("values.json").value("v").toString().size(), kMaxStoreValueBytes - 2);
}

// Five values whose file text takes exactly the limit are stored; a last value one byte longer is
// refused, and the store and its file keep their state.
TEST_F(StoreLimits, AStoreOverTheLimitIsRefusedAndKeepsItsState) {
    const int rid = load("big.json");
    // "{\n" + four lines `  "a": "…",\n` (11 bytes besides the value) + `  "e": "…"\n` + "}\n".
    constexpr qint64 kValue = 1000000;
    const qint64 last = kMaxStoreBytes - 58 - 4 * kValue;
    for (const char* key : {"a", "b", "c", "d"}) ASSERT_TRUE(call("set", {{"rid", rid}, {"key", key}, {"value", QString(kValue, 'x')}}).ok);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "e"}, {"value", QString(last, 'x')}}).ok);
    ASSERT_TRUE(call("save", {{"rid", rid}}).ok);
    ASSERT_EQ(QFileInfo(path("big.json")).size(), kMaxStoreBytes);

    const InvokeResult over = call("set", {{"rid", rid}, {"key", "e"}, {"value", QString(last + 1, 'x')}});
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, QStringLiteral("big.json would hold %1 bytes, more than the %2 a store may hold: the change is not made")
                              .arg(kMaxStoreBytes + 1)
                              .arg(kMaxStoreBytes));
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "e"}}).value.toArray().first().toString().size(), last);
    f.app->exit(0);
    EXPECT_EQ(QFileInfo(path("big.json")).size(), kMaxStoreBytes);
}

/// A hand edit of a store file while the shell runs.
struct HandEdit {
    const char* name;
    /// Edits the file at `path` into `bytes`, or a little more; answers what it holds then.
    std::function<QByteArray(const QString& path, const QByteArray& bytes)> edit;
};

void PrintTo(const HandEdit& c, std::ostream* os) { *os << c.name; }

// Within one tick of the file system's clock an edit in place of the same size would look unchanged:
// the edit in place here grows the file.
const HandEdit kHandEdits[] = {
    {"in_place", [](const QString& path, const QByteArray& bytes) {
         write_bytes(path, bytes + "\n");
         return bytes + "\n";
     }},
    // An editor that saves through a new file; the same size as the shell's text.
    {"replaced_by_an_editor", [](const QString& path, const QByteArray& bytes) {
         write_bytes(path + ".swp", bytes);
         EXPECT_EQ(::rename(QFile::encodeName(path + ".swp").constData(), QFile::encodeName(path).constData()), 0);
         return bytes;
     }},
};

class StoreHandEdit : public StoreOnAFakeDisk, public testing::WithParamInterface<HandEdit> {};

TEST_P(StoreHandEdit, IsKeptBesideTheFileBeforeTheQuitWritesIt) {
    const int rid = load("preferences.json");
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    ASSERT_TRUE(call("save", {{"rid", rid}}).ok);
    const QByteArray mine = GetParam().edit(path("preferences.json"), bytes_of(path("preferences.json")).replace("dark", "blue"));
    f.app->exit(0);

    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "dark"}}));
    const QStringList kept = beginning("preferences.json.edited-");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression("^preferences\\.json\\.edited-\\d{8}T\\d{6}Z$").match(kept.first()).hasMatch()) << qPrintable(kept.first());
    EXPECT_EQ(bytes_of(path(kept.first())), mine);
}

INSTANTIATE_TEST_SUITE_P(Edits, StoreHandEdit, testing::ValuesIn(kHandEdits),
                         [](const testing::TestParamInfo<HandEdit>& info) { return std::string(info.param.name); });

using StoreMoveAside = StoreOnAFakeDisk;

// An unreadable file that cannot be moved aside is neither opened for a page nor saved over, for
// the shell's own store either; the quit leaves both files as they were.
TEST_F(StoreMoveAside, ThatFailsOpensNothingAndSavesNothingOverTheFile) {
    for (const char* name : {"preferences.json", "sync.json"}) write_bytes(path(name), "{\"cut\": sho");
    disk->fail_moves("Permission denied");
    const InvokeResult loaded = call("load", {{"path", "preferences.json"}, {"options", QJsonObject{{"autoSave", true}}}});
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, "cannot read preferences.json: illegal number at byte 8; it cannot be moved aside either (Permission denied), so the store is not saved") << qPrintable(loaded.error);
    EXPECT_TRUE(larkwheel::shell::open_store_file(*f.app, "sync.json")->refused());
    f.app->exit(0);
    for (const char* name : {"preferences.json", "sync.json"}) EXPECT_EQ(bytes_of(path(name)), "{\"cut\": sho") << name;
    EXPECT_TRUE(disk->moves().empty());
}

// A hand edit that cannot be kept aside is not written over: the change fails, is undone, and the
// quit leaves the user's bytes too.
TEST_F(StoreMoveAside, ThatFailsForAHandEditLeavesTheEditInPlace) {
    const int rid = load("preferences.json", true);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    write_bytes(path("preferences.json"), "{\"theme\": \"mine\"}");
    disk->fail_moves("Read-only file system");
    const InvokeResult changed = call("set", {{"rid", rid}, {"key", "theme"}, {"value", "light"}});
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.error, "preferences.json was changed on disk, and the changed file cannot be kept aside (Read-only file system): it was not written");
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "theme"}}).value, QJsonValue(QJsonArray{"dark", true}));
    f.app->exit(0);
    EXPECT_EQ(bytes_of(path("preferences.json")), "{\"theme\": \"mine\"}");
    EXPECT_TRUE(beginning("preferences.json.").isEmpty());
}

// A name taken in the same second (by an earlier file kept aside) gives way to the next free one.
TEST_F(StoreMoveAside, FindsAFreeNameWhenTheFirstIsTaken) {
    write_bytes(path("preferences.json"), "{,}");
    disk->take_names(1);
    const int rid = load("preferences.json", true);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    write_bytes(path("preferences.json"), "{\"theme\": \"mine\"}");
    disk->take_names(2);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "light"}}).ok);

    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "light"}}));
    const QStringList unreadable = beginning("preferences.json.unreadable-");
    const QStringList edited = beginning("preferences.json.edited-");
    ASSERT_EQ(unreadable.size(), 1);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_TRUE(unreadable.first().endsWith("Z-2")) << qPrintable(unreadable.first());
    EXPECT_TRUE(edited.first().endsWith("Z-3")) << qPrintable(edited.first());
    EXPECT_EQ(bytes_of(path(unreadable.first())), "{,}");
    EXPECT_EQ(bytes_of(path(edited.first())), "{\"theme\": \"mine\"}");
}

using StoreWrites = StoreOnAFakeDisk;

// While the disk takes its time, the window's thread answers reads at once; the writes land in the
// order they were asked, each answered once written.
TEST_F(StoreWrites, RunOffTheMainThreadInTheOrderAsked) {
    const int rid = load("preferences.json", true);
    disk->hold_writes();
    std::vector<InvokeResult> answers;
    for (const char* theme : {"dark", "light"})
        f.app->handle_invocation({"main", "plugin:store|set", QJsonObject{{"rid", rid}, {"key", "theme"}, {"value", theme}}},
                                 [&](InvokeResult r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "theme"}}).value, QJsonValue(QJsonArray{"light", true}));
    disk->release_writes();
    QDeadlineTimer deadline(10000);
    while (answers.size() < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_TRUE(answers[0].ok && answers[1].ok);
    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "light"}}));
}

// A change whose write fails is undone, and so is every change queued after it, whose write would
// carry the undone one: the store stays what its file holds, and later changes are written again.
TEST_F(StoreWrites, ThatFailsUndoesTheChangesQueuedBehindIt) {
    const int rid = load("preferences.json", true);
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    disk->hold_writes();
    disk->fail_writes("cannot write preferences.json: No space left on device", 1);
    std::vector<InvokeResult> answers;
    for (const char* theme : {"light", "blue"})
        f.app->handle_invocation({"main", "plugin:store|set", QJsonObject{{"rid", rid}, {"key", "theme"}, {"value", theme}}},
                                 [&](InvokeResult r) { answers.push_back(r); });
    disk->release_writes();
    QDeadlineTimer deadline(10000);
    while (answers.size() < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[0].error, "cannot write preferences.json: No space left on device");
    EXPECT_EQ(answers[1].error, "preferences.json was not written: an earlier change to it could not be written, and was undone");
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "theme"}}).value, QJsonValue(QJsonArray{"dark", true}));
    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "dark"}}));
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "green"}}).ok);
    EXPECT_EQ(f.read_file("preferences.json"), (QJsonObject{{"theme", "green"}}));
}

// A write that fails says which step of what failed: here the folder cannot take a file at all.
TEST(StoreMessages, NameTheFolderThatRefusesTheFile) {
    QTemporaryDir dir;
    write_bytes(dir.filePath("data"), "a file where the data folder should be");
    const auto written = larkwheel::shell::posix_store_disk()->write(dir.filePath("data/preferences.json"), "{}");
    ASSERT_TRUE(std::holds_alternative<QString>(written));
    EXPECT_EQ(std::get<QString>(written), "cannot write to the folder of preferences.json: " + QString::fromLocal8Bit(std::strerror(ENOTDIR))) << qPrintable(std::get<QString>(written));
}

}  // namespace
