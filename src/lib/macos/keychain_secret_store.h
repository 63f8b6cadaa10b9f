// The secret store over QtKeychain (Secret Service here, the Keychain on macOS); never a
// plaintext fallback.
#pragma once

#include <QThread>

#include <chrono>

#include "secret_store.h"

namespace larkwheel_lib::macos {

class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~KeychainSecretStore() override;

    /// Whether a secret service answers within `wait` (a read that finds an item or its absence).
    bool available(std::chrono::milliseconds wait = std::chrono::seconds(3));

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
