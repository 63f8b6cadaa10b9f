// The single-instance guard in one process: launches hand over to an instance whose main thread is
// still busy starting, and the application receives them once it is built.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        bool operator==(const Received&) const = default;
    };
    /// A guard that records what its application receives.
    std::unique_ptr<SingleInstance> recording_guard() {
        return std::make_unique<SingleInstance>(
            [this](App&, const QStringList& args, const QString& cwd) { received.push_back({args, cwd}); });
    }
    static Launch launch(const QStringList& args, const QString& cwd) {
        return SingleInstance([](App&, const QStringList&, const QString&) {}).claim(kIdentifier, args, cwd);
    }

    std::vector<Received> received;

private:
    QTemporaryDir runtime_;
    QByteArray runtime_before_;
};

// A starting instance runs no event loop for seconds (its web engine starts on the main thread);
// here its main thread is the one making the launches, so only an answer from elsewhere confirms them.
TEST_F(SingleInstanceGuard, ConfirmsLaunchesWhileItsMainThreadIsBusyAndDeliversThemInOrderOnceBuilt) {
    auto guard = recording_guard();
    ASSERT_EQ(guard->claim(kIdentifier, {"larkwheel"}, "/first"), Launch::Instance);
    EXPECT_EQ(launch({"larkwheel", "--one"}, "/second"), Launch::HandedOver);
    EXPECT_EQ(launch({"larkwheel", "--two"}, "/third"), Launch::HandedOver);
    EXPECT_TRUE(received.empty());  // no application yet to act on them

    App app(larkwheel::config::Context{}, {}, nullptr, nullptr);
    ASSERT_TRUE(guard->on_build(app));
    EXPECT_EQ(launch({"larkwheel", "--three"}, "/fourth"), Launch::HandedOver);
    const std::vector<Received> expected{
        {{"larkwheel", "--one"}, "/second"}, {{"larkwheel", "--two"}, "/third"}, {{"larkwheel", "--three"}, "/fourth"}};
    QDeadlineTimer deadline(10000);
    while (received.size() < expected.size() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(received, expected);
}

}  // namespace
