// The key-value store as pages call it: load by name, change values, auto-save, save at exit.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

#include "app_fixture.h"

using larkwheel::shell::Invocation;
using larkwheel::shell::InvokeResult;

namespace {

// Drives the store commands through an App fixture and compares their answers with the files left
// in its data directory. A load answers a rid, and the later commands pass that rid to reach the
// same store. Changes reach the disk through auto-save, an explicit save or the App's exit, so
// several tests call exit(0) before they look at the files. Two parameterized suites follow the
// basic calls: one feeds in file contents that cannot be read as a store, the other feeds in store
// names and checks which ones a page may open.
class StoreCalls : public testing::Test {
protected:
    InvokeResult call(const QString& command, const QJsonObject& args) { return fixture.invoke("plugin:store|" + command, args, "widget"); }
    // Returns the rid from the answer. A failed load is not reported here: toInt() gives 0 for a
    // value that is not a number, and the calls that use the rid then fail instead.
    int load(const QString& path, const QJsonObject& options = {}) {
        return call("load", {{"path", path}, {"options", options}}).value.toInt();
    }

    larkwheel_test::AppFixture fixture;
};

TEST_F(StoreCalls, AutoSaveWritesEveryChangeAtOnce) {
    const int rid = load("settings.json", {{"autoSave", true}});
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "widgetEnabled"}, {"value", false}}).ok);
    // The file is read back with no save in between, so the write must have finished before set
    // answered.
    EXPECT_EQ(fixture.read_file("settings.json").value("widgetEnabled"), QJsonValue(false));
    // Delete answers true here because the key was present; the next line checks that the removal
    // was written too.
    EXPECT_EQ(call("delete", {{"rid", rid}, {"key", "widgetEnabled"}}).value, QJsonValue(true));
    EXPECT_FALSE(fixture.read_file("settings.json").contains("widgetEnabled"));
}

TEST_F(StoreCalls, WithoutAutoSaveChangesReachTheFileOnSaveOrAtExit) {
    const int rid = load("prefs.json");
    call("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
    // Without auto-save the set stays in memory, and not even an empty file is created. That makes
    // the exit below the one step that can have written the value.
    EXPECT_FALSE(QFile::exists(fixture.data_path("prefs.json")));
    fixture.app->exit(0);
    EXPECT_EQ(fixture.read_file("prefs.json").value("a"), QJsonValue(1));
}

TEST_F(StoreCalls, AnswersValuesAsTheirPresence) {
    // The null value is stored on purpose: it has to stay distinguishable from a key that is not
    // there.
    fixture.write_file("account.json", {{"token", "t"}, {"n", QJsonValue::Null}});
    const int rid = load("account.json");
    EXPECT_EQ(call("load", {{"path", "account.json"}}).value.toInt(), rid);  // one rid per file
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "token"}}).value, QJsonValue(QJsonArray{"t", true}));
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "n"}}).value, QJsonValue(QJsonArray{QJsonValue::Null, true}));
    // Get answers a pair of value and presence. A stored null gives [null, true] and a missing key
    // [null, false], so the second element alone tells them apart.
    EXPECT_EQ(call("get", {{"rid", rid}, {"key", "missing"}}).value, QJsonValue(QJsonArray{QJsonValue::Null, false}));
    // The null entry counts as well: token and n make 2.
    EXPECT_EQ(call("length", {{"rid", rid}}).value, QJsonValue(2));
}

TEST_F(StoreCalls, DefaultsApplyOnlyWhileNoFileExists) {
    const QJsonObject defaults{{"widgetEnabled", true}, {"theme", "system"}};
    fixture.write_file("kept.json", {{"theme", "dark"}});
    const int fresh = load("fresh.json", {{"defaults", defaults}});
    const int kept = load("kept.json", {{"defaults", defaults}});
    EXPECT_EQ(call("get", {{"rid", fresh}, {"key", "widgetEnabled"}}).value, QJsonValue(QJsonArray{true, true}));
    // The file holds one key and the defaults two. A length of 1 shows that the defaults were not
    // merged in, not even for widgetEnabled, which the file lacks.
    EXPECT_EQ(call("length", {{"rid", kept}}).value, QJsonValue(1));
}

