// Secret-store calls off the main thread: a slow or locked store never holds up the pages.
#pragma once

#include <QDeadlineTimer>
#include <QStringList>

#include <functional>

#include "secret_store.h"

namespace larkwheel_lib::macos {

/// What to do on the main thread once a job is done.
using AfterSecretJob = std::function<void()>;

/// Runs `job` with the application's secret store on a thread of its own, after every job queued
/// before it, and then what it answers on the main thread. `what` names the job in the log of a
/// quit that could not wait for it. Call from the main thread.
void queue_secret_job(larkwheel::shell::App& app, const QString& what, std::function<AfterSecretJob(SecretStore&)> job);

/// Waits until every queued job has run or the deadline passes (their follow-ups are dropped): a
/// sign-out just made must reach the store before the process ends. Answers what did not finish,
/// oldest first; while that is not empty, a job may still be using the application.
QStringList finish_secret_jobs(larkwheel::shell::App& app, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

}  // namespace larkwheel_lib::macos
