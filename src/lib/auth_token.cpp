#include "auth_token.h"

#include "../shell/app.h"
#include "../shell/services/store_service.h"
#include "macos/secret_store.h"

namespace larkwheel_lib {

using larkwheel::shell::App;
using larkwheel::shell::StoreFile;

namespace {

const QString kAuthFile = QStringLiteral("auth.json");
const QString kLegacyKey = QStringLiteral("token");

/// Whether the move out of "auth.json" is behind us in this process.
struct LegacyTokenMove {
    bool done = false;
};

StoreFile* auth_file(App& app) { return larkwheel::shell::open_store_file(app, kAuthFile); }

/// Moves a token left in "auth.json" by an earlier version into the secret store. Answers the
/// file's token when the store refused it, to stand for the item in this command.
std::optional<QString> move_legacy_token(App& app) {
    if (!app.state<LegacyTokenMove>()) app.manage(LegacyTokenMove{});
    auto move = app.state<LegacyTokenMove>();
    if (move->done) return std::nullopt;
    StoreFile* file = auth_file(app);
    const QString legacy = file ? file->get(kLegacyKey).toString() : QString();
    if (legacy.isEmpty()) {
        move->done = true;
        return std::nullopt;
    }
    if (!macos::secret_store(app).write(macos::kAuthTokenAccount, legacy.toUtf8())) return legacy;
    file->remove(kLegacyKey);
    file->save();
    move->done = true;
    return std::nullopt;
}

}  // namespace

std::optional<QString> get_auth_token(App& app) {
    if (auto standing = move_legacy_token(app)) return standing;
    const macos::SecretRead item = macos::secret_store(app).read(macos::kAuthTokenAccount);
    if (item.status != macos::SecretRead::Status::Found) return std::nullopt;
    return QString::fromUtf8(item.data);
}

std::optional<QString> set_auth_token(App& app, const std::optional<QString>& token) {
    move_legacy_token(app);
    macos::SecretStore& store = macos::secret_store(app);
    const bool stored = token && !token->isEmpty() ? store.write(macos::kAuthTokenAccount, token->toUtf8())
                                                   : store.remove(macos::kAuthTokenAccount);
    // A token the move could not take must not come back later over this change (a sign-out).
    if (StoreFile* file = auth_file(app); file && file->remove(kLegacyKey)) file->save();
    if (auto move = app.state<LegacyTokenMove>()) move->done = true;
    if (!stored) return QStringLiteral("the secret store refused the sign-in token");
    return std::nullopt;
}

}  // namespace larkwheel_lib
