#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "shell/restart.h"
#include "fake_service.h"

using larkwheel::shell::start_replacement;
using larkwheel::shell::wait_for_replaced_process;

namespace {

TEST(Restart, TheReplacementIsToldWhomToWaitForAndGetsOnlyTheStandardStreams) {
    QTemporaryDir dir;
    const QString report = dir.filePath("report");
    const int stray = ::open("/dev/null", O_RDONLY);  // not close-on-exec, as the web engine's sockets are not
    ASSERT_GE(stray, 3);
    ASSERT_TRUE(start_replacement("/bin/sh", {"-c", QString("{ echo $LARKWHEEL_REPLACES_PID; ls /proc/self/fd; } > %1.part && mv %1.part %1").arg(report)}));
    ::close(stray);
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return QFile::exists(report); }));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.front().toLongLong(), QCoreApplication::applicationPid());
    // At most 0, 1, 2 and the one `ls` opens to list them: an inherited descriptor would push that one up.
    for (qsizetype i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i].toInt(), 3) << lines.join(' ').constData();
}

TEST(Restart, WaitsUntilTheReplacedProcessHasEnded) {
    const pid_t replaced = ::fork();
    if (replaced == 0) {
        ::usleep(300 * 1000);
        ::_exit(0);
    }
    ASSERT_GT(replaced, 0);
    // Reaped as soon as it ends, so that it does not linger as a zombie that still counts as running.
    std::thread reaper([replaced] { ::waitpid(replaced, nullptr, 0); });
    qputenv("LARKWHEEL_REPLACES_PID", QByteArray::number(replaced));
    wait_for_replaced_process();
    EXPECT_NE(::kill(replaced, 0), 0);
    reaper.join();
    EXPECT_FALSE(qEnvironmentVariableIsSet("LARKWHEEL_REPLACES_PID"));
}

}  // namespace
