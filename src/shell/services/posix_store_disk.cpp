/*
 * Implements the store's disk on POSIX calls: looking at a path, reading a file up to a limit,
 * writing one whole, and moving one without replacing another. Errors come back as values carrying
 * the system's message, not as exceptions. Looking and reading share one conversion from stat, as
 * does the stamp returned after a write, so stamps from all three can be compared.
 */
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../whole_file.h"
#include "store_disk.h"

namespace larkwheel::shell {
namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

FileState state_of(const struct stat& found) {
    // Device and inode tell a file renamed into place from the one it replaced, even at equal size
    // and time. The time is a single count of nanoseconds: 2 s and 5 ns give 2000000005.
    return {kind_of(found.st_mode),
            FileStamp{quint64(found.st_dev), quint64(found.st_ino), qint64(found.st_size),
                      qint64(found.st_mtim.tv_sec) * 1000000000 + found.st_mtim.tv_nsec},
            std::nullopt};
}

class PosixStoreDisk : public StoreDisk {
public:
    FileState inspect(const QString& path) override {
        struct stat found {};
        if (::lstat(QFile::encodeName(path).constData(), &found) == 0) return state_of(found);
        // Only a missing path gives the default state; any other error, such as a folder that may
        // not be searched, is reported with its reason.
        if (errno == ENOENT) return {};
        return {FileKind::Other, {}, reason(errno)};
    }

    FileRead read(const QString& path, qint64 limit) override {
        FileRead out{inspect(path), {}, std::nullopt};
        // Only a regular file is opened: opening a device may act on it, and a pipe would wait for a writer.
        if (out.state.kind != FileKind::Regular) return out;
        // The path may have changed since the look above: O_NOFOLLOW turns a link into ELOOP, and
        // O_NONBLOCK keeps a pipe from blocking the open.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP) out.state.kind = FileKind::Link;  // put in its place since it was looked at
            else out.failure = reason(errno);
            return out;
        }
        struct stat found {};
        // The state is taken again from the open descriptor, so the stamp belongs to the file
        // whose bytes are read, and the kind is checked once more before reading.
        if (::fstat(fd, &found) != 0) out.failure = reason(errno);
        else out.state = state_of(found);
        if (!out.failure && out.state.kind == FileKind::Regular && out.state.stamp.size <= limit) {
            // One byte more than the limit tells a file that grew meanwhile.
            out.bytes.resize(limit + 1);
            qint64 taken = 0;
            while (taken < out.bytes.size()) {
                const ssize_t got = ::read(fd, out.bytes.data() + taken, size_t(out.bytes.size() - taken));
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) out.failure = reason(errno);
                if (got <= 0) break;
                taken += got;
            }
            out.bytes.truncate(taken);
            // With a limit of 10 the buffer holds 11 bytes; a file grown to 15 fills it, so the
            // size becomes 11 and the bytes are dropped. The caller sees a size over the limit,
            // just as for a file that was too large from the start.
            if (taken > limit) {
                out.state.stamp.size = taken;
                out.bytes.clear();
            }
        }
        ::close(fd);
        return out;
    }

    std::variant<FileStamp, QString> write(const QString& path, const QByteArray& bytes) override {
        WholeFileWriter writer(path);
        writer.write(bytes);
        if (const auto failed = writer.commit()) return *failed;
        // Reached only when the commit reported no failure, which is what allows the dereference.
        return state_of(*writer.written()).stamp;
    }

    Moved move_unless_taken(const QString& from, const QString& to) override {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        // The kernel checks the target and renames in one step, so nothing can take the name in
        // between.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return {Moved::Outcome::Moved, {}};
        if (errno == EEXIST) return {Moved::Outcome::Taken, {}};
        if (errno != EINVAL && errno != ENOSYS) return {Moved::Outcome::Failed, reason(errno)};
        // A file system without an exclusive rename: the name is looked at first.
        struct stat found {};
        // Only a clear ENOENT lets the rename go ahead: a dangling link at the target, or a look
        // that failed for another reason, counts as taken.
        if (::lstat(target.constData(), &found) == 0 || errno != ENOENT) return {Moved::Outcome::Taken, {}};
        if (::rename(source.constData(), target.constData()) == 0) return {Moved::Outcome::Moved, {}};
        return {Moved::Outcome::Failed, reason(errno)};
    }
};

}  // namespace

std::shared_ptr<StoreDisk> posix_store_disk() { return std::make_shared<PosixStoreDisk>(); }

}  // namespace larkwheel::shell
