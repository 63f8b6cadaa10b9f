#include "termination_signals.h"

#include <QMetaObject>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace larkwheel::shell {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written into the pipe by the destructor: no signal has the number 0.
constexpr char kStop = 0;

int signal_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the signal's number into the pipe, never blocking (a full pipe
// already holds signals enough).
void write_signal(int sig) {
    const int saved = errno;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void set_action(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

[[noreturn]] void end_as_by_default(int sig) {
    std::fprintf(stderr, "the main thread did not take %s within %lld s: ending without an orderly quit\n", strsignal(sig),
                 static_cast<long long>(TerminationSignals::kTakeWithin.count() / 1000));
    std::fflush(stderr);
    std::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);  // to the process: a thread that blocks the signal does not hold it back
    for (;;) ::pause();
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> on_signal)
    : on_signal_(std::move(on_signal)), receiver_(std::make_unique<QObject>()) {
    if (::pipe2(signal_pipe, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "termination signals keep their default action: %s\n", std::strerror(errno));
        return;
    }
    ::fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    watcher_ = std::thread([this] { watch(); });
    set_action(write_signal);
}

TerminationSignals::~TerminationSignals() {
    if (!watcher_.joinable()) return;
    set_action(SIG_DFL);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &kStop, 1);
    watcher_.join();
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    signal_pipe[0] = signal_pipe[1] = -1;
}

void TerminationSignals::watch() {
    // The signals themselves go to other threads: this one only reads what their handler wrote.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    unsigned long passed = 0;
    for (char byte = 0;;) {
        const ssize_t got = ::read(signal_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == kStop) return;
        ++passed;
        QMetaObject::invokeMethod(receiver_.get(), [this] {
            {
                std::lock_guard lock(mutex_);
                ++taken_;
            }
            changed_.notify_all();
            on_signal_();
        }, Qt::QueuedConnection);
        if (!wait_until_taken(passed)) return end_as_by_default(byte);
    }
}

bool TerminationSignals::wait_until_taken(unsigned long passed) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kTakeWithin, [&] { return taken_ >= passed || stopping_; });
    return taken_ >= passed || stopping_;
}

}  // namespace larkwheel::shell
