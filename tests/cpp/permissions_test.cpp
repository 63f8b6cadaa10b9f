/*
 * Checks the permission table in two ways: by the answers it leads to and by its contents. The
 * parameterized cases each pass a command, a window and perhaps a URL through check_permission and
 * compare the whole result, so a changed refusal text fails as surely as a changed decision. The
 * last test walks the table itself and counts its entries, which catches a command added or
 * dropped that no case names.
 */
#include <gtest/gtest.h>

#include <map>

#include "permissions.h"

using larkwheel::config::check_permission;
using larkwheel::config::permission_table;

namespace {

struct PermissionCase {
    const char* name;
    QString command;
    QString window;
    // Empty when the call carries no URL, which differs from an empty string.
    std::optional<QString> url;
    // The exact text expected back; empty means the command is granted.
    std::optional<QString> refusal;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class PermissionCheck : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionCheck, GrantsOrRefusesWithTheText) {
    const auto& c = GetParam();
    EXPECT_EQ(check_permission(permission_table(), c.command, c.window, c.url), c.refusal);
}

// Builds the refusal for a command that is not granted; a URL outside the scope has a different
// text, "Not allowed to open url " and the URL.
QString acl(const QString& command) { return "Command " + command + " not allowed by ACL"; }

// The lambda at the end turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores. The upper-case HTTPS case pins that the scheme is
// matched case-sensitively, and the case without a URL expects a text ending in a space, since
// nothing follows it.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionCheck,
    testing::Values(
        PermissionCase{"version_main", "plugin:app|version", "main", {}, {}},
        PermissionCase{"store_set_widget", "plugin:store|set", "widget", {}, {}},
        PermissionCase{"restart", "plugin:process|restart", "main", {}, {}},
        PermissionCase{"window_hide_widget", "plugin:window|hide", "widget", {}, {}},
        PermissionCase{"shortcut_register", "plugin:global-shortcut|register", "main", {}, {}},
        PermissionCase{"webview_close", "plugin:webview|webview_close", "main", {}, acl("plugin:webview|webview_close")},
        PermissionCase{"process_exit", "plugin:process|exit", "widget", {}, acl("plugin:process|exit")},
        PermissionCase{"window_create", "plugin:window|create", "main", {}, acl("plugin:window|create")},
        PermissionCase{"set_always_on_top", "plugin:window|set_always_on_top", "main", {}, acl("plugin:window|set_always_on_top")},
        PermissionCase{"app_hide", "plugin:app|app_hide", "main", {}, acl("plugin:app|app_hide")},
        PermissionCase{"image_new", "plugin:image|new", "main", {}, acl("plugin:image|new")},
        PermissionCase{"other_window", "plugin:app|version", "settings", {}, acl("plugin:app|version")},
        PermissionCase{"open_mailto", "plugin:opener|open_url", "main", "mailto:someone@example.com", {}},
        PermissionCase{"open_https", "plugin:opener|open_url", "widget", "https://larkwheel.app/help", {}},
        PermissionCase{"open_http", "plugin:opener|open_url", "main", "http://example.com", {}},
        PermissionCase{"open_tel", "plugin:opener|open_url", "main", "tel:+4912345", {}},
        PermissionCase{"open_file", "plugin:opener|open_url", "main", "file:///etc/passwd",
                       "Not allowed to open url file:///etc/passwd"},
        PermissionCase{"open_custom", "plugin:opener|open_url", "main", "larkwheel://localhost/",
                       "Not allowed to open url larkwheel://localhost/"},
        PermissionCase{"open_upper_case", "plugin:opener|open_url", "main", "HTTPS://example.com",
                       "Not allowed to open url HTTPS://example.com"},
        PermissionCase{"open_without_url", "plugin:opener|open_url", "main", {}, "Not allowed to open url "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PermissionTable, GrantsTheListedCommandsOfEachServiceToBothWindows) {
    const auto table = permission_table();
    std::map<QString, int> per_service;
    for (const auto& [command, grant] : table) {
        // The part before the bar is the service: "plugin:store|set" counts towards
        // "plugin:store". A service seen for the first time starts at zero.
        per_service[command.section('|', 0, 0)]++;
        EXPECT_EQ(grant.windows, (QStringList{"main", "widget"})) << qPrintable(command);
        // Holds in both directions: open_url must have a scope, and every other command must have
        // none.
        EXPECT_EQ(grant.url_scope.isEmpty(), command != "plugin:opener|open_url");
    }
    const std::map<QString, int> expected{
        {"plugin:app", 7},     {"plugin:event", 4},     {"plugin:global-shortcut", 4}, {"plugin:menu", 22},
        {"plugin:opener", 2},  {"plugin:os", 5},        {"plugin:path", 8},            {"plugin:process", 1},
        {"plugin:resources", 1}, {"plugin:store", 14},  {"plugin:tray", 11},           {"plugin:updater", 4},
        {"plugin:window", 38}};
    // Comparing whole maps also fails on a service that is missing from the expected list.
    EXPECT_EQ(per_service, expected);
    // The sum of the counts above; adding or removing a command means changing both.
    EXPECT_EQ(table.size(), 121u);
}

}  // namespace
