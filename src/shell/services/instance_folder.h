// Where the single-instance guard keeps its socket and lock: a folder only this user can reach,
// so that another user on the machine can neither take the launches nor hold them up.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace larkwheel::shell {

enum class GuardPath { Folder, Socket, Lock };

/// Whether what lstat found at one of the guard's paths may be used by the user `uid`: of the right
/// kind, never a link, the user's own, and a folder open to nobody else.
bool trusted_guard_path(GuardPath kind, const struct stat& found, uid_t uid);

/// The filesystem as the choice of the folder sees it.
struct FolderProbe {
    /// What lstat says about a path; nothing when the path does not exist.
    std::function<std::optional<struct stat>(const QString& path)> lstat;
    /// Makes a folder open to its owner only; a folder already there is left as it is.
    std::function<void(const QString& path)> make_private_folder;
};

/// The first of `candidates` that is, or once made is, a folder trusted for `uid`; empty when
/// none is.
QString choose_instance_folder(const QStringList& candidates, const FolderProbe& probe, uid_t uid);

/// The real filesystem.
FolderProbe system_folder_probe();

/// The candidates of this user, most private first: the session's runtime folder, a folder of
/// its own in the shared temporary folder, and one in the user's cache.
QStringList instance_folder_candidates(const QString& identifier);

}  // namespace larkwheel::shell
