#include "secret_jobs.h"

#include <QThreadPool>

#include "../../shell/app.h"

namespace larkwheel_lib::macos {
namespace {

/// One thread, so that the jobs run in the order they were queued.
struct SecretJobThread {
    std::shared_ptr<QThreadPool> pool;
};

}  // namespace

void queue_secret_job(larkwheel::shell::App& app, std::function<AfterSecretJob(SecretStore&)> job) {
    auto thread = app.state<SecretJobThread>();
    if (!thread) {
        auto pool = std::make_shared<QThreadPool>();
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        app.manage(SecretJobThread{pool});
        thread = app.state<SecretJobThread>();
    }
    thread->pool->start([&app, job = std::move(job)] {
        AfterSecretJob after = job(secret_store(app));
        if (after) app.run_on_main(std::move(after));
    });
}

void finish_secret_jobs(larkwheel::shell::App& app) {
    if (auto thread = app.state<SecretJobThread>()) thread->pool->waitForDone();
}

}  // namespace larkwheel_lib::macos
