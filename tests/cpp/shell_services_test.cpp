// Service calls as a page makes them: through the permission check to the service.
#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/services/opener_service.h"
#include "shell/services/os_service.h"
#include "shell/services/updater_service.h"

using larkwheel::shell::App;
using larkwheel::shell::Invocation;
using larkwheel::shell::InvokeResult;

namespace {

// Builds an App from the configured permission table and three services, then sends it commands as
// a named window would. The fixture is constructed anew for each test, so each has an App of its
// own. call() passes an Invocation to handle_invocation and returns what the callback received.
// The tests compare its value or its exact error text, which tells a command that is not granted
// from one whose arguments or state are not accepted.
class ShellServices : public testing::Test {
protected:
    ShellServices() {
        larkwheel::config::Context context;
        context.permissions = larkwheel::config::permission_table();
        std::vector<std::unique_ptr<larkwheel::shell::Service>> services;
        services.push_back(std::make_unique<larkwheel::shell::OsService>());
        services.push_back(std::make_unique<larkwheel::shell::OpenerService>());
        services.push_back(std::make_unique<larkwheel::shell::UpdaterService>());
        app = std::make_unique<App>(std::move(context), std::move(services), nullptr, nullptr);
    }
    InvokeResult call(const QString& command, const QJsonObject& args = {}, const QString& window = "main") {
        // Starts as a failure, so a callback that has not run by the time call() returns shows up
        // as "no answer". The callback writes to this local by reference, so it must not run later
        // than that.
        InvokeResult got = InvokeResult::failure("no answer");
        app->handle_invocation(Invocation{window, command, args}, [&](InvokeResult r) { got = r; });
        return got;
    }
    std::unique_ptr<App> app;
};

TEST_F(ShellServices, OsAnswersThePlatformFacts) {
    EXPECT_EQ(call("plugin:os|platform").value, QJsonValue("linux"));
    EXPECT_EQ(call("plugin:os|family", {}, "widget").value, QJsonValue("unix"));
    for (const char* command : {"plugin:os|arch", "plugin:os|locale", "plugin:os|version"}) {
        const InvokeResult r = call(command);
        EXPECT_TRUE(r.ok && r.value.isString() && !r.value.toString().isEmpty()) << command;
    }
}

TEST_F(ShellServices, OpenerRefusesAddressesOutsideItsScopeBeforeOpening) {
    const InvokeResult r = call("plugin:opener|open_url", {{"url", "file:///etc/passwd"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Not allowed to open url file:///etc/passwd");
}

TEST_F(ShellServices, UpdaterRefusesClearlyWithoutAFeedOrAnOffer) {
    EXPECT_EQ(call("plugin:updater|check").error, "Updates are not configured for this build");
    // The check above failed, so this App holds no offer, and naming a version does not stand in
    // for one.
    EXPECT_EQ(call("plugin:updater|download_and_install", {{"version", "9.9.9"}}).error, "No update has been offered; check first");
}

TEST_F(ShellServices, UngrantedCommandsAreRefusedBeforeAnyService) {
    EXPECT_EQ(call("plugin:os|hostname").error, "Command plugin:os|hostname not allowed by ACL");
}

}  // namespace
