// Replaces the installed application folder with a verified package, all or nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "../../whole_file.h"
#include "feed.h"

namespace larkwheel::shell::updater {

/// The file a package for `install_dir` is downloaded into, piece by piece: in a private folder
/// beside it, on the disk where it is unpacked too; removed with this object.
class PackageDownload {
public:
    /// Nothing when no folder can be made there.
    static std::unique_ptr<PackageDownload> beside(const QString& install_dir);

    bool write(const QByteArray& piece) { return writer_.write(piece); }
    /// Nothing once the whole package is on disk, else why not.
    std::optional<QString> finish() { return writer_.commit(); }
    /// Why a piece could not be written, or nothing.
    const std::optional<QString>& failure() const { return writer_.failure(); }
    QString path() const { return folder_.filePath(QStringLiteral("package.tar.gz")); }

private:
    explicit PackageDownload(const QString& folder_template);

    QTemporaryDir folder_;
    WholeFileWriter writer_;
};

/// Verifies the file `package` (a gzip tar of the application folder's content) against the offer's
/// signature and the key, and that both the signature's comment and the package itself are the
/// offered version; unpacks it into a staging folder beside `install_dir` and swaps the two by
/// renaming; the old folder goes only once the new one is in place. Nothing when done, else why
/// nothing changed. Blocking: hashing and unpacking a package takes seconds, so callers run it
/// off the UI thread.
std::optional<QString> install_package(const QString& package, const Offer& offer, const QByteArray& public_key_base64,
                                       const QString& install_dir);

/// The file `cmake --install` puts into the application folder, holding the folder's version. A
/// folder without it (a build tree, a shared prefix such as /usr/local) is never swapped out.
inline constexpr auto kInstallMarker = "larkwheel-install";

/// The folder an update replaces: the one `cmake --install` made, holding bin/.
QString installed_application_folder();

}  // namespace larkwheel::shell::updater
