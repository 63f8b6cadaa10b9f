#include "auth_token.h"

#include <utility>
#include <vector>

#include "../shell/app.h"
#include "../shell/own_files.h"
#include "../shell/services/store_service.h"
#include "macos/secret_jobs.h"

namespace larkwheel_lib {

using larkwheel::shell::App;
using larkwheel::shell::InvokeResult;
using larkwheel::shell::Reply;
using larkwheel::shell::StoreFile;
using macos::SecretRead;
using macos::SecretStore;

namespace {

const QString kLegacyKey = QStringLiteral("token");

/// The token as this process knows it; main thread only.
struct AuthTokenState {
    bool legacy_move_done = false;  // the move out of "auth.json" is behind us
    /// What was stored or read last; nothing while it is not known yet.
    std::optional<std::optional<QString>> known;
    /// Who waits for the read under way; a read is under way while this is not empty.
    std::vector<Reply> waiting;
};

AuthTokenState& token_state(App& app) {
    if (!app.state<AuthTokenState>()) app.manage(AuthTokenState{});
    return *app.state<AuthTokenState>();
}

StoreFile* auth_file(App& app) { return larkwheel::shell::open_store_file(app, larkwheel::shell::kAuthStore); }

QJsonValue as_answer(const std::optional<QString>& token) { return token ? QJsonValue(*token) : QJsonValue::Null; }

/// The token an earlier version left in "auth.json", while the move is not done.
QString legacy_token(App& app) {
    AuthTokenState& state = token_state(app);
    if (state.legacy_move_done) return {};
    StoreFile* file = auth_file(app);
    const QString legacy = file ? file->get(kLegacyKey).toString() : QString();
    if (legacy.isEmpty()) state.legacy_move_done = true;
    return legacy;
}

/// Removes the token an earlier version left in "auth.json"; `done` hears why not when the file kept
/// it. Answers in the order asked: after the file's writes asked before.
void forget_legacy_token(App& app, const StoreFile::Done& done) {
    StoreFile* file = auth_file(app);
    if (!file) return done(std::nullopt);
    if (!file->has(kLegacyKey)) {
        token_state(app).legacy_move_done = true;
        return file->after_writes([done] { done(std::nullopt); });
    }
    if (const auto refused = file->remove(kLegacyKey)) return done(refused);
    // A file that could not be written keeps the token, in the store as on disk.
    file->save(StoreFile::OnFailure::Undo, [&app, done](const std::optional<QString>& failed) {
        if (!failed) token_state(app).legacy_move_done = true;
        done(failed);
    });
}

void answer_waiting(App& app, const QJsonValue& token) {
    const std::vector<Reply> waiting = std::exchange(token_state(app).waiting, {});
    for (const Reply& reply : waiting) reply(InvokeResult::success(token));
}

}  // namespace

void get_auth_token(App& app, const Reply& reply) {
    AuthTokenState& state = token_state(app);
    if (state.known) return reply(InvokeResult::success(as_answer(*state.known)));
    state.waiting.push_back(reply);
    if (state.waiting.size() > 1) return;
    const QString legacy = legacy_token(app);
    const QString what = legacy.isEmpty() ? QStringLiteral("read the sign-in token") : QStringLiteral("move the sign-in token into the secret store");
    macos::queue_secret_job(app, what, [&app, legacy](SecretStore& store) -> macos::AfterSecretJob {
        if (!legacy.isEmpty()) {
            // Only a store that outlives the process takes it: out of the file into memory, the
            // next start would find the user signed out and the token gone.
            const bool lasting = store.lasts_across_restart();
            const bool moved = lasting && store.write(macos::kAuthTokenAccount, legacy.toUtf8());
            return [&app, legacy, lasting, moved] {
                AuthTokenState& state = token_state(app);
                // A refused move lets the file's token stand for the item; the next command retries.
                // A file that cannot be rewritten keeps it, and the move is made again later.
                if (moved && !state.legacy_move_done) forget_legacy_token(app, [](const std::optional<QString>&) {});
                // Without a lasting store the file's token is the token, until a sign-in or sign-out.
                if ((moved || !lasting) && !state.known) state.known = legacy;
                // A token set while the move was under way is newer.
                answer_waiting(app, state.known ? as_answer(*state.known) : QJsonValue(legacy));
            };
        }
        const SecretRead item = store.read(macos::kAuthTokenAccount);
        return [&app, item] {
            AuthTokenState& state = token_state(app);
            if (item.status == SecretRead::Status::Failed) return answer_waiting(app, QJsonValue::Null);
            // A token set while this read was under way is newer.
            if (!state.known)
                state.known = item.status == SecretRead::Status::Found ? std::optional(QString::fromUtf8(item.data)) : std::nullopt;
            answer_waiting(app, as_answer(*state.known));
        };
    });
}

void prefetch_auth_token(App& app) {
    get_auth_token(app, [](const InvokeResult&) {});
}

void set_auth_token(App& app, const std::optional<QString>& token, const Reply& reply) {
    const bool keep = token && !token->isEmpty();
    const std::optional<QString> set = keep ? token : std::nullopt;
    const std::optional<std::optional<QString>> before = std::exchange(token_state(app).known, set);
    // A token the move could not take must not come back later over this change (a sign-out).
    forget_legacy_token(app, [&app, keep, token, set, before, reply](const std::optional<QString>& failed) {
        if (failed) {
            if (token_state(app).known == set) token_state(app).known = before;
            return reply(InvokeResult::failure(*failed));
        }
        macos::queue_secret_job(app, keep ? QStringLiteral("write the sign-in token") : QStringLiteral("delete the sign-in token"),
                                [keep, token, reply](SecretStore& store) -> macos::AfterSecretJob {
            const bool stored = keep ? store.write(macos::kAuthTokenAccount, token->toUtf8()) : store.remove(macos::kAuthTokenAccount);
            return [stored, reply] {
                if (stored) return reply(InvokeResult::success());
                reply(InvokeResult::failure(QStringLiteral("the secret store refused the sign-in token")));
            };
        });
    });
}

}  // namespace larkwheel_lib
