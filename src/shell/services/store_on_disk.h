// What a store does with its file: reads it, keeping aside what cannot be read, and writes it,
// keeping a hand edit aside first. Through StoreDisk, so that tests can make any step fail.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "store_disk.h"

namespace larkwheel::shell {

/// The most a store file may hold. A larger file is kept aside unread; a change that would make a
/// store's text larger is refused.
inline constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;
/// The most one value of a store may take, as compact JSON.
inline constexpr qint64 kMaxStoreValueBytes = 1024 * 1024;

/// A store file as read.
struct StoreRead {
    /// The values it holds, and their text; nothing where the store starts from its defaults.
    std::optional<QJsonObject> values;
    QByteArray text;
    /// The version of the file the values came from; nothing when no file is there now.
    std::optional<FileStamp> stamp;
    /// Why the store can be neither read nor saved: what is there is not a regular file, or cannot be
    /// read or moved aside. It is left as it is.
    std::optional<QString> refused;
    /// What happened to a file that could not be read, for the log.
    std::optional<QString> kept_aside;
};

/// Reads the store file at `path`. A regular file that holds no JSON object, or more than
/// kMaxStoreBytes (as it is, or as the store writes it), is moved to "<name>.unreadable-<UTC time>" and the store starts afresh; anything
/// else that is not a regular file is refused and never moved.
StoreRead read_store_file(StoreDisk& disk, const QString& path);

/// Replaces the store file at `path` with `text`. A file that is not the version `known` (changed by
/// hand since it was read or written) is first moved to "<name>.edited-<UTC time>". Nothing when
/// written, and `known` is then the new file's version; else why not, and the file stays.
std::optional<QString> write_store_file(StoreDisk& disk, const QString& path, const QByteArray& text, std::optional<FileStamp>& known);

/// A store file's text: the object pretty-printed with an indent of two spaces.
QByteArray json_two_space(const QJsonObject& values);

}  // namespace larkwheel::shell
