// A restart: the new process is started as this one ends, and waits until it has ended before it
// touches the web profile, the stores or the debugging port that this one still holds.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace larkwheel::shell {

/// Starts `executable` with `arguments` in a session of its own, telling it to wait for this process.
bool start_replacement(const QString& executable, const QStringList& arguments);

/// In a process started by `start_replacement`: waits until the process it replaces has ended,
/// for at most `limit`. Elsewhere returns at once.
void wait_for_replaced_process(std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace larkwheel::shell
