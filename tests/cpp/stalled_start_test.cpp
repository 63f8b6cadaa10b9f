// The real shell with its main thread held at start, in an open that does not return (as a store file
// that was a named pipe once held it): a second launch is not told it was handed over, and SIGTERM still
// ends the shell. Needs a test build (LARKWHEEL_TEST_SEAMS) and Xvfb.
#include <QTemporaryDir>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "shell_process.h"
#include "shell_process_turn.h"

using namespace larkwheel_test;

namespace {

#ifdef LARKWHEEL_TEST_SEAMS

TEST(StalledStart, ASecondLaunchIsNotConfirmedAndSigtermEndsTheShell) {
    ProcessTestTurn turn{false};
    Xvfb xvfb;
    if (xvfb.display().isEmpty()) GTEST_SKIP() << "no Xvfb";
    QTemporaryDir home;
    const QString pipe = home.filePath("stall");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::map<QString, QString> shared{{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}};
    std::map<QString, QString> stalled = shared;
    stalled.emplace("LARKWHEEL_TEST_STALL_START", pipe);

    Shell first(xvfb.display(), stalled);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.wait_for("test-seam: start stalled\n", kPatienceMs)) << qPrintable(first.err.text());

    // Its listener reads the hand-over, but no main thread takes it: the launch waits its time, then says so.
    Shell second(xvfb.display(), shared);
    ASSERT_TRUE(second.start({"--from-second"}));
    EXPECT_EQ(second.wait_exit(), 1) << qPrintable(second.err.text());
    EXPECT_TRUE(second.err.text().contains("already running but did not confirm that it took this launch")) << qPrintable(second.err.text());
    EXPECT_TRUE(first.running());

    ::kill(pid_t(first.pid()), SIGTERM);
    first.wait_exit();  // ended by the signal: no exit code
    EXPECT_FALSE(first.running()) << "SIGTERM left the shell running";
    EXPECT_TRUE(first.err.text().contains("the main thread did not take Terminated")) << qPrintable(first.err.text());
}

#endif

}  // namespace
