// The sync configuration in force, its generation, and its copy kept across runs.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib::timer_sync {

struct SyncConfig {
    QString base_url;
    QString token;
    friend bool operator==(const SyncConfig&, const SyncConfig&) = default;
};

struct SyncState {
    SyncState() = default;
    SyncState(SyncState&& other) noexcept : config(std::move(other.config)), generation(other.generation) {}

    std::mutex lock;
    std::optional<SyncConfig> config;
    std::uint64_t generation = 0;
};

/// Starts the task of a configuration just put in force; `run` unless a test replaces it.
struct SyncTaskLauncher {
    std::function<void(larkwheel::shell::App&, SyncConfig, std::uint64_t)> launch;
};

/// The candidate as it would be put in force: refused (nothing) unless the base URL begins with
/// "http://" or "https://" exactly and the token is not empty; trailing "/" removed after that test.
std::optional<SyncConfig> accept_candidate(const std::optional<SyncConfig>& candidate);

/// The body of the command: a configuration when both values are present, else none.
void set_sync_config(larkwheel::shell::App& app, const std::optional<QString>& base_url,
                     const std::optional<QString>& token);
void configure(larkwheel::shell::App& app, const std::optional<SyncConfig>& candidate);
void invalidate(larkwheel::shell::App& app, std::uint64_t generation);
std::uint64_t current_generation(larkwheel::shell::App& app);
void persist(larkwheel::shell::App& app, const std::optional<SyncConfig>& config);
void init(larkwheel::shell::App& app);

}  // namespace larkwheel_lib::timer_sync
