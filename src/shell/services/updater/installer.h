// Replaces the installed application folder with a verified package, all or nothing.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace larkwheel::shell::updater {

/// Verifies `package` (a gzip tar of the application folder's content) against the signature and
/// key, unpacks it into a staging folder beside `install_dir` and swaps the two by renaming; the
/// old folder goes only once the new one is in place. Nothing when done, else why nothing changed.
std::optional<QString> install_package(const QByteArray& package, const QByteArray& signature_base64,
                                       const QByteArray& public_key_base64, const QString& install_dir);

/// The file `cmake --install` puts into the application folder. A folder without it (a build
/// tree, a shared prefix such as /usr/local) is never swapped out.
inline constexpr auto kInstallMarker = "larkwheel-install";

/// The folder an update replaces: the one `cmake --install` made, holding bin/.
QString installed_application_folder();

}  // namespace larkwheel::shell::updater
