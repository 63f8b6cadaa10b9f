/*
 * Bounds blocking calls by running them on a detached worker thread while the caller waits on a
 * condition variable. call() queues a closure, serve() runs it, and the closure writes its outcome
 * back under the mutex. When the limit passes first, the call counts as overdue and later ones are
 * refused until it ends. The worker and the closures share ownership of Shared.
 */
#include "bounded_secret_store.h"

#include <deque>
#include <thread>

namespace larkwheel_lib::macos {

/// Lives as long as the worker thread, which may outlive the store while a call hangs.
struct BoundedSecretStore::Shared {
    std::shared_ptr<SecretStore> inner;
    std::mutex mutex;
    // The worker waits on this for calls and callers wait on it for outcomes, hence notify_all:
    // waking one thread could wake the wrong one.
    std::condition_variable changed;
    std::deque<std::function<void()>> calls;
    /// Calls whose callers stopped waiting and that have not ended yet.
    int overdue = 0;
    bool stopping = false;
};

namespace {

// One thread, so that the calls reach the store in the order they were made.
void serve(const std::shared_ptr<BoundedSecretStore::Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stopping || !shared->calls.empty(); });
        // An empty queue here means stopping. Calls still queued at that point are run first.
        if (shared->calls.empty()) return;
        std::function<void()> next = std::move(shared->calls.front());
        shared->calls.pop_front();
        // The mutex is free during the call, because the closure locks it at its end and a waiting
        // caller needs it to wake up at its limit.
        lock.unlock();
        next();
        lock.lock();
    }
}

}  // namespace

bool BoundedSecretStore::wait_on_the_clock(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                                           std::chrono::milliseconds limit, const std::function<bool()>& done) {
    return changed.wait_for(lock, limit, done);
}

BoundedSecretStore::BoundedSecretStore(std::shared_ptr<SecretStore> inner, std::chrono::milliseconds limit, Wait wait)
    : shared_(std::make_shared<Shared>()), limit_(limit), wait_(std::move(wait)) {
    shared_->inner = std::move(inner);
    std::thread([shared = shared_] { serve(shared); }).detach();
}

BoundedSecretStore::~BoundedSecretStore() {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
}

template <typename Result, typename Work>
Result BoundedSecretStore::call(Work work, Result refused) {
    struct Outcome {
        Result value{};
        bool done = false;
        bool abandoned = false;
    };
    // Shared with the closure, which may write the outcome after a caller that gave up has
    // returned.
    auto outcome = std::make_shared<Outcome>();
    std::unique_lock lock(shared_->mutex);
    // A call the store still hangs on: this one would only queue behind it.
    if (shared_->overdue > 0) return refused;
    shared_->calls.push_back([shared = shared_, outcome, work] {
        Result value = work(*shared->inner);
        std::lock_guard done(shared->mutex);
        outcome->value = std::move(value);
        outcome->done = true;
        // Only abandoned calls were counted. If A times out, overdue becomes 1 and B is refused at
        // once; when A ends it is 0 again and C is queued.
        if (outcome->abandoned) --shared->overdue;
        shared->changed.notify_all();
    });
    shared_->changed.notify_all();
    if (wait_(shared_->changed, lock, limit_, [&] { return outcome->done; })) return outcome->value;
    // The mutex is held from the last look at `done` to here, so the closure cannot end in between
    // and miss the flag. Giving up does not cancel the call: a write answered with false may still
    // reach the store.
    outcome->abandoned = true;
    ++shared_->overdue;
    return refused;
}

SecretStore& BoundedSecretStore::inner() const { return *shared_->inner; }

SecretRead BoundedSecretStore::read(const QString& account) {
    // The account is captured by value, since the closure can outlive the caller's reference.
    return call([account](SecretStore& store) { return store.read(account); }, SecretRead{SecretRead::Status::Failed, {}});
}

bool BoundedSecretStore::write(const QString& account, const QByteArray& data) {
    return call([account, data](SecretStore& store) { return store.write(account, data); }, false);
}

bool BoundedSecretStore::remove(const QString& account) {
    return call([account](SecretStore& store) { return store.remove(account); }, false);
}

}  // namespace larkwheel_lib::macos
