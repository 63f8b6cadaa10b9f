/*
 * Sends command calls to a fresh AppFixture and compares the answer with what the call changed.
 * Bad arguments must be refused with an exact text and leave the tray image, the sync generation
 * and the secret store as they were, while good ones are judged by the new image size or
 * generation. A name the dispatcher does not know gives no answer at all, which the shell's App
 * then turns into an error. Tests that read the generation call timer_sync::init before they
 * dispatch anything.
 */
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "lib/commands.h"

using larkwheel::shell::Invocation;
using larkwheel_lib::dispatch_command;
using larkwheel_lib::timer_sync::current_generation;
using larkwheel_test::AppFixture;

namespace {

// The arguments are a variant, so a case can send raw bytes to a command that looks for named keys
// and check that this is refused with a text of its own.
struct RefusedCall {
    const char* name;
    QString command;
    std::variant<QJsonObject, QByteArray> args;
    QString error;
};
void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.name; }

class RefusedArguments : public testing::TestWithParam<RefusedCall> {};

TEST_P(RefusedArguments, FailWithTheTextAndDoNotRun) {
    AppFixture f;
    // Sync state and a tray are set up although nothing should happen, so that a command that ran
    // in spite of its arguments would have something to change.
    larkwheel_lib::timer_sync::init(*f.app);
    f.add_tray();
    const auto& c = GetParam();
    const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", c.command, c.args});
    // A refusal is still an answer. An empty optional would mean that the command's name was not
    // known, and the reads below need a value.
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, c.error);
    EXPECT_EQ(f.tray_image_size(), 0);  // no image was set
    // The generation is 0 after init and an accepted set_sync_config raises it to 1, so 0 shows
    // that no configuration got through.
    EXPECT_EQ(current_generation(*f.app), 0u);
    // The fake store logs reads and removals as well as writes, so an empty list means that a
    // refused set_auth_token did not touch the store.
    EXPECT_TRUE(f.secrets->calls.empty());
}

// A key that is absent and a key that is null fail with different texts: "missing required key"
// for the first, "invalid type: null" for the second. The offending value is quoted for strings,
// numbers and booleans, and a number is named by its form, so 5 is an integer and 1.5 a floating
// point.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedArguments,
    testing::Values(
        RefusedCall{"active_missing", "set_timer_active", QJsonObject{},
                    "command set_timer_active missing required key active"},
        RefusedCall{"active_as_string", "set_timer_active", QJsonObject{{"active", "true"}},
                    "invalid args `active` for command `set_timer_active`: invalid type: string \"true\", expected a boolean"},
        RefusedCall{"active_null", "set_timer_active", QJsonObject{{"active", QJsonValue::Null}},
                    "invalid args `active` for command `set_timer_active`: invalid type: null, expected a boolean"},
        RefusedCall{"active_bytes", "set_timer_active", QByteArray("\x01", 1),
                    "command set_timer_active expected a value for key active but the IPC call used a bytes payload"},
        RefusedCall{"interactive_missing", "set_widget_interactive", QJsonObject{},
                    "command set_widget_interactive missing required key interactive"},
        RefusedCall{"token_number", "set_sync_config", QJsonObject{{"baseUrl", "http://a"}, {"token", 5}},
                    "invalid args `token` for command `set_sync_config`: invalid type: integer `5`, expected a string"},
        // The first argument that fails is the one reported.
        RefusedCall{"both_wrong", "set_sync_config", QJsonObject{{"baseUrl", false}, {"token", 5}},
                    "invalid args `baseUrl` for command `set_sync_config`: invalid type: boolean `false`, expected a string"},
        RefusedCall{"sync_bytes", "set_sync_config", QByteArray("x"),
                    "command set_sync_config expected a value for key baseUrl but the IPC call used a bytes payload"},
        RefusedCall{"auth_token_object", "set_auth_token", QJsonObject{{"token", QJsonObject{}}},
                    "invalid args `token` for command `set_auth_token`: invalid type: map, expected a string"},
        RefusedCall{"auth_token_float", "set_auth_token", QJsonObject{{"token", 1.5}},
                    "invalid args `token` for command `set_auth_token`: invalid type: floating point `1.5`, expected a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Commands, UnknownNamesAreLeftToTheShell) {
    AppFixture f;
    // One letter short here and in capitals on the next call: a name has to match whole and in the
    // same case.
    EXPECT_FALSE(larkwheel_test::dispatch(*f.app, Invocation{"main", "set_timer_activ", QJsonObject{}}));
    EXPECT_FALSE(larkwheel_test::dispatch(*f.app, Invocation{"main", "SET_TIMER_ACTIVE", QJsonObject{{"active", true}}}));
}

TEST(Commands, ShellAnswersUnknownNamesNotFound) {
    AppFixture f;
    larkwheel::shell::InvokeResult got;
    larkwheel::shell::App app_with_dispatcher(larkwheel::config::Context{}, {}, dispatch_command, nullptr);
    // The result is read as soon as the call returns, so the shell has to answer an unknown name
    // before handle_invocation comes back, not later from the event loop.
    app_with_dispatcher.handle_invocation(Invocation{"main", "no_such_command", QJsonObject{}},
                                          [&](larkwheel::shell::InvokeResult r) { got = r; });
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, "Command no_such_command not found");
}

