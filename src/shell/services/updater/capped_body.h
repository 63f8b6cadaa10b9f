// Reads the body of an update download, refusing one larger than the caller expects: the feed
// and the package come from a server, and a body that never ends must not fill the memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;

namespace larkwheel::shell::updater {

/// The most the feed and a package may weigh.
inline constexpr qint64 kMaxFeedBytes = 1024 * 1024;
inline constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;

/// The body, or nothing and why.
using BodyDone = std::function<void(std::optional<QByteArray> body, QString error)>;

/// Hands `reply`'s body to `done` once it has ended with status 200, or why not; aborts as soon
/// as the body is announced or grows larger than `max_bytes`. `reply` is freed afterwards.
void read_capped_body(QNetworkReply* reply, qint64 max_bytes, BodyDone done);

}  // namespace larkwheel::shell::updater
