// The page's door to the shell opens for our own origin only: a main frame on any other document
// (nothing loaded yet, or about:blank, which Chromium commits without asking the page) is refused.
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "fake_service.h"
#include "shell/bridge.h"
#include "shell/window.h"

using larkwheel::shell::AppWindow;
using larkwheel::shell::ShellBridge;

namespace {

struct OffOrigin {
    const char* name;
    QUrl loaded;  // empty: nothing loaded
};

void PrintTo(const OffOrigin& c, std::ostream* os) { *os << c.name; }

class BridgeOrigin : public ::testing::TestWithParam<OffOrigin> {};

TEST_P(BridgeOrigin, RefusesACallFromAPageOffOurOrigin) {
    // The test runs as root on CI, where Chromium's sandbox cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    larkwheel_test::AppFixture fixture;
    QWebEngineProfile profile;
    larkwheel::config::WindowConfig definition;
    definition.label = "main";
    AppWindow window(*fixture.app, definition, &profile);
    if (!GetParam().loaded.isEmpty()) {
        QSignalSpy loaded(window.view(), &QWebEngineView::loadFinished);
        window.view()->load(GetParam().loaded);
        // Polled, not QSignalSpy::wait: once an earlier test's App::exit has asked the application to
        // quit, every later QEventLoop::exec in this process returns at once.
        ASSERT_TRUE(larkwheel_test::wait_until([&] { return !loaded.isEmpty(); }, 20000));
    }
    ShellBridge bridge(*fixture.app, window);
    QSignalSpy replies(&bridge, &ShellBridge::reply);

    // A command the window may call: from a page of ours it opens the store.
    bridge.invoke(7, "plugin:store|load", "json", R"({"path":"settings.json"})");

    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0][0].toInt(), 7);
    EXPECT_FALSE(replies[0][1].toBool());
    EXPECT_EQ(replies[0][2].toString(), R"({"error":"not allowed from this origin"})");
}

INSTANTIATE_TEST_SUITE_P(Pages, BridgeOrigin,
                         ::testing::Values(OffOrigin{"NothingLoaded", QUrl()}, OffOrigin{"AboutBlank", QUrl("about:blank")}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
