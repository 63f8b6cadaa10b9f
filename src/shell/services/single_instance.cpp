#include "single_instance.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "../app.h"
#include "hand_over_listener.h"
#include "../own_files.h"
#include "instance_folder.h"

namespace larkwheel::shell {
namespace {

using Clock = std::chrono::steady_clock;

// How long a launch waits for the instance to confirm: its main thread answers once it has taken the
// hand-over, which a starting instance does as soon as its event loop runs (before its windows open);
// a frozen one never does.
constexpr int kConfirmWaitMs = 20000;
// How long a launch keeps trying while an instance holds the lock without taking its hand-over:
// one that is starting, quitting, or has more launches queued than its socket holds.
constexpr std::chrono::milliseconds kClaimWait{5000};
constexpr std::chrono::milliseconds kRetryEvery{50};
constexpr int kListenBacklog = 50;

bool trusted_at(const QString& path, GuardPath kind) {
    struct stat found {};
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && trusted_guard_path(kind, found, getuid());
}

std::optional<sockaddr_un> address_of(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

bool wait_for(int fd, short events, int ms) {
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, ms) == 1 && (watched.revents & events);
}

/// What a connection attempt found: an instance that confirmed the hand-over; one that was sent it
/// but did not confirm in time; one that it was not sent to, being over the cap; nobody (no socket,
/// or nobody listening on it); or a listener that took no connection now (its queue is full) or
/// not the whole message.
enum class Reach { HandedOver, Unconfirmed, TooLarge, Nobody, Busy };

/// What the peer on `fd` answers, up to its line end, within `ms`.
QByteArray read_answer(int fd, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= HandOver::taken().size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !wait_for(fd, POLLIN, int(left))) break;
        char piece[8];
        const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n <= 0) break;
        answer.append(piece, n);
    }
    return answer;
}

Reach hand_over(const QString& path, const QByteArray& message) {
    const auto address = address_of(path);
    if (!address || !trusted_at(path, GuardPath::Socket)) return Reach::Nobody;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Reach::Busy;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        ::close(fd);
        // Only a refusal or a missing socket says nobody is there; a full queue or a timeout does not.
        return error == ECONNREFUSED || error == ENOENT ? Reach::Nobody : Reach::Busy;
    }
    // Never a part of it: the instance would drop it unread.
    if (!HandOver::fits(message)) {
        ::close(fd);
        return Reach::TooLarge;
    }
    // Queued on the socket: the instance reads it when it can, even once this launch has ended.
    qsizetype sent = 0;
    while (sent < message.size() && wait_for(fd, POLLOUT, HandOver::kSendWithinMs)) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
    }
    if (sent < message.size()) {
        ::close(fd);
        return Reach::Busy;
    }
    const bool confirmed = HandOver::confirms(read_answer(fd, kConfirmWaitMs));
    ::close(fd);
    return confirmed ? Reach::HandedOver : Reach::Unconfirmed;
}

/// What the launch is once an instance was reached; nothing while it tries on.
std::optional<Launch> launch_ended_by(Reach reach) {
    switch (reach) {
    case Reach::HandedOver:
        return Launch::HandedOver;
    case Reach::Unconfirmed:
        return Launch::Unconfirmed;
    case Reach::TooLarge:
        return Launch::TooLarge;
    case Reach::Nobody:
    case Reach::Busy:
        break;
    }
    return std::nullopt;
}

/// The lock file, when it is this user's own file; -1 otherwise.
int open_lock(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat found {};
    if (fd >= 0 && (::fstat(fd, &found) != 0 || !trusted_guard_path(GuardPath::Lock, found, getuid()))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listen_backlog() {
#ifdef LARKWHEEL_TEST_SEAMS
    if (const int backlog = qEnvironmentVariableIntValue("LARKWHEEL_TEST_GUARD_BACKLOG")) return backlog;
#endif
    return kListenBacklog;
}

/// A socket listening at `path`, where whatever was there is replaced; -1 when none could be made.
int listen_at(const QString& path) {
    const auto address = address_of(path);
    if (!address) return -1;
    ::unlink(address->sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || ::chmod(address->sun_path, 0600) != 0 ||
        ::listen(fd, listen_backlog()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SingleInstance::SingleInstance(Callback callback) : callback_(std::move(callback)) {}

SingleInstance::~SingleInstance() {
    listener_.reset();
    // The lock stays until the process ends: the web engine still writes the profile after the application
    // is freed, and a launch meanwhile must wait for that, not open the same profile beside it.
}

Launch SingleInstance::claim(const QString& identifier, const QStringList& args, const QString& cwd) {
    const QString folder = choose_instance_folder(instance_folder_candidates(identifier), system_folder_probe(), getuid());
    if (folder.isEmpty()) {
        std::fprintf(stderr, "no private folder for the single-instance guard: this launch starts without it\n");
        return Launch::Unguarded;
    }
    const QString socket = folder + QLatin1Char('/') + kInstanceSocket;
    const int lock = open_lock(folder + QLatin1Char('/') + kInstanceLock);
    if (lock < 0) {
        std::fprintf(stderr, "the single-instance lock is not this user's own: this launch starts without the guard\n");
        return Launch::Unguarded;
    }
    const QByteArray message = HandOver::frame({args, cwd});
    const auto deadline = Clock::now() + kClaimWait;
    for (;;) {
        const Reach reach = hand_over(socket, message);
        if (const auto ended = launch_ended_by(reach)) {
            ::close(lock);
            return *ended;
        }
        // The socket goes only when nobody answers on it and no instance holds the lock: an
        // instance holds it as long as it lives, frozen or not.
        if (reach == Reach::Nobody && ::flock(lock, LOCK_EX | LOCK_NB) == 0) break;
        if (Clock::now() >= deadline) {
            ::close(lock);
            return Launch::NotAnswering;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    // `lock` stays open, and the lock held, until the process ends.
#ifdef LARKWHEEL_TEST_SEAMS
    // Widens the moment between taking the lock and listening, where two launches could meet.
    if (const int pause = qEnvironmentVariableIntValue("LARKWHEEL_TEST_GUARD_PAUSE_MS")) QThread::msleep(pause);
#endif
    const int listening = listen_at(socket);
    if (listening < 0) std::fprintf(stderr, "second launches cannot reach this instance: %s\n", std::strerror(errno));
    else listener_ = std::make_unique<HandOverListener>(listening, [this](ReceivedHandOver received) { keep(std::move(received)); });
    return Launch::Instance;
}

void SingleInstance::keep(ReceivedHandOver received) {
    std::lock_guard lock(kept_mutex_);
    if (kept_.size() >= kMaxWaiting) return;  // its launch reads the connection's end: not confirmed
    kept_.push_back(std::move(received));
    if (receiver_) QMetaObject::invokeMethod(receiver_.get(), [this] { deliver(); }, Qt::QueuedConnection);
}

void SingleInstance::deliver() {
    std::vector<ReceivedHandOver> taken;
    {
        std::lock_guard lock(kept_mutex_);
        taken.swap(kept_);
    }
    for (ReceivedHandOver& received : taken) {
        callback_(*app_, received.message().args, received.message().cwd);
        received.confirm();
    }
}

bool SingleInstance::on_build(App& app) {
    std::lock_guard lock(kept_mutex_);
    app_ = &app;
    receiver_ = std::make_unique<QObject>();
    if (!kept_.empty()) QMetaObject::invokeMethod(receiver_.get(), [this] { deliver(); }, Qt::QueuedConnection);
    return true;
}

void SingleInstance::on_exit(App&) {
    listener_.reset();
}

}  // namespace larkwheel::shell
