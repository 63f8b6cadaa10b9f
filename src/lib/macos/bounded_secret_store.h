// A secret store whose calls wait a bounded time, and only one of them: a locked store whose prompt
// nobody answers holds up the first call, and the calls after it fail at once until it ends.
#pragma once

#include <chrono>
#include <memory>

#include "secret_store.h"

namespace larkwheel_lib::macos {

class BoundedSecretStore : public SecretStore {
public:
    BoundedSecretStore(std::shared_ptr<SecretStore> inner, std::chrono::milliseconds limit);
    /// Returns at once: a call still under way ends on its own.
    ~BoundedSecretStore() override;

    SecretRead read(const QString& account) override;
    bool write(const QString& account, const QByteArray& data) override;
    bool remove(const QString& account) override;

    /// The store whose calls this one bounds.
    SecretStore& inner() const;

    struct Shared;

private:
    template <typename Result, typename Work>
    Result call(Work work, Result refused);

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds limit_;
};

}  // namespace larkwheel_lib::macos
