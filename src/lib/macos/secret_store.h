// Secrets of the application (sign-in and sync tokens), kept by the system's secret service.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib::macos {

struct SecretRead {
    enum class Status { Found, Missing, Failed };
    Status status = Status::Missing;
    QByteArray data;
};

/// One item per account under the application's service name. Calls are synchronous and are
/// carried out in the order they are made.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretRead read(const QString& account) = 0;
    virtual bool write(const QString& account, const QByteArray& data) = 0;
    /// A missing item is no error.
    virtual bool remove(const QString& account) = 0;
    /// Whether what it holds is still there after a restart: only such a store may take a token
    /// out of a file.
    virtual bool lasts_across_restart() const = 0;
};

/// Kept only for the life of the process: used where no Secret Service exists, so that a token
/// never lands in a plaintext file.
class InMemorySecretStore : public SecretStore {
public:
    SecretRead read(const QString& account) override;
    bool write(const QString& account, const QByteArray& data) override;
    bool remove(const QString& account) override;
    bool lasts_across_restart() const override { return false; }

private:
    std::mutex mutex_;
    std::map<QString, QByteArray> items_;
};

/// The application's secret store, in its shared state.
struct SecretStoreSlot {
    std::shared_ptr<SecretStore> store;
};

/// The store registered in the application's shared state, decided once per process: the
/// system's Secret Service when one is on the session bus, else an in-memory store. Any thread;
/// its calls may wait long, so the main thread goes through queue_secret_job.
SecretStore& secret_store(larkwheel::shell::App& app);

/// How long a call to the system's store is waited for: long enough for the user to unlock a locked store.
inline constexpr std::chrono::milliseconds kSecretStoreWait = std::chrono::minutes(2);

/// Accounts of the two items.
inline const QString kAuthTokenAccount = QStringLiteral("auth-token");
inline const QString kSyncTokenAccount = QStringLiteral("sync-token");

}  // namespace larkwheel_lib::macos
