/*
 * Queues reads against the fixture's secret store and checks what finish_secret_jobs reports,
 * first with the store answering, then held, then released.
 */
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "lib/macos/secret_jobs.h"

using larkwheel_lib::macos::AfterSecretJob;
using larkwheel_lib::macos::finish_secret_jobs;
using larkwheel_lib::macos::queue_secret_job;
using larkwheel_lib::macos::SecretStore;
using larkwheel_test::AppFixture;

namespace {

// Queues a job that reads one item and drops the result; `what` is the name under which an
// unfinished job is reported.
void queue_read(AppFixture& f, const QString& what) {
    queue_secret_job(*f.app, what, [](SecretStore& store) {
        store.read(QStringLiteral("auth-token"));
        return AfterSecretJob{};
    });
}

// A quit waits only so long for a store that does not answer, and says which jobs it left undone.
TEST(SecretJobs, FinishingByADeadlineNamesTheJobsLeftUndone) {
    AppFixture f{false};
    queue_read(f, QStringLiteral("done before the store hangs"));
    ASSERT_TRUE(finish_secret_jobs(*f.app, QDeadlineTimer(5000)).isEmpty());

    f.secrets->hold();
    queue_read(f, QStringLiteral("read the sign-in token"));
    queue_read(f, QStringLiteral("read the sync token"));
    // Both names are expected, in queue order: the job stuck in the store and the one waiting
    // behind it.
    EXPECT_EQ(finish_secret_jobs(*f.app, QDeadlineTimer(100)),
              QStringList({QStringLiteral("read the sign-in token"), QStringLiteral("read the sync token")}));

    f.secrets->release();
    // Jobs left undone at a deadline stay queued and finish once the store answers.
    EXPECT_TRUE(finish_secret_jobs(*f.app, QDeadlineTimer(5000)).isEmpty());
}

}  // namespace
