/*
 * Routes a page's call by its command name along one of two paths. The token and sync commands are
 * handled in dispatch_command, which passes `reply` on or queues it; the others go through
 * run_at_once, which returns its answer as a value. Arguments are decoded before anything is
 * changed, so a bad one leaves the state as it was.
 */
#include "commands.h"

#include "auth_token.h"
#include "command_args.h"
#include "macos/secret_jobs.h"
#include "macos/widget_panel.h"
#include "timer_image.h"
#include "../timer_sync/sync_config.h"

namespace larkwheel_lib {

using larkwheel::shell::App;
using larkwheel::shell::Invocation;
using larkwheel::shell::InvokeResult;
using larkwheel::shell::Reply;

namespace {

// An empty optional means that the name is not handled here. A bad argument is still an answer, a
// failure one, so dispatch_command returns true for it.
std::optional<InvokeResult> run_at_once(App& app, const Invocation& call) {
    const QString& name = call.command;
    ArgReader args(name, call);
    if (name == QLatin1String("set_timer_active")) {
        const bool active = args.required_bool(QStringLiteral("active"));
        // Without this check a missing "active" would be applied as false.
        if (args.failed()) return InvokeResult::failure(args.error());
        apply_timer_active(app, active);
        return InvokeResult::success();
    }
    if (name == QLatin1String("is_cursor_over_widget")) return InvokeResult::success(is_cursor_over_widget(app));
    if (name == QLatin1String("set_widget_interactive")) {
        const bool interactive = args.required_bool(QStringLiteral("interactive"));
        if (args.failed()) return InvokeResult::failure(args.error());
        macos::set_interactive(app, interactive);
        return InvokeResult::success();
    }
    return std::nullopt;
}

}  // namespace

bool dispatch_command(App& app, const Invocation& call, const Reply& reply) {
    // The token commands wait on the secret store, so they answer later.
    if (call.command == QLatin1String("get_auth_token")) {
        get_auth_token(app, reply);
        return true;
    }
    if (call.command == QLatin1String("set_auth_token")) {
        ArgReader args(call.command, call);
        // An absent or null token is no failure: it goes on as nullopt, which asks for the stored
        // item to be deleted.
        const auto token = args.text_or_absent(QStringLiteral("token"));
        if (args.failed()) reply(InvokeResult::failure(args.error()));
        else set_auth_token(app, token, reply);
        return true;
    }
    if (call.command == QLatin1String("set_sync_config")) {
        ArgReader args(call.command, call);
        const auto base_url = args.text_or_absent(QStringLiteral("baseUrl"));
        const auto token = args.text_or_absent(QStringLiteral("token"));
        // One check covers both keys. If baseUrl is a number, the read of token returns at once
        // and the text still names baseUrl.
        if (args.failed()) {
            reply(InvokeResult::failure(args.error()));
        } else {
            timer_sync::set_sync_config(app, base_url, token);
            // Answered once the secret store has taken the change (its jobs run in order).
            macos::queue_secret_job(app, QStringLiteral("answer set_sync_config"), [reply](macos::SecretStore&) -> macos::AfterSecretJob {
                // The job itself leaves the store alone; its place in the queue is what delays the
                // answer. `reply` is captured by value twice, since both functions run after
                // dispatch_command has returned.
                return [reply] { reply(InvokeResult::success()); };
            });
        }
        return true;
    }
    const std::optional<InvokeResult> answer = run_at_once(app, call);
    if (answer) reply(*answer);
    return answer.has_value();
}

}  // namespace larkwheel_lib
