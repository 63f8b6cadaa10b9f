// The secret store of the tests: in memory, and able to act like a store that refuses or is slow.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "lib/macos/secret_store.h"

namespace larkwheel_test {

/// A secret store that can be told to refuse writes, to hold every call (a slow or locked store)
/// until released, or to last no longer than the process, and keeps every call in order.
class FakeSecretStore : public larkwheel_lib::macos::InMemorySecretStore {
public:
    bool refuse_writes = false;
    bool lasting = true;
    std::vector<QString> calls;

    void hold() {
        std::lock_guard lock(gate_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(gate_);
            held_ = false;
        }
        opened_.notify_all();
    }

    larkwheel_lib::macos::SecretRead read(const QString& account) override {
        pass("read " + account);
        return InMemorySecretStore::read(account);
    }
    bool write(const QString& account, const QByteArray& data) override {
        pass("write " + account);
        return !refuse_writes && InMemorySecretStore::write(account, data);
    }
    bool remove(const QString& account) override {
        pass("remove " + account);
        return InMemorySecretStore::remove(account);
    }
    bool lasts_across_restart() const override { return lasting; }

private:
    void pass(const QString& call) {
        std::unique_lock lock(gate_);
        opened_.wait(lock, [this] { return !held_; });
        calls.push_back(call);
    }

    std::mutex gate_;
    std::condition_variable opened_;
    bool held_ = false;
};

}  // namespace larkwheel_test
