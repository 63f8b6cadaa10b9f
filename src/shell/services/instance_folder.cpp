/*
 * Picks the folder for the guard's files by trying candidate paths in order and taking the first
 * that passes the ownership and mode test. Each candidate is looked at, made if the look found
 * nothing, then looked at again, and only that last look decides. The filesystem comes in as a
 * probe, so the choice itself makes no system call.
 */
#include "instance_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace larkwheel::shell {

bool trusted_guard_path(GuardPath kind, const struct stat& found, uid_t uid) {
    if (found.st_uid != uid) return false;
    switch (kind) {
    case GuardPath::Folder:
        // One group or other bit is enough to refuse: mode 0700 passes, 0750 does not.
        return S_ISDIR(found.st_mode) && (found.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    case GuardPath::Socket:
        return S_ISSOCK(found.st_mode);
    case GuardPath::Lock:
        return S_ISREG(found.st_mode);
    }
    return false;
}

QString choose_instance_folder(const QStringList& candidates, const FolderProbe& probe, uid_t uid) {
    for (const QString& folder : candidates) {
        if (folder.isEmpty()) continue;
        if (!probe.lstat(folder)) probe.make_private_folder(folder);
        // Making a folder reports no failure, so this look is what tells whether it exists and
        // whose it is.
        const std::optional<struct stat> found = probe.lstat(folder);
        if (found && trusted_guard_path(GuardPath::Folder, *found, uid)) return folder;
    }
    return {};
}

FolderProbe system_folder_probe() {
    return {
        [](const QString& path) -> std::optional<struct stat> {
            struct stat found {};
            if (::lstat(QFile::encodeName(path).constData(), &found) != 0) return std::nullopt;
            return found;
        },
        [](const QString& path) {
            const QString parent = QFileInfo(path).path();
            // mkdir makes a single level, so the parents must exist first; the 0700 applies to the
            // last level alone.
            QDir().mkpath(parent);
            ::mkdir(QFile::encodeName(path).constData(), 0700);
        },
    };
}

QStringList instance_folder_candidates(const QString& identifier) {
    const QString own = identifier + QLatin1Char('-') + QString::number(getuid());
    // Qt answers no runtime folder when the one it would use is not the user's own and private.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return {runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + own, QDir::tempPath() + QLatin1Char('/') + own,
            cache.isEmpty() ? QString() : cache + QLatin1Char('/') + own};
}

}  // namespace larkwheel::shell
