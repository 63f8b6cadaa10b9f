#include "installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <variant>

#include "release_comment.h"
#include "signature.h"

namespace larkwheel::shell::updater {
namespace {

std::optional<QString> unpack(const QString& package, const QString& into) {
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), package, QStringLiteral("-C"), into});
    if (!tar.waitForStarted()) return QStringLiteral("The update could not be unpacked: tar is missing");
    if (!tar.waitForFinished(-1) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        // tar's first complaint says why, a full disk among others ("Cannot write: No space left on device").
        const QString why = QString::fromLocal8Bit(tar.readAllStandardError().trimmed().split('\n').first()).trimmed();
        return QStringLiteral("The update package could not be unpacked") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    }
    return std::nullopt;
}

/// The version the marker file of an unpacked folder names; empty when it names none.
QString folder_version(const QString& folder) {
    QFile marker(folder + QLatin1Char('/') + QLatin1String(kInstallMarker));
    if (!marker.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(marker.read(100)).trimmed();
}

}  // namespace

PackageDownload::PackageDownload(const QString& folder_template)
    : folder_(folder_template), writer_(folder_.filePath(QStringLiteral("package.tar.gz"))) {}

std::unique_ptr<PackageDownload> PackageDownload::beside(const QString& install_dir) {
    const QFileInfo installed(install_dir);
    std::unique_ptr<PackageDownload> download(new PackageDownload(installed.absolutePath() + QLatin1Char('/') + QLatin1Char('.') +
                                                                  installed.fileName() + QStringLiteral(".download-XXXXXX")));
    if (!download->folder_.isValid() || download->writer_.failure()) return nullptr;
    return download;
}

std::optional<QString> install_package(const QString& package, const Offer& offer, const QByteArray& public_key_base64,
                                       const QString& install_dir) {
    // Nothing is unpacked anywhere before the bytes verify, and verify as the offered release: a
    // validly signed older package under a feed naming a newer version would be a downgrade.
    QFile bytes(package);
    if (!bytes.open(QIODevice::ReadOnly)) return QStringLiteral("The downloaded update could not be read");
    const auto verification = verify_signature(bytes, offer.signature, public_key_base64);
    bytes.close();
    if (const auto* refused = std::get_if<QString>(&verification)) return *refused;
    if (auto refused = check_release_comment(std::get<Verified>(verification).trusted_comment, offer.url.fileName(),
                                             offer.version)) {
        return refused;
    }

    const QFileInfo installed(install_dir);
    if (!installed.isDir()) return QStringLiteral("The installed application folder was not found");
    if (!QFileInfo::exists(installed.absoluteFilePath() + QLatin1Char('/') + QLatin1String(kInstallMarker))) {
        return QStringLiteral("This copy is not an installed application folder that updates can replace");
    }
    const QString parent = installed.absolutePath();
    const QString name = installed.fileName();

    QTemporaryDir staging(parent + QLatin1Char('/') + QLatin1Char('.') + name + QStringLiteral(".update-XXXXXX"));
    if (!staging.isValid()) return QStringLiteral("No staging folder could be made beside the application");
    if (auto failed = unpack(package, staging.path())) return failed;
    if (!QFileInfo::exists(staging.filePath(QLatin1String(kInstallMarker)))) {
        return QStringLiteral("The update package is not a whole application folder");
    }
    if (const QString unpacked = folder_version(staging.path()); unpacked != offer.version) {
        return QStringLiteral("The update package holds version %1, not %2")
            .arg(unpacked.isEmpty() ? QStringLiteral("(none)") : unpacked, offer.version);
    }

    const QString current = installed.absoluteFilePath();
    // The folder keeps its modes: the staging folder was made private (0700), and a package's own
    // "./" entry, when it has one, says only how the folder was packed.
    if (!QFile::setPermissions(staging.path(), QFile::permissions(current))) {
        return QStringLiteral("The new application folder could not be given the installed one's modes");
    }
    const QString old = parent + QLatin1Char('/') + QLatin1Char('.') + name + QStringLiteral(".old");
    QDir(old).removeRecursively();
    QDir dir(parent);
    if (!dir.rename(current, old)) return QStringLiteral("The installed application could not be moved aside");
    if (!dir.rename(staging.path(), current)) {
        dir.rename(old, current);
        return QStringLiteral("The new application could not be put in place");
    }
    staging.setAutoRemove(false);  // it is the installed folder now
    QDir(old).removeRecursively();
    return std::nullopt;
}

QString installed_application_folder() {
    QDir folder(QCoreApplication::applicationDirPath());
    if (folder.dirName() == QLatin1String("bin")) folder.cdUp();
    return folder.absolutePath();
}

}  // namespace larkwheel::shell::updater
