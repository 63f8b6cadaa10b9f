// The permission table for the shell's service commands, and the check against it.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace larkwheel::config {

struct CommandGrant {
    QStringList windows;    // window-label patterns allowed to call
    QStringList url_scope;  // glob patterns an "url" argument must match; empty: no scope
};

/// Full command name ("plugin:app|version") to its grant.
using PermissionTable = std::map<QString, CommandGrant>;

PermissionTable permission_table();

/// Answers the refusal text, or nothing when the call may run.
std::optional<QString> check_permission(const PermissionTable& table, const QString& command,
                                        const QString& window_label, const std::optional<QString>& url);

}  // namespace larkwheel::config
