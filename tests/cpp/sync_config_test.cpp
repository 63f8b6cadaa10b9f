/*
 * Checks how a sync configuration reaches the generation counter, sync.json, the secret store and
 * the list of started tasks. Each case builds its own AppFixture and, after init, makes changes
 * through set_sync_config, configure or invalidate, or lets init itself resume what was stored. A
 * change is in force at once, but storing it finishes later, so the file and the store are read
 * only after settle_secret_jobs, or after wait_until where the store was held. Once settled, the
 * file carries the base URL and the store the token.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "fake_service.h"

using namespace larkwheel_lib::timer_sync;
using larkwheel_lib::macos::kSyncTokenAccount;
using larkwheel_lib::macos::SecretRead;
using larkwheel_test::AppFixture;

namespace {

using Sent = std::pair<std::optional<QString>, std::optional<QString>>;  // baseUrl, token

// One row: what is sent, and what must hold afterwards. An unset stored_base_url means that
// sync.json has no config entry, an unset stored_token that the store reports the item as missing.
// Rows set both or neither, and the test relies on that when it dereferences stored_token.
struct Transition {
    const char* name;
    std::optional<Sent> in_force;  // sent first, while off
    Sent sent;
    // Counts changes, not calls: switching on gives 1, a different token after that gives 2, and
    // sending the same configuration again stays at 1.
    std::uint64_t generation;
    std::optional<QString> stored_base_url;
    std::optional<QString> stored_token;
    // Tasks started in all, replaced ones included. Switching off raises the generation to 2 but
    // starts nothing, so this stays at 1.
    size_t tasks;
};
// googletest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const Transition& c, std::ostream* os) { *os << c.name; }

class SyncTransitions : public testing::TestWithParam<Transition> {};

TEST_P(SyncTransitions, ChangeGenerationStoreAndTasks) {
    const Transition& t = GetParam();
    AppFixture f;
    init(*f.app);
    // Nothing is settled between the two calls, so the second change may arrive while the first is
    // still being stored.
    if (t.in_force) set_sync_config(*f.app, t.in_force->first, t.in_force->second);
    set_sync_config(*f.app, t.sent.first, t.sent.second);
    f.settle_secret_jobs();

    EXPECT_EQ(current_generation(*f.app), t.generation);
    const QJsonObject file = f.read_file("sync.json");
    // The whole object is compared, so a token left in the file would fail the row as well.
    if (t.stored_base_url) EXPECT_EQ(file, (QJsonObject{{"config", QJsonObject{{"base_url", *t.stored_base_url}}}}));
    else EXPECT_FALSE(file.contains("config"));
    if (!t.in_force && !t.stored_base_url) EXPECT_FALSE(QFile::exists(f.data_path("sync.json")));  // untouched
    const SecretRead item = f.secrets->read(kSyncTokenAccount);
    if (t.stored_token) EXPECT_EQ(item.data, t.stored_token->toUtf8());
    else EXPECT_EQ(item.status, SecretRead::Status::Missing);
    // ASSERT, not EXPECT: it leaves the test before back() could be called on an empty list.
    ASSERT_EQ(f.tasks.size(), t.tasks);
    if (t.stored_base_url) {  // the last task started is the one in force
        EXPECT_EQ(f.tasks.back().generation, t.generation);
        EXPECT_EQ(f.tasks.back().config, (SyncConfig{*t.stored_base_url, *t.stored_token}));
    }
}

const Sent kOn{"https://a.test", "t"};

INSTANTIATE_TEST_SUITE_P(
    Config, SyncTransitions,
    testing::Values(
        Transition{"off_to_on_normalised", {}, {"https://a.test///", "t"}, 1, "https://a.test", "t", 1},
        Transition{"same_again_with_slash", kOn, {"https://a.test/", "t"}, 1, "https://a.test", "t", 1},
        Transition{"other_token", kOn, {"https://a.test", "u"}, 2, "https://a.test", "u", 2},
        Transition{"other_url", kOn, {"http://b.test:8080", "t"}, 2, "http://b.test:8080", "t", 2},
        Transition{"null_token_while_on", kOn, {"https://a.test", {}}, 2, {}, {}, 1},
        Transition{"missing_url_while_on", kOn, {{}, "t"}, 2, {}, {}, 1},
        Transition{"empty_token_while_on", kOn, {"https://a.test", ""}, 2, {}, {}, 1},
        Transition{"upper_case_scheme_while_on", kOn, {"HTTPS://a.test", "t"}, 2, {}, {}, 1},
        Transition{"null_token_while_off", {}, {"https://a.test", {}}, 0, {}, {}, 0},
        Transition{"leading_blank_while_off", {}, {" https://a.test", "t"}, 0, {}, {}, 0},
        Transition{"own_origin_while_off", {}, {"larkwheel://localhost", "t"}, 0, {}, {}, 0},
        Transition{"bare_scheme_kept_as_http_colon", {}, {"http://", "t"}, 1, "http:", "t", 1},
        Transition{"blank_token_accepted", {}, {"http://a.test", " "}, 1, "http://a.test", " ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncInit, MovesALegacyTokenOutOfTheFileAndResumes) {
    AppFixture f;
    f.write_file("sync.json", {{"config", QJsonObject{{"base_url", "https://a.test"}, {"token", "old"}}}, {"x", 1}});
    init(*f.app);
    f.settle_secret_jobs();
    // The key x stands for content that syncing does not own: the rewrite may take out the token
    // and nothing else.
    EXPECT_EQ(f.read_file("sync.json"), (QJsonObject{{"config", QJsonObject{{"base_url", "https://a.test"}}}, {"x", 1}}));
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).data, "old");
    ASSERT_EQ(f.tasks.size(), 1u);
    EXPECT_EQ(f.tasks[0].config, (SyncConfig{"https://a.test", "old"}));
    EXPECT_EQ(f.tasks[0].generation, 1u);
}

// A token goes out of the file only into a store that keeps it: one that refuses it, or lasts no
// longer than the process, leaves the file as it is, and the configuration is in force all the same.
TEST(SyncInit, ALegacyTokenStaysInTheFileUnlessALastingStoreTookIt) {
    // With false the store takes the token but does not outlast the process; with true it would
    // last but refuses the write. Either way the file has the only lasting copy.
    for (const bool lasting : {false, true}) {
        AppFixture f;
        f.secrets->lasting = lasting;
        f.secrets->refuse_writes = lasting;
        const QJsonObject stored{{"config", QJsonObject{{"base_url", "https://a.test"}, {"token", "old"}}}};
        f.write_file("sync.json", stored);
        init(*f.app);
        f.settle_secret_jobs();
        // Exiting before the file is read makes the check cover anything done to it on the way
        // out.
        f.app->exit(0);
        EXPECT_EQ(f.read_file("sync.json"), stored) << "lasting " << lasting;
        ASSERT_EQ(f.tasks.size(), 1u);
        EXPECT_EQ(f.tasks[0].config, (SyncConfig{"https://a.test", "old"}));
    }
}

TEST(SyncInit, ResumesFromTheSecretStore) {
    AppFixture f;
    f.write_file("sync.json", {{"config", QJsonObject{{"base_url", "https://a.test"}}}});
    // Has to be in the store before init, which looks there because the file has no token.
    f.secrets->write(kSyncTokenAccount, "tok");
    init(*f.app);
    f.settle_secret_jobs();
    ASSERT_EQ(f.tasks.size(), 1u);
    EXPECT_EQ(f.tasks[0].config, (SyncConfig{"https://a.test", "tok"}));
}

TEST(SyncInit, StaysOffWithoutAUsableStoredConfiguration) {
    // Three ways to be unusable: a scheme that is not accepted even with a token, a URL with no
    // token in the file or the store, and a config that is a string instead of an object.
    for (const QJsonObject& stored : {QJsonObject{{"config", QJsonObject{{"base_url", "ftp://a.test"}, {"token", "t"}}}},
                                      QJsonObject{{"config", QJsonObject{{"base_url", "https://a.test"}}}},  // no token
                                      QJsonObject{{"config", "https://a.test"}}}) {
        AppFixture f;
        f.write_file("sync.json", stored);
        init(*f.app);
        f.settle_secret_jobs();
        EXPECT_EQ(current_generation(*f.app), 0u);
        EXPECT_TRUE(f.tasks.empty());
        // For the string config, toObject() gives an empty object on both sides, so two undefined
        // values compare equal; the check has force for the first two inputs.
        EXPECT_EQ(f.read_file("sync.json").value("config").toObject().value("base_url"),
                  stored.value("config").toObject().value("base_url"));  // the file keeps the value
    }
}

TEST(SyncInit, KeepsAConfigurationAPageSentMeanwhile) {
    AppFixture f;
    // Registering the state by hand lets configure run ahead of init.
    f.app->manage(SyncState{});
    configure(*f.app, SyncConfig{"https://new.test", "new"});
    f.write_file("sync.json", {{"config", QJsonObject{{"base_url", "https://old.test"}, {"token", "old"}}}});
    init(*f.app);
    f.settle_secret_jobs();
    // Still 1: the stored configuration neither replaces the newer one nor counts as a change.
    EXPECT_EQ(current_generation(*f.app), 1u);
    ASSERT_EQ(f.tasks.size(), 1u);
    EXPECT_EQ(f.tasks[0].config.base_url, "https://new.test");
}

TEST(SyncInvalidate, OnlyTheCurrentGenerationTurnsSyncingOff) {
    AppFixture f;
    init(*f.app);
    configure(*f.app, SyncConfig{"https://a.test", "t"});
    configure(*f.app, SyncConfig{"https://a.test", "u"});
    // The second configure moved the generation to 2, so 1 is stale and the call must leave both
    // the counter and the stored token alone.
    invalidate(*f.app, 1);  // a task of the old token
    f.settle_secret_jobs();
    EXPECT_EQ(current_generation(*f.app), 2u);
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).data, "u");
    // This one matches, so syncing goes off, which is itself a change and gives 3.
    invalidate(*f.app, 2);
    f.settle_secret_jobs();
    EXPECT_EQ(current_generation(*f.app), 3u);
    EXPECT_FALSE(f.read_file("sync.json").contains("config"));
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).status, SecretRead::Status::Missing);
}

TEST(SyncPersist, FailedTokenWriteLeavesNothingALaterStartWouldResume) {
    AppFixture f;
    init(*f.app);
    configure(*f.app, SyncConfig{"https://a.test", "first"});
    f.settle_secret_jobs();
    // Set only after the first token has settled. The store then really holds "first", and finding
    // the item missing at the end proves that it was removed, not that it was never there.
    f.secrets->refuse_writes = true;
    configure(*f.app, SyncConfig{"https://b.test", "second"});
    f.settle_secret_jobs();
    EXPECT_EQ(current_generation(*f.app), 2u);  // in force for this run all the same
    // Keeping either half would let a later start pair the new URL with the old token.
    EXPECT_FALSE(f.read_file("sync.json").contains("config"));
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).status, SecretRead::Status::Missing);
}

TEST(SyncSecretStore, ASlowStoreHoldsUpNeitherTheMainThreadNorTheNewTask) {
    AppFixture f;
    init(*f.app);
    f.add_tray();
    // Held after init, so that what waits is the storing of the new configuration.
    f.secrets->hold();
    std::optional<larkwheel::shell::InvokeResult> answer;
    // The return value says only that the command was taken. Its result comes through the
    // callback, and the optional tells "not answered yet" from an answer.
    ASSERT_TRUE(larkwheel_lib::dispatch_command(
        *f.app, larkwheel::shell::Invocation{"main", "set_sync_config", QJsonObject{{"baseUrl", "https://a.test"}, {"token", "t"}}},
        [&answer](larkwheel::shell::InvokeResult r) { answer = r; }));
    ASSERT_EQ(f.tasks.size(), 1u);  // in force at once
    // A second command that takes effect while the store is held shows that the main thread is not
    // waiting for it.
    ASSERT_TRUE(larkwheel_test::dispatch(*f.app, {"main", "set_timer_active", QJsonObject{{"active", true}}}));
    EXPECT_EQ(f.tray_image_size(), 512);
    EXPECT_FALSE(answer);  // answered once stored
    // The URL goes into the file only after the token is stored, so the file never names a
    // configuration whose token is still on its way.
    EXPECT_FALSE(f.read_file("sync.json").contains("config"));

    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).data, "t");
    EXPECT_EQ(f.read_file("sync.json"), (QJsonObject{{"config", QJsonObject{{"base_url", "https://a.test"}}}}));
}

TEST(SyncSecretStore, StartUpResumesOnceASlowStoreAnswers) {
    AppFixture f;
    f.write_file("sync.json", {{"config", QJsonObject{{"base_url", "https://a.test"}}}});
    f.secrets->write(kSyncTokenAccount, "tok");
    // Held once the token is in place, so that it is the start-up read that has to wait.
    f.secrets->hold();
    init(*f.app);  // returns while the store holds
    EXPECT_TRUE(f.tasks.empty());
    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return !f.tasks.empty(); }));
    EXPECT_EQ(f.tasks[0].config, (SyncConfig{"https://a.test", "tok"}));
}

TEST(SyncSecretStore, ChangesReachTheStoreInTheOrderTheyWereMade) {
    AppFixture f;
    init(*f.app);
    f.secrets->hold();
    configure(*f.app, SyncConfig{"https://a.test", "t"});
    configure(*f.app, std::nullopt);
    configure(*f.app, SyncConfig{"https://b.test", "u"});
    f.secrets->release();
    f.settle_secret_jobs();
    // Three changes make three calls, none merged or dropped. If the remove ran last, the token
    // "u" would be lost while its configuration is in force.
    EXPECT_EQ(f.secrets->calls, (std::vector<QString>{"write sync-token", "remove sync-token", "write sync-token"}));
    EXPECT_EQ(f.secrets->read(kSyncTokenAccount).data, "u");
    EXPECT_EQ(f.read_file("sync.json"), (QJsonObject{{"config", QJsonObject{{"base_url", "https://b.test"}}}}));
}

}  // namespace