TEST(Commands, TimerActiveSwitchesTheImageEveryTime) {
    AppFixture f;
    f.add_tray();
    // Each state is sent twice in a row, since a repeated call must also succeed and leave the
    // right image: 512 for active, 32 for inactive.
    for (const auto& [active, size] : std::vector<std::pair<bool, int>>{{true, 512}, {true, 512}, {false, 32}, {false, 32}}) {
        const auto answer = larkwheel_test::dispatch(*f.app, Invocation{"main", "set_timer_active", QJsonObject{{"active", active}}});
        ASSERT_TRUE(answer && answer->ok);
        EXPECT_TRUE(answer->value.isNull());
        EXPECT_EQ(f.tray_image_size(), size);
    }
}

TEST(Commands, SyncConfigWithNullTokenReachesTheSyncServiceAsAbsent) {
    AppFixture f;
    larkwheel_lib::timer_sync::init(*f.app);
    // A complete configuration goes first and takes the generation from 0 to 1, so that the call
    // with the null token has something to replace.
    larkwheel_test::dispatch(*f.app, Invocation{"main", "set_sync_config", QJsonObject{{"baseUrl", "http://a"}, {"token", "t"}}});
    ASSERT_EQ(current_generation(*f.app), 1u);
    const auto answer = larkwheel_test::dispatch(
        *f.app, Invocation{"main", "set_sync_config", QJsonObject{{"baseUrl", "http://a"}, {"token", QJsonValue::Null}}});
    // Null is accepted for this token, whereas the number 5 is refused above and null is refused
    // for `active`.
    ASSERT_TRUE(answer && answer->ok);
    EXPECT_EQ(current_generation(*f.app), 2u);  // taken as no configuration: syncing stops
}

TEST(Commands, WidgetCommandsWithoutAWidgetWindowAnswerFalseAndNull) {
    AppFixture f;
    const auto over = larkwheel_test::dispatch(*f.app, Invocation{"widget", "is_cursor_over_widget", QJsonObject{}});
    ASSERT_TRUE(over && over->ok);
    // Without the window the question is still answered, with a plain false, so the calling page
    // gets a value and not an error.
    EXPECT_EQ(over->value, QJsonValue(false));
    const auto set = larkwheel_test::dispatch(*f.app, Invocation{"widget", "set_widget_interactive", QJsonObject{{"interactive", true}}});
    ASSERT_TRUE(set && set->ok);
    EXPECT_TRUE(set->value.isNull());
}

}  // namespace
