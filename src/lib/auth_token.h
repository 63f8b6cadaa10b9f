// The page's sign-in token in the secret store, with the one-time move out of "auth.json" into a
// store that lasts across a restart.
#pragma once

#include <QString>

#include <optional>

#include "../shell/ipc.h"

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib {

/// Answers the token, or null when there is none or it cannot be read: what this process stored
/// or read last, else what the secret store holds (read off the main thread).
void get_auth_token(larkwheel::shell::App& app, const larkwheel::shell::Reply& reply);

/// Starts reading the token, so that the page's first ask, which comes once the page's code is up,
/// does not wait for the secret store.
void prefetch_auth_token(larkwheel::shell::App& app);

/// Writes a non-empty token, deletes the item otherwise; answers once the store has done it, or
/// a failure text. Later reads of this process answer the new token at once.
void set_auth_token(larkwheel::shell::App& app, const std::optional<QString>& token, const larkwheel::shell::Reply& reply);

}  // namespace larkwheel_lib
