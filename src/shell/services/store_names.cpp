/*
 * Judges a store name in two steps: first whether it can be a plain file name at all, then whether
 * it meets a name the shell uses itself. The refusal is returned as text for the caller to pass
 * on.
 */
#include "store_names.h"

#include <QStringList>

#include "../own_files.h"
#include "updater/installer.h"

namespace larkwheel::shell {

bool valid_store_name(const QString& name) {
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')) return false;
    if (!QStringView(name).isValidUtf16()) return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

std::optional<QString> page_store_refusal(const QString& name) {
    if (!valid_store_name(name)) return QStringLiteral("invalid store path %1").arg(name);
    const QString own = QStringLiteral("store path %1 is one of the shell's own files; a page cannot open it").arg(name);
    // "." and ".." were refused above, so this catches the remaining names with a leading dot.
    if (name.startsWith('.')) return own;
    // Compared without case: on a file system that ignores it, "Auth.json" is auth.json. The shell's
    // stores count with what is kept beside them ("auth.json.unreadable-…", "sync.json.edited-…").
    static const QStringList kOwnStores{kAuthStore, kSyncStore};
    static const QStringList kOwnOthers{kWebProfileFolder, kWebCacheFolder, kInstanceSocket, kInstanceLock, QLatin1String(updater::kInstallMarker)};
    // The dot added to the prefix keeps unrelated names open: beside auth.json, "auth.json.bak" is
    // refused but "auth.jsonx" is not.
    for (const QString& store : kOwnStores)
        if (name.compare(store, Qt::CaseInsensitive) == 0 || name.startsWith(store + '.', Qt::CaseInsensitive)) return own;
    // These are compared whole, so a longer name that merely begins with one of them passes.
    for (const QString& file : kOwnOthers)
        if (name.compare(file, Qt::CaseInsensitive) == 0) return own;
    return std::nullopt;
}

}  // namespace larkwheel::shell
