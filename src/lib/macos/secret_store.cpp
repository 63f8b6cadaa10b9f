#include "secret_store.h"

#include "../../shell/app.h"
#include "keychain_secret_store.h"

namespace larkwheel_lib::macos {

SecretRead InMemorySecretStore::read(const QString& account) {
    std::lock_guard lock(mutex_);
    const auto found = items_.find(account);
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

SecretStore& secret_store(larkwheel::shell::App& app) {
    static std::mutex deciding;  // the first callers may come from two threads
    std::lock_guard lock(deciding);
    if (auto slot = app.state<SecretStoreSlot>()) return *slot->store;
    std::shared_ptr<SecretStore> store;
    if (KeychainSecretStore::service_on_bus())
        store = std::make_shared<KeychainSecretStore>(app.context().package.identifier);
    else
        store = std::make_shared<InMemorySecretStore>();
    app.manage(SecretStoreSlot{store});
    return *app.state<SecretStoreSlot>()->store;
}

}  // namespace larkwheel_lib::macos
