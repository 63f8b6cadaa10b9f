#include "secret_jobs.h"

#include <QThreadPool>

#include <list>
#include <mutex>

#include "../../shell/app.h"

namespace larkwheel_lib::macos {
namespace {

/// One thread, so that the jobs run in the order they were queued, and the names of those not
/// done yet.
struct SecretJobThread {
    std::shared_ptr<QThreadPool> pool;
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::list<QString>> pending = std::make_shared<std::list<QString>>();
};

}  // namespace

void queue_secret_job(larkwheel::shell::App& app, const QString& what, std::function<AfterSecretJob(SecretStore&)> job) {
    auto thread = app.state<SecretJobThread>();
    if (!thread) {
        auto pool = std::make_shared<QThreadPool>();
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        app.manage(SecretJobThread{pool});
        thread = app.state<SecretJobThread>();
    }
    {
        std::lock_guard hold(*thread->lock);
        thread->pending->push_back(what);
    }
    thread->pool->start([&app, thread, job = std::move(job)] {
        AfterSecretJob after = job(secret_store(app));
        {
            std::lock_guard hold(*thread->lock);
            thread->pending->pop_front();  // one thread: the oldest is the one just done
        }
        if (after) app.run_on_main(std::move(after));
    });
}

QStringList finish_secret_jobs(larkwheel::shell::App& app, QDeadlineTimer deadline) {
    const auto thread = app.state<SecretJobThread>();
    if (!thread || thread->pool->waitForDone(int(deadline.remainingTime()))) return {};
    std::lock_guard hold(*thread->lock);
    return QStringList(thread->pending->begin(), thread->pending->end());
}

}  // namespace larkwheel_lib::macos
