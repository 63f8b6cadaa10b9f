// The secret store over QtKeychain (Secret Service here, the Keychain on macOS); never a
// plaintext fallback.
#pragma once

#include <QThread>

#include <chrono>

#include "secret_store.h"

namespace larkwheel_lib::macos {

class KeychainSecretStore : public SecretStore {
public:
    /// `timeout` bounds each call: long enough for the user to unlock a locked store.
    explicit KeychainSecretStore(QString service, std::chrono::milliseconds timeout = std::chrono::minutes(2));
    ~KeychainSecretStore() override;

    /// Whether a Secret Service is on the session bus, running or started by the bus on demand.
    /// A slow or locked one counts: it is waited for, never replaced.
    static bool service_on_bus();

    SecretRead read(const QString& account) override;
    bool write(const QString& account, const QByteArray& data) override;
    bool remove(const QString& account) override;

private:
    QString service_;
    std::chrono::milliseconds timeout_;
    // Every job runs on this one thread, whose queue keeps them in call order; callers wait.
    QThread thread_;
    QObject* worker_ = nullptr;
};

}  // namespace larkwheel_lib::macos
