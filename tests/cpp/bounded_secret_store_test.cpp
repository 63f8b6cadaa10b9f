// The bounded wait on the secret store: a store that hangs holds up one call, not every call after it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "fake_secret_store.h"
#include "fake_service.h"
#include "lib/macos/bounded_secret_store.h"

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

TEST(BoundedSecretStore, WhileAStoreHangsOnACallPastItsWaitTheCallsAfterItFailWithoutReachingIt) {
    auto fake = std::make_shared<FakeSecretStore>();
    BoundedSecretStore store(fake, 300ms);
    fake->hold();  // a locked store whose prompt nobody answers
    EXPECT_EQ(store.read("auth-token").status, SecretRead::Status::Failed);
    EXPECT_FALSE(store.write("refused-write", "t0ken"));
    EXPECT_FALSE(store.remove("refused-remove"));
    EXPECT_EQ(store.read("refused-read").status, SecretRead::Status::Failed);

    // Unlocked at last: the call it hung on ends, and the store answers again.
    fake->release();
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return store.write("after", "later"); }, 10000));
    EXPECT_EQ(fake->calls.front(), "read auth-token");
    for (const QString& call : fake->calls) EXPECT_FALSE(call.contains("refused")) << qPrintable(call);
    EXPECT_EQ(store.read("after").data, "later");
}

}  // namespace
