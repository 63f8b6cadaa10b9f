// A secret store whose calls wait a bounded time, and only one of them: a locked store whose prompt
// nobody answers holds up the first call, and the calls after it fail at once until it ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "secret_store.h"

namespace larkwheel_lib::macos {

class BoundedSecretStore : public SecretStore {
public:
    /// How a caller waits for its call's end: until `done` holds or `limit` has passed; whether it
    /// is done. Tests pass one that looks at the limit instead of waiting it out.
    using Wait = std::function<bool(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                                    std::chrono::milliseconds limit, const std::function<bool()>& done)>;

    BoundedSecretStore(std::shared_ptr<SecretStore> inner, std::chrono::milliseconds limit, Wait wait = wait_on_the_clock);
    /// Returns at once: a call still under way ends on its own.
    ~BoundedSecretStore() override;

    SecretRead read(const QString& account) override;
    bool write(const QString& account, const QByteArray& data) override;
    bool remove(const QString& account) override;
    bool lasts_across_restart() const override { return inner().lasts_across_restart(); }

    /// The store whose calls this one bounds.
    SecretStore& inner() const;
    /// How long one call is waited for.
    std::chrono::milliseconds limit() const { return limit_; }

    static bool wait_on_the_clock(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                                  std::chrono::milliseconds limit, const std::function<bool()>& done);

    struct Shared;

private:
    template <typename Result, typename Work>
    Result call(Work work, Result refused);

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds limit_;
    Wait wait_;
};

}  // namespace larkwheel_lib::macos
