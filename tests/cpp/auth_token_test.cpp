/*
 * Runs the get_auth_token and set_auth_token commands against a fake secret store and an auth.json
 * in a temporary directory. The first tests follow the token one call at a time, including its
 * move from the old file into the store. The later ones hold the store, start several commands,
 * release it and wait for the answers, which shows how overlapping calls are ordered. The fake's
 * flags and its list of calls let a test choose how the store behaves and see what reached it.
 */
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "fake_service.h"
#include "lib/auth_token.h"
#include "lib/commands.h"

using larkwheel::shell::Invocation;
using larkwheel_test::AppFixture;

namespace {

// Waits for the answer by running the event loop, so each call ends before the next begins. A
// command that is unhandled or gets no answer in time returns null, just like a missing token; the
// expectation here is what tells them apart.
QJsonValue call(AppFixture& f, const QString& command, const QJsonObject& args = {}) {
    const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", command, args});
    EXPECT_TRUE(answer && answer->ok) << qPrintable(answer ? answer->error : "unhandled");
    return answer ? answer->value : QJsonValue();
}

TEST(AuthToken, SetGetAndDelete) {
    AppFixture f;
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
    call(f, "set_auth_token", {{"token", "abc"}});
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("abc"));
    call(f, "set_auth_token", {{"token", ""}});  // empty deletes
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
    call(f, "set_auth_token", {});  // a missing item is no error
}

TEST(AuthToken, LegacyTokenMovesOutOfTheFileOnce) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}, {"other", 1}});
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    EXPECT_EQ(f.secrets->read(larkwheel_lib::macos::kAuthTokenAccount).data, "old");
    // read_file finishes pending writes first, so this sees the file after the move. Only the
    // token is taken out; the other key has to survive.
    EXPECT_EQ(f.read_file("auth.json"), (QJsonObject{{"other", 1}}));
    // A sign-out after the move: the old token never comes back.
    call(f, "set_auth_token", {{"token", QJsonValue::Null}});
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
}

// An in-memory store (no secret service) is gone at the next start: the file keeps the token, and
// it stands for the item for as long as the user stays signed in.
TEST(AuthToken, ALegacyTokenStaysInTheFileWhereTheStoreDoesNotLastAcrossARestart) {
    AppFixture f;
    f.secrets->lasting = false;
    f.write_file("auth.json", {{"token", "old"}});
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    // A second read shows that answering from the file did not use the token up.
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    f.app->exit(0);
    EXPECT_EQ(f.read_file("auth.json"), (QJsonObject{{"token", "old"}}));
    // Nothing was copied into the store either, so the file remains the one place that holds the
    // token.
    EXPECT_EQ(f.secrets->read(larkwheel_lib::macos::kAuthTokenAccount).status, larkwheel_lib::macos::SecretRead::Status::Missing);
    call(f, "set_auth_token", {{"token", QJsonValue::Null}});  // a sign-out takes it out all the same
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
    EXPECT_EQ(f.read_file("auth.json"), QJsonObject{});
}

TEST(AuthToken, RefusedMoveStandsInAndIsRetried) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}});
    f.secrets->refuse_writes = true;
    // The move fails at the write, so the token is answered from the file and has to stay there,
    // or it would be lost.
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    EXPECT_EQ(f.read_file("auth.json"), (QJsonObject{{"token", "old"}}));
    f.secrets->refuse_writes = false;
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    // The empty file proves that the second read tried the move again instead of settling for the
    // earlier answer.
    EXPECT_EQ(f.read_file("auth.json"), QJsonObject{});
}

TEST(AuthToken, SignOutRemovesALegacyTokenTheMoveCouldNotTake) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}});
    f.secrets->refuse_writes = true;
    // Leaves the token in the file, because the move is refused.
    call(f, "get_auth_token");
    const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", "set_auth_token", QJsonObject{{"token", QJsonValue::Null}}});
    ASSERT_TRUE(answer && answer->ok);  // deleting works while writes are refused
    f.secrets->refuse_writes = false;
    // Writes work again here, so a token left in the file would be answered and moved into the
    // store, undoing the sign-out.
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
    EXPECT_FALSE(f.read_file("auth.json").contains("token"));
}

/// Starts a command whose answer may come later; `answer` holds it once it came.
void start(AppFixture& f, const QString& command, const QJsonObject& args, std::optional<larkwheel::shell::InvokeResult>& answer) {
    // Returns without running the event loop, so several commands can be under way at once. The
    // callback keeps a reference to the caller's variable, which must outlive the command. A
    // failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(larkwheel_lib::dispatch_command(*f.app, Invocation{"main", command, args},
                                                [&answer](larkwheel::shell::InvokeResult r) { answer = r; }));
}

