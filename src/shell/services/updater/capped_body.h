// Reads the body of an update download piece by piece, refusing one larger than the caller expects:
// the feed and the package come from a server, and a body that never ends must not fill the memory.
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

/// Keeps one piece of a body as it arrives; false when it could not, which ends the download.
using BodySink = std::function<bool(const QByteArray& piece)>;
/// Nothing once the whole body has gone to the sink, else why not.
using BodyDone = std::function<void(std::optional<QString> error)>;

/// Hands `reply`'s body to `sink` as it arrives and tells `done` whether it ended whole with status
/// 200; stops taking in and aborts as soon as the body is announced or grows larger than
/// `max_bytes`. Qt holds no more than a small buffer of it meanwhile. `reply` is freed afterwards.
void read_capped_body(QNetworkReply* reply, qint64 max_bytes, BodySink sink, BodyDone done);

}  // namespace larkwheel::shell::updater
