// Secret-store calls off the main thread: a slow or locked store never holds up the pages.
#pragma once

#include <functional>

#include "secret_store.h"

namespace larkwheel_lib::macos {

/// What to do on the main thread once a job is done.
using AfterSecretJob = std::function<void()>;

/// Runs `job` with the application's secret store on a thread of its own, after every job queued
/// before it, and then what it answers on the main thread. Call from the main thread.
void queue_secret_job(larkwheel::shell::App& app, std::function<AfterSecretJob(SecretStore&)> job);

/// Waits until every queued job has run (their follow-ups are dropped): a sign-out just made must
/// reach the store before the process ends, and no job may outlive the application.
void finish_secret_jobs(larkwheel::shell::App& app);

}  // namespace larkwheel_lib::macos
