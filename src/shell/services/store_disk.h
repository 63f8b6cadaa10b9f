// The store's access to its files: one small interface, so that tests can make any step fail or
// put anything in a store's place without root; the POSIX implementation is the real one.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace larkwheel::shell {

/// What stands at a path, as lstat sees it: a link is a link, whatever it points to.
enum class FileKind { Missing, Regular, Folder, Link, Pipe, Socket, Device, Other };

/// One version of a file: a hand edit, or a file put in its place, changes at least one of these.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileState {
    FileKind kind = FileKind::Missing;
    FileStamp stamp;                 // of a regular file
    std::optional<QString> failure;  // why the path could not be looked at
};

struct FileRead {
    FileState state;
    QByteArray bytes;                // the whole file, when it was read
    std::optional<QString> failure;  // why it was not read
};

struct Moved {
    enum class Outcome { Moved, Taken, Failed };
    Outcome outcome = Outcome::Failed;
    QString failure;  // why not, when Failed
};

/// Calls are synchronous and may come from any thread.
class StoreDisk {
public:
    virtual ~StoreDisk() = default;
    /// What is at `path`, without opening it.
    virtual FileState inspect(const QString& path) = 0;
    /// The bytes of the regular file at `path` when it holds at most `limit`; never waits on what is
    /// not a regular file, nor follows a link. The state says what was found; no bytes when over the limit.
    virtual FileRead read(const QString& path, qint64 limit) = 0;
    /// Replaces `path` with `bytes`, all or nothing: the new file's stamp, or why the file before
    /// stays as it was.
    virtual std::variant<FileStamp, QString> write(const QString& path, const QByteArray& bytes) = 0;
    /// Renames `from` to `to` unless something stands at `to` already.
    virtual Moved move_unless_taken(const QString& from, const QString& to) = 0;
};

/// The real file system.
std::shared_ptr<StoreDisk> posix_store_disk();

}  // namespace larkwheel::shell
