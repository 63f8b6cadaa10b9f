/*
 * Picks the application's secret store on first use and registers it in the shared state, wrapped
 * in a BoundedSecretStore. Later calls find the slot and return the same store, so a service that
 * appears on the bus afterwards does not change the choice. The in-memory store here is a map
 * under a mutex, and test builds can put a delay in front of either kind.
 */
#include "secret_store.h"

#include <QThread>

#include "../../shell/app.h"
#include "bounded_secret_store.h"
#include "keychain_secret_store.h"

namespace larkwheel_lib::macos {

SecretRead InMemorySecretStore::read(const QString& account) {
    std::lock_guard lock(mutex_);
    const auto found = items_.find(account);
    // Missing means that there is no entry; an account stored with empty data is still Found.
    if (found == items_.end()) return {SecretRead::Status::Missing, {}};
    return {SecretRead::Status::Found, found->second};
}

bool InMemorySecretStore::write(const QString& account, const QByteArray& data) {
    std::lock_guard lock(mutex_);
    items_[account] = data;
    return true;
}

bool InMemorySecretStore::remove(const QString& account) {
    std::lock_guard lock(mutex_);
    items_.erase(account);
    return true;
}

#ifdef LARKWHEEL_TEST_SEAMS
namespace {

/// A secret service that takes this long to answer each call, as one that is starting does.
class SlowSecretStore : public SecretStore {
public:
    SlowSecretStore(std::shared_ptr<SecretStore> inner, int delay_ms) : inner_(std::move(inner)), delay_ms_(delay_ms) {}
    SecretRead read(const QString& account) override {
        // Sleeps on the calling thread, which is the bounded store's worker when reached through
        // secret_store(). The delay therefore counts against the limit: 300 ms with a wait of 100
        // ms makes the caller give up.
        QThread::msleep(delay_ms_);
        return inner_->read(account);
    }
    bool write(const QString& account, const QByteArray& data) override {
        QThread::msleep(delay_ms_);
        return inner_->write(account, data);
    }
    bool remove(const QString& account) override {
        QThread::msleep(delay_ms_);
        return inner_->remove(account);
    }
    bool lasts_across_restart() const override { return inner_->lasts_across_restart(); }

private:
    std::shared_ptr<SecretStore> inner_;
    int delay_ms_;
};

}  // namespace
#endif

SecretStore& secret_store(larkwheel::shell::App& app) {
    static std::mutex deciding;  // the first callers may come from two threads
    // Looking for the slot and registering it must be one step. Otherwise two threads could each
    // build a store, and a token kept in one in-memory store would be missing from the other.
    std::lock_guard lock(deciding);
    if (auto slot = app.state<SecretStoreSlot>()) return *slot->store;
    std::shared_ptr<SecretStore> store;
    if (KeychainSecretStore::service_on_bus())
        store = std::make_shared<KeychainSecretStore>(app.context().package.identifier);
    else
        store = std::make_shared<InMemorySecretStore>();
    std::chrono::milliseconds wait = kSecretStoreWait;
#ifdef LARKWHEEL_TEST_SEAMS
    // An unset, zero or non-numeric variable reads as 0, which leaves the delay out and, below,
    // the normal wait in place.
    if (const int delay = qEnvironmentVariableIntValue("LARKWHEEL_TEST_SECRET_STORE_DELAY_MS"))
        store = std::make_shared<SlowSecretStore>(store, delay);
    if (const int test_wait = qEnvironmentVariableIntValue("LARKWHEEL_TEST_SECRET_STORE_WAIT_MS")) wait = std::chrono::milliseconds(test_wait);
#endif
    // The bounding wrapper goes on last, so its limit covers the test delay as well as the store's
    // own time.
    app.manage(SecretStoreSlot{std::make_shared<BoundedSecretStore>(std::move(store), wait)});
    return *app.state<SecretStoreSlot>()->store;
}

}  // namespace larkwheel_lib::macos