TEST(AuthToken, SlowStoreIsWaitedForWithoutHoldingUpOtherCommands) {
    AppFixture f;
    f.add_tray();
    f.secrets->hold();
    std::optional<larkwheel::shell::InvokeResult> read;
    start(f, "get_auth_token", {}, read);
    // Meanwhile the main thread goes on answering.
    call(f, "set_timer_active", {{"active", true}});
    EXPECT_EQ(f.tray_image_size(), 512);
    // The read is still waiting on the held store although a later command has run from start to
    // end.
    EXPECT_FALSE(read);
    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return read.has_value(); }));
    EXPECT_TRUE(read->ok && read->value.isNull());
}

TEST(AuthToken, SignOutAfterASlowStartRemovesTheStoredItem) {
    AppFixture f;
    // Written straight to the fake, so the application has not yet seen this item and has to ask
    // the store for it.
    f.secrets->write(larkwheel_lib::macos::kAuthTokenAccount, "from-an-earlier-run");
    f.secrets->hold();
    std::optional<larkwheel::shell::InvokeResult> read, signed_out;
    start(f, "get_auth_token", {}, read);
    start(f, "set_auth_token", {{"token", QJsonValue::Null}}, signed_out);
    EXPECT_TRUE(call(f, "get_auth_token").isNull());  // answered from what was set last
    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return read && signed_out; }));
    EXPECT_TRUE(signed_out->ok);
    EXPECT_EQ(f.secrets->read(larkwheel_lib::macos::kAuthTokenAccount).status,
              larkwheel_lib::macos::SecretRead::Status::Missing);
    // The read that began before the sign-out may still have found the old item; its late result
    // must not become the current token again.
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
}

TEST(AuthToken, ASignInDuringTheLegacyMoveIsWhatTheWaitingReadAnswers) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}});
    f.secrets->hold();
    std::optional<larkwheel::shell::InvokeResult> read, signed_in;
    start(f, "get_auth_token", {}, read);
    start(f, "set_auth_token", {{"token", "new"}}, signed_in);
    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return read && signed_in; }));
    // The read was asked before the sign-in, yet it must not answer "old", a token that has been
    // replaced by the time the page gets it.
    EXPECT_EQ(read->value, QJsonValue("new"));
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("new"));
    // The move writes "old" to the same item, so that write must not land after the one from the
    // sign-in.
    EXPECT_EQ(f.secrets->read(larkwheel_lib::macos::kAuthTokenAccount).data, "new");
}

TEST(AuthToken, AReadStartedAtLaunchAnswersThePageWithoutASecondRead) {
    AppFixture f;
    f.secrets->write(larkwheel_lib::macos::kAuthTokenAccount, "from-an-earlier-run");
    // Clears the record of the setup write, so that the final check counts only what the
    // application asked.
    f.secrets->calls.clear();
    f.secrets->hold();
    larkwheel_lib::prefetch_auth_token(*f.app);
    std::optional<larkwheel::shell::InvokeResult> main_page, widget_page;
    start(f, "get_auth_token", {}, main_page);
    start(f, "get_auth_token", {}, widget_page);
    // Both pages wait on the read begun by prefetch_auth_token, which is held.
    EXPECT_FALSE(main_page || widget_page);
    f.secrets->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return main_page && widget_page; }));
    EXPECT_EQ(main_page->value, QJsonValue("from-an-earlier-run"));
    EXPECT_EQ(widget_page->value, QJsonValue("from-an-earlier-run"));
    // One read serves the launch and both pages; a second entry would mean that a page had started
    // its own.
    EXPECT_EQ(f.secrets->calls, (std::vector<QString>{"read auth-token"}));
}

TEST(AuthToken, ReadsAfterASetAnswerItWithoutAskingTheStore) {
    AppFixture f;
    call(f, "set_auth_token", {{"token", "abc"}});
    f.secrets->hold();  // a read of the store would never answer now
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("abc"));
    f.secrets->release();
    // The single write shows that neither the set nor the get after it read the store.
    EXPECT_EQ(f.secrets->calls, (std::vector<QString>{"write auth-token"}));
}

TEST(AuthToken, RefusedWriteFailsTheCall) {
    AppFixture f;
    f.secrets->refuse_writes = true;
    // Uses dispatch directly, because the call helper would report the expected refusal as a test
    // failure.
    const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", "set_auth_token", QJsonObject{{"token", "abc"}}});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_FALSE(answer->error.isEmpty());
}

}  // namespace
