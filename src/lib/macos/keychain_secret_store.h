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

    /// Whether a secret service answers (a read that finds the item or its absence).
    bool available();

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
