// The thread that writes the stores: one, so that writes land in the order they were asked, and off
// the windows' thread, so that a slow disk never holds them up.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace larkwheel::shell {

class StoreWriter {
public:
    /// What to do on the main thread once a job is done.
    using After = std::function<void()>;
    using Job = std::function<After()>;

    StoreWriter();
    /// Waits for the jobs queued; what they answer is dropped.
    ~StoreWriter();

    /// Runs `job` on the writer's thread after every job queued before it, then what it answers on
    /// the thread that made this writer. Call from that thread.
    void queue(Job job);
    /// Waits until every queued job is done, and runs what they answered.
    void finish();

private:
    std::unique_ptr<QObject> receiver_;
    std::unique_ptr<QThreadPool> pool_;  // last, so that it stops before the receiver goes
};

}  // namespace larkwheel::shell
