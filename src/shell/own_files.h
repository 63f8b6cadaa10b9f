// The names of the files and folders the shell keeps for itself: in its data directory (the web
// profile, the sign-in and sync stores) and in its instance folder. A page's store never opens one.
#pragma once

#include <QString>

namespace larkwheel::shell {

inline const QString kWebProfileFolder = QStringLiteral("webview");
inline const QString kWebCacheFolder = QStringLiteral("webview-cache");
inline const QString kAuthStore = QStringLiteral("auth.json");
inline const QString kSyncStore = QStringLiteral("sync.json");
inline const QString kInstanceSocket = QStringLiteral("instance.sock");
inline const QString kInstanceLock = QStringLiteral("instance.lock");

}  // namespace larkwheel::shell
