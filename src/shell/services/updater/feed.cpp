/*
 * Turns the feed's JSON into an offer, a NoUpdate or an error to show. The versions are compared
 * first, so a feed with nothing newer is answered with NoUpdate even when its package entry is
 * missing or broken. Only then are the platform's entry, its address and its signature checked, in
 * that order.
 */
#include "feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include "version.h"

namespace larkwheel::shell::updater {

QString current_platform() {
    const QString os = QSysInfo::productType() == QLatin1String("windows") ? QStringLiteral("windows")
                       : QSysInfo::productType() == QLatin1String("macos") ? QStringLiteral("darwin")
                                                                           : QStringLiteral("linux");
    const QString cpu = QSysInfo::currentCpuArchitecture();
    // Qt says "arm64" where the feed's key says "aarch64"; other names, such as "x86_64", pass
    // unchanged.
    return os + QLatin1Char('-') + (cpu == QLatin1String("arm64") ? QStringLiteral("aarch64") : cpu);
}

bool is_secure_url(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

FeedAnswer read_feed(const QByteArray& json, const QString& running_version, const QString& platform) {
    const auto document = QJsonDocument::fromJson(json);
    if (!document.isObject()) return FeedError{QStringLiteral("The update feed is not valid JSON")};
    const auto feed = document.object();
    const QString version = feed.value(QLatin1String("version")).toString();
    // Empty when either version does not parse, the running one included; a missing "version"
    // reads as an empty string and ends here too.
    const auto newer = is_newer_version(version, running_version);
    if (!newer) return FeedError{QStringLiteral("The update feed names no valid version")};
    if (!*newer) return NoUpdate{};

    // A missing or mistyped value anywhere on this path yields an empty object, so the one isEmpty
    // check below catches them all.
    const auto entry = feed.value(QLatin1String("platforms")).toObject().value(platform).toObject();
    const QUrl url(entry.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    const QByteArray signature = entry.value(QLatin1String("signature")).toString().toLatin1();
    if (entry.isEmpty()) return FeedError{QStringLiteral("The update has no package for ") + platform};
    if (!is_secure_url(url)) return FeedError{QStringLiteral("The update package is not offered over https")};
    if (signature.isEmpty()) return FeedError{QStringLiteral("The update package has no signature")};
    return Offer{version, feed.value(QLatin1String("notes")).toString(), feed.value(QLatin1String("pub_date")).toString(),
                 url, signature};
}

}  // namespace larkwheel::shell::updater
