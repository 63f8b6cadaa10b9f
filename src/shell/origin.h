// The application's own origin, under which the embedded web app is served.
#pragma once

#include <QString>
#include <QUrl>

namespace larkwheel::shell {

inline constexpr char kScheme[] = "larkwheel";
inline const QString kOrigin = QStringLiteral("larkwheel://localhost");

inline bool is_own_origin(const QUrl& url) {
    return url.scheme() == QLatin1String(kScheme) && url.host() == QLatin1String("localhost");
}

/// Resolves a window's application-relative URL ("index.html" is the page of "/").
inline QUrl app_url(const QString& relative) {
    const QString path = relative == QLatin1String("index.html") ? QStringLiteral("/")
                         : relative.startsWith('/')               ? relative
                                                                  : "/" + relative;
    return QUrl(kOrigin + path);
}

}  // namespace larkwheel::shell
