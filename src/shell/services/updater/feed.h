// Reads the update feed: the offered version and, for this platform, the package and its signature.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace larkwheel::shell::updater {

struct Offer {
    QString version;
    QString notes;
    QString pub_date;
    QUrl url;
    QByteArray signature;  // base64 of the minisign signature file
};

struct NoUpdate {};
struct FeedError {
    QString message;
};

using FeedAnswer = std::variant<Offer, NoUpdate, FeedError>;

/// The feed's name for this operating system and processor, e.g. "linux-x86_64".
QString current_platform();

/// Only a strictly newer version with an https package for `platform` is an offer.
FeedAnswer read_feed(const QByteArray& json, const QString& running_version, const QString& platform);

/// Only https addresses are fetched: a plain-http feed or package could be swapped on the way.
bool is_secure_url(const QUrl& url);

}  // namespace larkwheel::shell::updater
