/*
 * Expands a fixed list of services and their commands into a map of grants, then judges single
 * calls against that map. A command missing from the list is refused, so a new one needs an entry
 * in grants() before check_permission lets it through. The check looks at the command and window
 * first, and at the URL only where the grant has a scope.
 */
#include "permissions.h"

#include <QRegularExpression>

namespace larkwheel::config {
namespace {

struct ServiceGrants {
    const char* service;
    QStringList commands;
};

// Every command gets this same list, so a window with another label is refused everything until it
// is added here.
const QStringList kWindows{"main", "widget"};
// Each pattern has a literal start, so an empty string matches none of them.
const QStringList kOpenerScope{"mailto:*", "tel:*", "http://*", "https://*"};

std::vector<ServiceGrants> grants() {
    return {
        {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "framework_version"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"global-shortcut", {"is_registered", "register", "unregister", "unregister_all"}},
        {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                  "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                  "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                  "set_text", "text"}},
        {"opener", {"open_url", "reveal_item_in_dir"}},
        {"os", {"arch", "family", "locale", "platform", "version"}},
        {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
        {"process", {"restart"}},
        {"resources", {"close"}},
        {"store", {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset",
                   "save", "set", "values"}},
        {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                  "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
        {"updater", {"check", "download", "download_and_install", "install"}},
        {"window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                    "inner_size", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
                    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
                    "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
                    "scale_factor", "theme", "title", "internal_toggle_maximize", "center", "close", "hide",
                    "maximize", "minimize", "set_focus", "set_position", "set_size", "show", "start_dragging",
                    "toggle_maximize", "unminimize"}},
    };
}

// "*" matches any run of characters, "/" included; everything else is literal.
bool glob_matches(const QString& pattern, const QString& text) {
    // Splitting at "*" leaves the literal pieces, which are escaped one by one so that their
    // punctuation has no regex meaning. "mailto:*" gives "mailto:" and an empty piece, and joining
    // them puts a single ".*" after the prefix.
    QStringList escaped;
    for (const auto& part : pattern.split('*')) escaped << QRegularExpression::escape(part);
    // Anchoring makes the pattern cover the whole text: "mailto:a" matches "mailto:*", while "see
    // mailto:a" does not.
    return QRegularExpression(QRegularExpression::anchoredPattern(escaped.join(".*"))).match(text).hasMatch();
}

}  // namespace

PermissionTable permission_table() {
    PermissionTable table;
    for (const auto& service : grants())
        for (const auto& command : service.commands) {
            // The service is part of the key, so "plugin:app|version" and "plugin:os|version" stay
            // separate entries.
            const QString name = QStringLiteral("plugin:%1|%2").arg(service.service, command);
            // Only open_url carries a scope; the empty list given to the others makes
            // check_permission skip the URL test.
            table[name] = {kWindows, name == "plugin:opener|open_url" ? kOpenerScope : QStringList{}};
        }
    return table;
}

std::optional<QString> check_permission(const PermissionTable& table, const QString& command,
                                        const QString& window_label, const std::optional<QString>& url) {
    const QString refused = QStringLiteral("Command %1 not allowed by ACL").arg(command);
    const auto grant = table.find(command);
    // An unknown command and a window without the grant get the same text. The label must equal a
    // listed one exactly, case included; no globbing happens here.
    if (grant == table.end() || !grant->second.windows.contains(window_label)) return refused;
    if (!grant->second.url_scope.isEmpty()) {
        // A call without a URL is tested as an empty string, so it is refused for a scoped command
        // instead of slipping past the scope.
        const QString target = url.value_or(QString());
        const bool in_scope = std::any_of(grant->second.url_scope.begin(), grant->second.url_scope.end(),
                                          [&](const QString& p) { return glob_matches(p, target); });
        if (!in_scope) return QStringLiteral("Not allowed to open url %1").arg(target);
    }
    return std::nullopt;
}

}  // namespace larkwheel::config
