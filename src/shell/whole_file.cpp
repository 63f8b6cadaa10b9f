#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace larkwheel::shell {
namespace {

#ifdef LARKWHEEL_TEST_SEAMS
/// While the file that LARKWHEEL_TEST_WRITE_FAULT names exists, the step it names ("write", "flush"
/// or "commit") fails as on a full disk.
bool fault_at(const char* step) {
    const QString marker = qEnvironmentVariable("LARKWHEEL_TEST_WRITE_FAULT");
    if (marker.isEmpty()) return false;
    QFile file(marker);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == step;
}
#else
constexpr bool fault_at(const char*) { return false; }
#endif

QString full_disk() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

/// Why nothing can be written into `folder`, or nothing when it takes files.
std::optional<QString> folder_refusal(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat found {};
    const int error = ::stat(path.constData(), &found) != 0              ? errno
                      : !S_ISDIR(found.st_mode)                          ? ENOTDIR
                      : ::access(path.constData(), W_OK | X_OK) != 0     ? errno
                                                                         : 0;
    if (error == 0) return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

WholeFileWriter::WholeFileWriter(const QString& path) : path_(path), file_(path) {
    // Never a half file, not even where the platform cannot replace atomically.
    file_.setDirectWriteFallback(false);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (file_.open(QIODevice::WriteOnly)) return;
    // The new file is made beside the old one: most often it is the folder that refuses it.
    const QString name = QFileInfo(path).fileName();
    if (const auto refused = folder_refusal(QFileInfo(path).absolutePath()))
        failure_ = QStringLiteral("cannot write to the folder of %1: %2").arg(name, *refused);
    else
        failure_ = QStringLiteral("cannot open %1 for writing: %2").arg(name, file_.errorString());
}

bool WholeFileWriter::fail(const QString& step, const QString& reason) {
    if (!failure_) failure_ = QStringLiteral("cannot %1 %2: %3").arg(step, QFileInfo(path_).fileName(), reason);
    file_.cancelWriting();
    return false;
}

bool WholeFileWriter::write(const QByteArray& piece) {
    if (failure_) return false;
    if (fault_at("write")) return fail(QStringLiteral("write"), full_disk());
    const qint64 written = file_.write(piece);
    // A device that takes only a part (a disk that fills midway) may answer that part with no error.
    if (written != piece.size())
        return fail(QStringLiteral("write"), written < 0 || file_.error() != QFileDevice::NoError
                                                 ? file_.errorString()
                                                 : QStringLiteral("only %1 of %2 bytes were taken").arg(written).arg(piece.size()));
    return true;
}

std::optional<QString> WholeFileWriter::commit() {
    if (failure_) return failure_;
    // The flush is checked on its own: a small text sits in the buffer until here, and a commit
    // after a failed flush would put a short file in place of the old one.
    if (fault_at("flush")) fail(QStringLiteral("write"), full_disk());
    else if (!file_.flush()) fail(QStringLiteral("write"), file_.errorString());
    else if (fault_at("commit")) fail(QStringLiteral("save"), full_disk());
    else if (struct stat found {}; ::fstat(file_.handle(), &found) != 0) fail(QStringLiteral("save"), QString::fromLocal8Bit(std::strerror(errno)));
    else if (!file_.commit()) failure_ = QStringLiteral("cannot save %1: %2").arg(QFileInfo(path_).fileName(), file_.errorString());
    else written_ = found;  // a rename keeps the inode and the time of the last change
    return failure_;
}

std::optional<QString> write_whole_file(const QString& path, const QByteArray& bytes) {
    WholeFileWriter writer(path);
    writer.write(bytes);
    return writer.commit();
}

}  // namespace larkwheel::shell
