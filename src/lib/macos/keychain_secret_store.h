// The secret store over QtKeychain (Secret Service here, the Keychain on macOS); never a
// plaintext fallback.
#pragma once

#include <QThread>

#include "secret_store.h"

namespace larkwheel_lib::macos {

/// Each call waits for the store's answer, however long a locked store takes to be unlocked;
/// BoundedSecretStore bounds the wait.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    ~KeychainSecretStore() override;

    /// Whether a Secret Service is on the session bus, running or started by the bus on demand.
    /// A slow or locked one counts: it is waited for, never replaced.
    static bool service_on_bus();

    SecretRead read(const QString& account) override;
    bool write(const QString& account, const QByteArray& data) override;
    bool remove(const QString& account) override;
    bool lasts_across_restart() const override { return true; }

private:
    QString service_;
    // Every job runs on this one thread, whose queue keeps them in call order; callers wait.
    QThread thread_;
    QObject* worker_ = nullptr;
};

}  // namespace larkwheel_lib::macos
