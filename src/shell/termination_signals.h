// Turns SIGTERM, SIGINT and SIGHUP into an orderly exit on the main thread, so that a session logout or a
// kill still writes the store files and the web views' storage. A main thread that does not take a signal
// in time (stuck in a call that does not return) cannot quit in order: the signal then ends the process
// as it would by default. Before and after the watch, the signals keep their default action.
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace larkwheel::shell {

class TerminationSignals {
public:
    /// How long the main thread has to take a signal; an orderly quit may then take as long as it needs.
    static constexpr std::chrono::milliseconds kTakeWithin{10000};

    /// Calls `on_signal` on the main thread after each of the signals; the application must exist, and
    /// outlive this. One watch at a time.
    explicit TerminationSignals(std::function<void()> on_signal);
    /// The signals take their default action again.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void watch();
    /// Whether the main thread took every signal passed to it within kTakeWithin, or the watch ends.
    bool wait_until_taken(unsigned long passed);

    std::function<void()> on_signal_;
    std::unique_ptr<QObject> receiver_;  // the main thread's: what it has not run yet goes with it
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long taken_ = 0;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace larkwheel::shell