TEST_F(StoreCalls, FilesAreWrittenWithATwoSpaceIndent) {
    const int rid = load("indent.json");
    // The two spaces inside the URL must come through unchanged, so the indent cannot be made by
    // replacing runs of spaces in the finished text.
    call("set", {{"rid", rid}, {"key", "config"}, {"value", QJsonObject{{"base_url", "http://a  b"}}}});
    call("save", {{"rid", rid}});
    QFile file(fixture.data_path("indent.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Indents grow by two for each level: config stands at 2 spaces and base_url at 4. The text
    // ends with a newline after the closing brace.
    EXPECT_EQ(file.readAll(), "{\n  \"config\": {\n    \"base_url\": \"http://a  b\"\n  }\n}\n");
}

TEST_F(StoreCalls, RefusesUnknownRids) {
    EXPECT_EQ(call("get", {{"rid", 99}, {"key", "x"}}).error, "no store with this rid");
    // Asking for a store that was not loaded answers null and does not open it.
    EXPECT_TRUE(call("get_store", {{"path", "never-loaded.json"}}).value.isNull());
}

/// The bytes of a file, or nothing when it cannot be read.
std::optional<QByteArray> bytes_of(const QString& path) {
    QFile file(path);
    // An unreadable file gives nullopt rather than empty bytes. The "empty" case below depends on
    // this: a missing copy would otherwise compare equal to its zero bytes.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

/// What a hand edit or a cut-short write can leave in a store file.
struct UnreadableCase {
    // Becomes part of the test's name through the generator below, so it must be unique within the
    // suite and hold only ASCII letters, digits and underscores.
    const char* name;
    QByteArray bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// Serves the parameterized test and also a plain TEST_F, which must not call GetParam() because it
// has no parameter.
class UnreadableStoreFile : public testing::TestWithParam<UnreadableCase> {
protected:
    InvokeResult call(const QString& command, const QJsonObject& args) { return fixture.invoke("plugin:store|" + command, args); }
    /// The files of the data directory whose names begin with `prefix`.
    QStringList files_beginning(const QString& prefix) const {
        // Hidden files are listed too, and an empty prefix matches every file, which the failure
        // message below uses to show the whole folder.
        return QDir(fixture.app->data_dir()).entryList({prefix + "*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Writes the bytes as given, since these contents are not valid store objects. The file is
    // closed when the function returns, so the load that follows sees all of them.
    void write_bytes(const QString& name, const QByteArray& bytes) {
        QFile file(fixture.data_path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    larkwheel_test::AppFixture fixture;
};

// The bytes move aside under a name that says why, whatever is written afterwards; the store starts
// from its defaults, and its first save makes a new file.
TEST_P(UnreadableStoreFile, IsKeptAsideAndTheStoreStartsFromItsDefaults) {
    // Must come before the load, so that the store's first read meets the broken contents.
    write_bytes("preferences.json", GetParam().bytes);
    const int rid = call("load", {{"path", "preferences.json"}, {"options", QJsonObject{{"defaults", QJsonObject{{"theme", "system"}}}}}}).value.toInt();
    // The default is the sole entry. Nothing is salvaged from the broken text, though the trailing
    // comma case has a legible "notify" in it.
    EXPECT_EQ(call("entries", {{"rid", rid}}).value, QJsonValue(QJsonArray{QJsonArray{"theme", "system"}}));
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "notify"}, {"value", "off"}}).ok);
    ASSERT_TRUE(call("save", {{"rid", rid}}).ok);
    // Exit gets its own chance to write, so the checks below also cover a second copy being set
    // aside or the new file being changed at that point.
    fixture.app->exit(0);

    EXPECT_EQ(fixture.read_file("preferences.json"), (QJsonObject{{"theme", "system"}, {"notify", "off"}}));
    const QStringList aside = files_beginning("preferences.json.unreadable-");
    ASSERT_EQ(aside.size(), 1) << qPrintable(files_beginning("").join(", "));
    // The pattern is anchored at both ends: eight digits, T, six digits, Z, and no counter behind
    // it.
    EXPECT_TRUE(QRegularExpression("^preferences\\.json\\.unreadable-\\d{8}T\\d{6}Z$").match(aside.first()).hasMatch()) << qPrintable(aside.first());
    EXPECT_EQ(bytes_of(fixture.data_path(aside.first())), GetParam().bytes);
}

// The cases break in different ways: bad syntax, text that ends early, no text at all, valid JSON
// whose top level is an array, and bytes that are not text. The last one is given its length of 4
// because its first byte is NUL, which would end a plain C string at once.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableStoreFile,
    testing::Values(UnreadableCase{"trailing_comma", R"({"color-mode": "dark", "notify": "on",})"},
                    UnreadableCase{"cut_short", R"({"config": {"base_url": "https://a.t)"},
                    UnreadableCase{"empty", ""},
                    UnreadableCase{"not_an_object", R"(["dark"])"},
                    UnreadableCase{"not_text", QByteArray("\x00\xff\xfe{", 4)}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

// A page that reloads a store whose file was spoilt meanwhile learns why, and saves nothing over it.
TEST_F(UnreadableStoreFile, AReloadThatFindsItSpoiltSaysSoAndKeepsTheBytes) {
    const int rid = call("load", {{"path", "settings.json"}, {"options", QJsonObject{{"autoSave", true}}}}).value.toInt();
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "widgetEnabled"}, {"value", true}}).ok);
    // Replaces what auto-save wrote with a text cut off inside "true", while the store still holds
    // the good value in memory.
    write_bytes("settings.json", "{\"widgetEnabled\": tru");
    const InvokeResult reloaded = call("reload", {{"rid", rid}});
    EXPECT_FALSE(reloaded.ok);
    // Just the start is compared; the rest carries the reason and the name of the copy.
    EXPECT_TRUE(reloaded.error.startsWith("cannot read settings.json: ")) << qPrintable(reloaded.error);
    // The rid stays usable after the failed reload, and auto-save is still on.
    ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}}).ok);
    // widgetEnabled is gone: the reload dropped the value held in memory, and the store began
    // again from its defaults, which are empty here.
    EXPECT_EQ(fixture.read_file("settings.json"), (QJsonObject{{"theme", "dark"}}));
    const QStringList aside = files_beginning("settings.json.unreadable-");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytes_of(fixture.data_path(aside.first())), "{\"widgetEnabled\": tru");
}

