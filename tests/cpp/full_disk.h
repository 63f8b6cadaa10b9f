// Disks that fill: the writer's seam that fails one step of every write, and a real small file
// system (a tmpfs, which needs root) that tests fill up.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace larkwheel_test {

/// While `fail(step)` is in force, that step ("write", "flush" or "commit") of every file the shell
/// writes fails as on a full disk; the shell under test learns of it through its environment.
class FullDiskSeam {
public:
    FullDiskSeam() { qputenv("LARKWHEEL_TEST_WRITE_FAULT", marker().toUtf8()); }
    ~FullDiskSeam() { qunsetenv("LARKWHEEL_TEST_WRITE_FAULT"); }

    QString marker() const { return dir_.filePath("full-disk"); }
    void fail(const char* step) const {
        QFile file(marker());
        file.open(QIODevice::WriteOnly);
        file.write(step);
    }
    void clear() const { QFile::remove(marker()); }

private:
    QTemporaryDir dir_;
};

/// A tmpfs of `kib` KiB mounted on `folder` (made when missing) for the object's life.
class SmallFilesystem {
public:
    SmallFilesystem(const QString& folder, int kib) : folder_(folder) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFilesystem() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

    /// Fills what is left with a file of its own; false when it could not.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(folder_ + "/.filler").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void drain() const { QFile::remove(folder_ + "/.filler"); }

private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace larkwheel_test
