// The single-instance guard in one process: launches hand over to an instance, each confirmed only once the
// instance's main thread has taken it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "shell/app.h"
#include "shell/services/single_instance.h"

namespace larkwheel::shell {
void PrintTo(Launch launch, std::ostream* out) {
    static const char* const names[] = {"Instance", "HandedOver", "Unconfirmed", "TooLarge", "NotAnswering", "Unguarded"};
    *out << names[int(launch)];
}
}  // namespace larkwheel::shell

using larkwheel::shell::App;
using larkwheel::shell::Launch;
using larkwheel::shell::SingleInstance;

namespace {

constexpr auto kIdentifier = "app.larkwheel.guard-test";

/// The guard's folder inside a runtime folder of the test's own.
class SingleInstanceGuard : public testing::Test {
protected:
    SingleInstanceGuard() : runtime_before_(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()); }
    ~SingleInstanceGuard() override { qputenv("XDG_RUNTIME_DIR", runtime_before_); }

    struct Received {
        QStringList args;
        QString cwd;
        int confirmed_before;  // how many launches had been confirmed when the application took this one
        bool operator==(const Received&) const = default;
        friend void PrintTo(const Received& r, std::ostream* out) {
            *out << qPrintable(r.args.join(' ')) << " from " << qPrintable(r.cwd) << " after " << r.confirmed_before << " confirmed";
        }
    };
    /// A guard that records what its application receives.
    std::unique_ptr<SingleInstance> recording_guard() {
        return std::make_unique<SingleInstance>([this](App&, const QStringList& args, const QString& cwd) {
            received.push_back({args, cwd, confirmed.load()});
        });
    }
    static Launch launch(const QStringList& args, const QString& cwd) {
        return SingleInstance([](App&, const QStringList&, const QString&) {}).claim(kIdentifier, args, cwd);
    }

    std::atomic<int> confirmed{0};
    std::vector<Received> received;

private:
    QTemporaryDir runtime_;
    QByteArray runtime_before_;
};

// Launches one after another from another thread while the instance builds its application: each waits
// until the application has taken its hand-over, and they arrive in order.
TEST_F(SingleInstanceGuard, ConfirmsEachLaunchOnlyOnceTheMainThreadTookIt) {
    auto guard = recording_guard();
    ASSERT_EQ(guard->claim(kIdentifier, {"larkwheel"}, "/first"), Launch::Instance);
    const std::vector<std::pair<QStringList, QString>> launches{
        {{"larkwheel", "--one"}, "/second"}, {{"larkwheel", "--two"}, "/third"}, {{"larkwheel", "--three"}, "/fourth"}};
    auto outcomes = std::async(std::launch::async, [&] {
        std::vector<Launch> seen;
        for (const auto& [args, cwd] : launches) {
            seen.push_back(launch(args, cwd));
            ++confirmed;
        }
        return seen;
    });

    App app(larkwheel::config::Context{}, {}, nullptr, nullptr);
    ASSERT_TRUE(guard->on_build(app));
    QDeadlineTimer deadline(60000);
    while (outcomes.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(outcomes.get(), std::vector<Launch>(3, Launch::HandedOver));
    const std::vector<Received> expected{{{"larkwheel", "--one"}, "/second", 0},
                                         {{"larkwheel", "--two"}, "/third", 1},
                                         {{"larkwheel", "--three"}, "/fourth", 2}};
    EXPECT_EQ(received, expected);
}

}  // namespace
