#include "sync_config.h"

#include <QJsonObject>

#include <cstdio>

#include "../lib/macos/secret_jobs.h"
#include "../shell/app.h"
#include "../shell/own_files.h"
#include "../shell/services/store_service.h"
#include "sync_task.h"

namespace larkwheel_lib::timer_sync {

using larkwheel::shell::App;
using larkwheel::shell::StoreFile;

namespace {

void log_unstored(const std::optional<QString>& failed) {
    if (failed) std::fprintf(stderr, "the sync configuration was not stored: %s\n", qPrintable(*failed));
}

/// Store failures leave the configuration in force as it is (the file keeps its last whole value).
void change_or_log(StoreFile& file, const std::optional<QString>& refused) {
    if (refused) return log_unstored(refused);
    file.save(StoreFile::OnFailure::Keep, log_unstored);
}

const QString kConfigKey = QStringLiteral("config");

StoreFile* sync_file(App& app) { return larkwheel::shell::open_store_file(app, larkwheel::shell::kSyncStore); }

SyncState& state(App& app) {
    auto found = app.state<SyncState>();
    Q_ASSERT(found);  // registered by init before any command can arrive
    return *found;
}

void launch(App& app, const SyncConfig& config, std::uint64_t generation) {
    auto launcher = app.state<SyncTaskLauncher>();
    if (launcher && launcher->launch) launcher->launch(app, config, generation);
    else run(app, config, generation);
}

/// Whether a configuration put in force is written where it is kept: not one read back from there.
enum class Keep { Write, AsItIs };

/// `configure`; with `only_at` set, applies only while the generation still has that value.
void apply(App& app, const std::optional<SyncConfig>& candidate, std::optional<std::uint64_t> only_at, Keep keep = Keep::Write) {
    const std::optional<SyncConfig> accepted = accept_candidate(candidate);
    SyncState& s = state(app);
    std::uint64_t generation;
    {
        std::lock_guard lock(s.lock);
        if (only_at && s.generation != *only_at) return;
        if (s.config == accepted) return;
        s.config = accepted;
        generation = ++s.generation;
        if (keep == Keep::Write) persist(app, accepted);
    }
    if (accepted) launch(app, *accepted, generation);
}

}  // namespace

std::optional<SyncConfig> accept_candidate(const std::optional<SyncConfig>& candidate) {
    if (!candidate || candidate->token.isEmpty()) return std::nullopt;
    const QString& url = candidate->base_url;
    if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://"))) return std::nullopt;
    SyncConfig accepted = *candidate;
    while (accepted.base_url.endsWith('/')) accepted.base_url.chop(1);
    return accepted;
}

void set_sync_config(App& app, const std::optional<QString>& base_url, const std::optional<QString>& token) {
    if (base_url && token) configure(app, SyncConfig{*base_url, *token});
    else configure(app, std::nullopt);
}

void configure(App& app, const std::optional<SyncConfig>& candidate) { apply(app, candidate, std::nullopt); }

void invalidate(App& app, std::uint64_t generation) {
    SyncState& s = state(app);
    std::lock_guard lock(s.lock);
    if (s.generation != generation) return;
    s.config.reset();
    ++s.generation;
    persist(app, std::nullopt);
}

std::uint64_t current_generation(App& app) {
    SyncState& s = state(app);
    std::lock_guard lock(s.lock);
    return s.generation;
}

void persist(App& app, const std::optional<SyncConfig>& config) {
    // The store's calls wait off the main thread; the file follows each on the main thread, in the
    // order they were made. The base URL is stored only beside a token that was stored with it: a
    // failed token write must not leave a base URL that a later start would pair with an older token.
    macos::queue_secret_job(app, config ? QStringLiteral("write the sync token") : QStringLiteral("delete the sync token"),
                            [&app, config](macos::SecretStore& secrets) -> macos::AfterSecretJob {
        if (config && secrets.write(macos::kSyncTokenAccount, config->token.toUtf8())) {
            return [&app, base_url = config->base_url] {
                if (StoreFile* file = sync_file(app)) change_or_log(*file, file->set(kConfigKey, QJsonObject{{"base_url", base_url}}));
            };
        }
        secrets.remove(macos::kSyncTokenAccount);
        return [&app] {
            if (StoreFile* file = sync_file(app); file && file->has(kConfigKey)) change_or_log(*file, file->remove(kConfigKey));
        };
    });
}

void init(App& app) {
    if (!app.state<SyncState>()) app.manage(SyncState{});
    StoreFile* file = sync_file(app);
    if (!file) return;
    const QJsonValue stored = file->get(kConfigKey);
    const QJsonValue base_url = stored.toObject().value("base_url");
    if (!stored.isObject() || !base_url.isString()) return;

    // Resumed once the store answers; a configuration a page sent meanwhile is newer than this one.
    // Either way it is where it is kept already, and is not written again.
    const QJsonValue legacy = stored.toObject().value("token");
    if (legacy.isString()) {
        const QString token = legacy.toString();
        macos::queue_secret_job(app, QStringLiteral("move the sync token into the secret store"), [&app, base_url, token](macos::SecretStore& secrets) -> macos::AfterSecretJob {
            // Only into a store that outlives the process; else the file keeps it.
            const bool moved = secrets.lasts_across_restart() && secrets.write(macos::kSyncTokenAccount, token.toUtf8());
            return [&app, base_url, token, moved] {
                // Only the plaintext token goes; a configuration written since stays.
                StoreFile* file = sync_file(app);
                if (QJsonObject config = file ? file->get(kConfigKey).toObject() : QJsonObject(); moved && config.contains("token")) {
                    config.remove("token");
                    change_or_log(*file, file->set(kConfigKey, config));
                }
                apply(app, SyncConfig{base_url.toString(), token}, 0, Keep::AsItIs);
            };
        });
        return;
    }
    macos::queue_secret_job(app, QStringLiteral("read the sync token"), [&app, base_url](macos::SecretStore& secrets) -> macos::AfterSecretJob {
        const macos::SecretRead item = secrets.read(macos::kSyncTokenAccount);
        if (item.status != macos::SecretRead::Status::Found) return {};
        return [&app, base_url, token = QString::fromUtf8(item.data)] { apply(app, SyncConfig{base_url.toString(), token}, 0, Keep::AsItIs); };
    });
}

}  // namespace larkwheel_lib::timer_sync
