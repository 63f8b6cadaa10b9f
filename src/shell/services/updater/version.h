// Version numbers as the update feed and the package carry them: "1.2.3", optionally "v1.2.3"
// and "-beta.2". Only a strictly newer version is an update.
#pragma once

#include <QString>

#include <optional>

namespace larkwheel::shell::updater {

/// Whether `offered` is newer than `running`; nothing when either is not a version number.
std::optional<bool> is_newer_version(const QString& offered, const QString& running);

}  // namespace larkwheel::shell::updater
