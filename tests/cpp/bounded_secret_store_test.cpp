// The bounded wait on the secret store: a store that hangs holds up one call, not every call after it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "fake_secret_store.h"
#include "fake_service.h"
#include "lib/macos/bounded_secret_store.h"
#include "shell/app.h"

#include <QTemporaryDir>

using larkwheel_lib::macos::BoundedSecretStore;
using larkwheel_lib::macos::SecretRead;
using larkwheel_test::FakeSecretStore;
using namespace std::chrono_literals;

namespace {

TEST(BoundedSecretStore, AnswersWhatTheStoreAnswersInTheOrderOfTheCalls) {
    auto fake = std::make_shared<FakeSecretStore>();
    fake->refuse_writes = false;
    BoundedSecretStore store(fake, 10s);
    EXPECT_EQ(store.read("auth-token").status, SecretRead::Status::Missing);
    EXPECT_TRUE(store.write("auth-token", "t0ken"));
    const SecretRead read = store.read("auth-token");
    EXPECT_EQ(read.status, SecretRead::Status::Found);
    EXPECT_EQ(read.data, "t0ken");
    EXPECT_TRUE(store.remove("auth-token"));
    EXPECT_EQ(fake->calls, (std::vector<QString>{"read auth-token", "write auth-token", "read auth-token", "remove auth-token"}));
}

/// A wait that notes the limit it is given and, while `give_up` holds, ends at once as the clock
/// would at the limit; otherwise it waits for the call's end.
struct NotedWait {
    std::shared_ptr<std::vector<std::chrono::milliseconds>> limits = std::make_shared<std::vector<std::chrono::milliseconds>>();
    std::shared_ptr<bool> give_up = std::make_shared<bool>(true);
    BoundedSecretStore::Wait wait() const {
        return [limits = limits, give_up = give_up](std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                                                    std::chrono::milliseconds limit, const std::function<bool()>& done) {
            limits->push_back(limit);
            return *give_up ? done() : changed.wait_for(lock, 10s, done);
        };
    }
};

TEST(BoundedSecretStore, WhileAStoreHangsOnACallPastItsWaitTheCallsAfterItFailWithoutReachingIt) {
    auto fake = std::make_shared<FakeSecretStore>();
    NotedWait noted;
    BoundedSecretStore store(fake, 300ms, noted.wait());
    fake->hold();  // a locked store whose prompt nobody answers
    EXPECT_EQ(store.read("auth-token").status, SecretRead::Status::Failed);
    EXPECT_FALSE(store.write("refused-write", "t0ken"));
    EXPECT_FALSE(store.remove("refused-remove"));
    EXPECT_EQ(store.read("refused-read").status, SecretRead::Status::Failed);
    // The one call that reached the store was waited for exactly its limit; the others not at all.
    EXPECT_EQ(*noted.limits, std::vector<std::chrono::milliseconds>{300ms});
    *noted.give_up = false;

    // Unlocked at last: the call it hung on ends, and the store answers again.
    fake->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return store.write("after", "later"); }, 10000));
    EXPECT_EQ(fake->calls.front(), "read auth-token");
    for (const QString& call : fake->calls) EXPECT_FALSE(call.contains("refused")) << qPrintable(call);
    EXPECT_EQ(store.read("after").data, "later");
}

}  // namespace

namespace {

// The process's store waits two minutes for a locked store to be unlocked, and no longer.
TEST(BoundedSecretStore, TheProcessStoreWaitsTwoMinutesForEachCall) {
    QTemporaryDir empty;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + empty.path() + "/no-bus").toUtf8());
    larkwheel::config::Context context;
    context.package.identifier = "app.larkwheel.test";
    larkwheel::shell::App app(std::move(context), {}, nullptr, nullptr);
    auto* bounded = dynamic_cast<BoundedSecretStore*>(&larkwheel_lib::macos::secret_store(app));
    ASSERT_NE(bounded, nullptr);
    EXPECT_EQ(bounded->limit(), std::chrono::milliseconds(std::chrono::minutes(2)));
}

}  // namespace
