// The page's sign-in token in the secret store, with the one-time move out of "auth.json".
#pragma once

#include <QString>

#include <optional>

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib {

/// The token, or nothing when there is none or it cannot be read.
std::optional<QString> get_auth_token(larkwheel::shell::App& app);

/// Writes a non-empty token, deletes the item otherwise; answers a failure text.
std::optional<QString> set_auth_token(larkwheel::shell::App& app, const std::optional<QString>& token);

}  // namespace larkwheel_lib
