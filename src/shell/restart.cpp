#include "restart.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace larkwheel::shell {
namespace {

const char* const kReplacedProcess = "LARKWHEEL_REPLACES_PID";

bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

/// Pointers into `texts`, ending in the null pointer that exec wants.
std::vector<char*> pointers(std::vector<QByteArray>& texts) {
    std::vector<char*> out;
    for (QByteArray& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool start_replacement(const QString& executable, const QStringList& arguments) {
    std::vector<QByteArray> argv{QFile::encodeName(executable)};
    for (const QString& argument : arguments) argv.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> envp;
    for (char** entry = environ; *entry; ++entry)
        if (!QByteArray(*entry).startsWith(QByteArray(kReplacedProcess) + '=')) envp.emplace_back(*entry);
    envp.push_back(QByteArray(kReplacedProcess) + '=' + QByteArray::number(QCoreApplication::applicationPid()));
    std::vector<char*> argv_pointers = pointers(argv);
    std::vector<char*> envp_pointers = pointers(envp);

    // Only the standard streams are passed on: the web engine does not mark its sockets (the
    // debugging port's among them) close-on-exec, and the new process must open its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failure = ::posix_spawn(&child, argv.front().constData(), &actions, &attributes, argv_pointers.data(),
                                      envp_pointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0;
}

void wait_for_replaced_process(std::chrono::milliseconds limit) {
    bool ok = false;
    const pid_t pid = static_cast<pid_t>(qEnvironmentVariableIntValue(kReplacedProcess, &ok));
    // Not passed on: a later restart names its own process.
    qunsetenv(kReplacedProcess);
    if (!ok || pid <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace larkwheel::shell
