// Process tests run side by side (ctest -j), except those that need the machine to themselves: a lock
// in the build folder lets each start only when its turn comes.
#pragma once

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace larkwheel_test {

/// Held for a test's life. A test beside others shares the room; a test alone holds the room by itself,
/// and holds the gate from before it waits for the room to empty, so that it waits only for the tests
/// already running and none starts until it has ended.
class ProcessTestTurn {
public:
    explicit ProcessTestTurn(bool alone) : gate_(open_lock("shell-process-tests.gate")), room_(open_lock("shell-process-tests.room")) {
        lock(gate_, LOCK_EX);
        lock(room_, alone ? LOCK_EX : LOCK_SH);
        if (!alone) lock(gate_, LOCK_UN);
    }
    ~ProcessTestTurn() {
        ::close(room_);
        ::close(gate_);
    }
    ProcessTestTurn(const ProcessTestTurn&) = delete;
    ProcessTestTurn& operator=(const ProcessTestTurn&) = delete;

private:
    static int open_lock(const char* name) {
        const QByteArray path = QFile::encodeName(QCoreApplication::applicationDirPath() + "/" + name);
        return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    static void lock(int fd, int operation) {
        while (::flock(fd, operation) != 0 && errno == EINTR) {
        }
    }

    int gate_;
    int room_;
};

}  // namespace larkwheel_test
