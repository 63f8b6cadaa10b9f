#include <gtest/gtest.h>

#include "app_fixture.h"
#include "lib/commands.h"

using larkwheel::shell::Invocation;
using larkwheel_lib::dispatch_command;
using larkwheel_test::AppFixture;

namespace {

QJsonValue call(AppFixture& f, const QString& command, const QJsonObject& args = {}) {
    const auto answer = dispatch_command(*f.app, Invocation{"main", command, args});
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
    EXPECT_EQ(f.read_file("auth.json"), (QJsonObject{{"other", 1}}));
    // A sign-out after the move: the old token never comes back.
    call(f, "set_auth_token", {{"token", QJsonValue::Null}});
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
}

TEST(AuthToken, RefusedMoveStandsInAndIsRetried) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}});
    f.secrets->refuse_writes = true;
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    EXPECT_EQ(f.read_file("auth.json"), (QJsonObject{{"token", "old"}}));
    f.secrets->refuse_writes = false;
    EXPECT_EQ(call(f, "get_auth_token"), QJsonValue("old"));
    EXPECT_EQ(f.read_file("auth.json"), QJsonObject{});
}

TEST(AuthToken, SignOutRemovesALegacyTokenTheMoveCouldNotTake) {
    AppFixture f;
    f.write_file("auth.json", {{"token", "old"}});
    f.secrets->refuse_writes = true;
    call(f, "get_auth_token");
    const auto answer = dispatch_command(*f.app, Invocation{"main", "set_auth_token", QJsonObject{{"token", QJsonValue::Null}}});
    ASSERT_TRUE(answer && answer->ok);  // deleting works while writes are refused
    f.secrets->refuse_writes = false;
    EXPECT_TRUE(call(f, "get_auth_token").isNull());
    EXPECT_FALSE(f.read_file("auth.json").contains("token"));
}

TEST(AuthToken, RefusedWriteFailsTheCall) {
    AppFixture f;
    f.secrets->refuse_writes = true;
    const auto answer = dispatch_command(*f.app, Invocation{"main", "set_auth_token", QJsonObject{{"token", "abc"}}});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_FALSE(answer->error.isEmpty());
}

}  // namespace