/// What a page's load of a store name answers.
enum class Named { Plain, Invalid, ShellsOwn };

struct NameCase {
    const char* name;
    QString path;
    // Selects both the expected error text and whether a file of this name may exist at the end.
    Named answer;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class StoreNames : public testing::TestWithParam<NameCase> {
protected:
    larkwheel_test::AppFixture fixture;
};

// A store is a plain file in the data directory: no path out of it, no control character (a NUL
// would cut "a\0b.json" to "a", so that two names share one file), and none of the shell's own
// files: the web profile beside the stores stays whatever a page asks.
TEST_P(StoreNames, APageOpensOnlyPlainNamesOfItsOwn) {
    // Sets up a web profile with known contents, so that the end of the test can show that no name
    // reached into it or replaced it.
    ASSERT_TRUE(QDir().mkpath(fixture.data_path("webview")));
    fixture.write_file("webview/Preferences", {{"kept", true}});
    InvokeResult got;
    // The order matters for plain names: load opens the store, then get_store finds it open. The
    // loop leaves the answer of get_store in got, and its value is the rid used below.
    for (const char* command : {"load", "get_store"}) {
        got = fixture.invoke(QStringLiteral("plugin:store|") + command, QJsonObject{{"path", GetParam().path}, {"options", QJsonObject{{"autoSave", true}}}});
        EXPECT_EQ(got.ok, GetParam().answer == Named::Plain) << command;
        if (GetParam().answer == Named::Invalid) EXPECT_EQ(got.error, "invalid store path " + GetParam().path);
        if (GetParam().answer == Named::ShellsOwn)
            EXPECT_EQ(got.error, "store path " + GetParam().path + " is one of the shell's own files; a page cannot open it");
    }
    if (GetParam().answer == Named::Plain) {
        // Auto-save was asked for in the load, so this set alone must create the file under
        // exactly the name given.
        ASSERT_TRUE(fixture.invoke("plugin:store|set", {{"rid", got.value}, {"key", "k"}, {"value", 1}}).ok);
        EXPECT_EQ(fixture.read_file(GetParam().path), (QJsonObject{{"k", 1}}));
    }
    // Stores are also written at exit, so the folder is listed only afterwards.
    fixture.app->exit(0);
    QStringList expected{"webview"};
    if (GetParam().answer == Named::Plain) expected << GetParam().path;
    expected.sort();
    // The listing has to match as a whole. A refused name leaves just "webview", and a plain one
    // adds its own file, so a file created under a shortened or altered name would fail the test
    // too.
    EXPECT_EQ(QDir(fixture.app->data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(fixture.read_file("webview/Preferences"), (QJsonObject{{"kept", true}}));
}

// Near misses sit side by side: "webview.json" is a page's to use while "webview" is not,
// "Auth.JSON" is refused like its lower-case form, and a copy kept aside is treated like the file
// it came from. Names with a NUL pass an explicit length, as in 8 for "a\0b.json", or the string
// would end early. Literals such as "a\x01" "b.json" are split because a hex escape would
// otherwise take the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Paths, StoreNames,
    testing::Values(NameCase{"plain", "settings.json", Named::Plain},
                    NameCase{"unicode", QString::fromUtf8("nastavení.json"), Named::Plain},
                    NameCase{"like_the_profile", "webview.json", Named::Plain},
                    NameCase{"a_copy_kept_aside", "settings.json.unreadable-20260101T000000Z", Named::Plain},
                    NameCase{"web_profile", "webview", Named::ShellsOwn},
                    NameCase{"web_cache", "webview-cache", Named::ShellsOwn},
                    NameCase{"sign_in", "auth.json", Named::ShellsOwn},
                    NameCase{"sign_in_in_capitals", "Auth.JSON", Named::ShellsOwn},
                    NameCase{"sign_in_kept_aside", "auth.json.unreadable-20260101T000000Z", Named::ShellsOwn},
                    NameCase{"sync", "sync.json", Named::ShellsOwn},
                    NameCase{"sync_edited", "sync.json.edited-20260101T000000Z", Named::ShellsOwn},
                    NameCase{"instance_socket", "instance.sock", Named::ShellsOwn},
                    NameCase{"instance_lock", "instance.lock", Named::ShellsOwn},
                    NameCase{"install_marker", "larkwheel-install", Named::ShellsOwn},
                    NameCase{"update_staging", ".larkwheel.update-a1B2c3", Named::ShellsOwn},
                    NameCase{"replaced_application", ".larkwheel.old", Named::ShellsOwn},
                    NameCase{"parent", "../escape.json", Named::Invalid},
                    NameCase{"sub_folder", "a/b.json", Named::Invalid},
                    NameCase{"into_the_profile", "webview/Preferences", Named::Invalid},
                    NameCase{"backslash", "a\\b.json", Named::Invalid},
                    NameCase{"empty", "", Named::Invalid},
                    NameCase{"dot", ".", Named::Invalid},
                    NameCase{"dot_dot", "..", Named::Invalid},
                    NameCase{"nul", QString::fromUtf8("a\0b.json", 8), Named::Invalid},
                    NameCase{"nul_at_the_end", QString::fromUtf8("a.json\0", 7), Named::Invalid},
                    NameCase{"start_of_heading", "a\x01" "b.json", Named::Invalid},
                    NameCase{"line_feed", "a\nb.json", Named::Invalid},
                    NameCase{"tab", "a\tb.json", Named::Invalid},
                    NameCase{"unit_separator", "a\x1f" "b.json", Named::Invalid},
                    NameCase{"delete", "a\x7f" "b.json", Named::Invalid},
                    NameCase{"c1_next_line", QString::fromUtf8("a\u0085b.json"), Named::Invalid},
                    NameCase{"c1_last", QString::fromUtf8("a\u009fb.json"), Named::Invalid},
                    // A lone surrogate is written as U+FFFD: "todo\ud800" and "todo\udc00" would share one file.
                    NameCase{"lone_high_surrogate", "todo" + QString(QChar(0xD800)), Named::Invalid},
                    NameCase{"lone_low_surrogate", "todo" + QString(QChar(0xDC00)), Named::Invalid},
                    NameCase{"reversed_surrogate_pair", "todo" + QString(QChar(0xDC00)) + QChar(0xD800), Named::Invalid},
                    NameCase{"surrogate_pair", QString::fromUtf8("todo\U0001F600.json"), Named::Plain}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
