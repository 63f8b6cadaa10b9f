// Writes a file all or nothing: every file the shell writes goes through here, so that a full disk
// or a failing device fails the call with its reason and leaves the file before it whole.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace larkwheel::shell {

/// A file written in pieces that replaces `path` only on `commit`, once every write, the flush and
/// the commit have succeeded; dropped unwritten otherwise.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);

    /// False once any piece failed; later pieces are not written.
    bool write(const QByteArray& piece);
    /// Nothing when the file is in place, else why not (the file before it stays as it was).
    std::optional<QString> commit();
    /// Why the last step failed, or nothing.
    const std::optional<QString>& failure() const { return failure_; }
    /// The new file as it was just before it took the place of the old one, once committed.
    const std::optional<struct stat>& written() const { return written_; }

private:
    bool fail(const QString& step, const QString& reason);

    QString path_;
    QSaveFile file_;
    std::optional<QString> failure_;
    std::optional<struct stat> written_;
};

/// Replaces `path` with `bytes`; nothing when done, else why the file was left as it was.
std::optional<QString> write_whole_file(const QString& path, const QByteArray& bytes);

}  // namespace larkwheel::shell
