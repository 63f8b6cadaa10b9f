#include "hand_over_listener.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace larkwheel::shell {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef LARKWHEEL_TEST_SEAMS
void seam_say(const QString& line) {
    if (!qEnvironmentVariableIsSet("LARKWHEEL_TEST_CONTROLS")) return;
    std::printf("test-seam: %s\n", qPrintable(line));
    std::fflush(stdout);
}
#endif

/// A launch connected to the instance, and what it sent so far.
struct Peer {
    int fd;
    Clock::time_point deadline;
    QByteArray received;
};

/// Reads what `peer` sent; answers true once it is done with: its hand-over passed on with its connection
/// (`peer.fd` is then -1), or the peer dropped (gone, or sending more than a hand-over may take).
bool read_from(Peer& peer, const HandOverListener::Taken& taken) {
    char piece[4096];
    // Never more than a hand-over may take: a peer that sends more is dropped unread.
    const auto room = std::min<qint64>(qint64(sizeof piece), HandOver::kMaxBytes - peer.received.size());
    const ssize_t n = ::recv(peer.fd, piece, size_t(room), 0);
    if (n < 0) return errno != EAGAIN && errno != EINTR;
    if (n == 0) return true;
    peer.received.append(piece, n);
    const qsizetype end = peer.received.indexOf('\n');
    if (end < 0) {
        if (!HandOver::too_long(peer.received.size())) return false;
#ifdef LARKWHEEL_TEST_SEAMS
        seam_say(QStringLiteral("hand-over dropped at %1 bytes").arg(peer.received.size()));
#endif
        return true;
    }
    HandOverMessage message = HandOver::parse(peer.received.left(end + 1));
#ifdef LARKWHEEL_TEST_SEAMS
    seam_say(QStringLiteral("hand-over from %1").arg(message.cwd));
#endif
    taken(ReceivedHandOver(std::move(message), std::exchange(peer.fd, -1)));
    return true;
}

/// Milliseconds until the earliest peer's deadline; -1 (no limit) without peers.
int next_timeout(const std::vector<Peer>& peers, Clock::time_point now) {
    if (peers.empty()) return -1;
    auto earliest = peers.front().deadline;
    for (const Peer& peer : peers) earliest = std::min(earliest, peer.deadline);
    return int(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count()));
}

}  // namespace

ReceivedHandOver::~ReceivedHandOver() {
    if (peer_ >= 0) ::close(peer_);
}

void ReceivedHandOver::confirm() {
    if (peer_ < 0) return;
    const QByteArray answer = HandOver::taken();
    // The launch waits for these few bytes on an empty socket: they fit at once, or the launch is gone.
    [[maybe_unused]] const ssize_t sent = ::send(peer_, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(std::exchange(peer_, -1));
}

HandOverListener::HandOverListener(int listen_fd, Taken taken) : listen_fd_(listen_fd), taken_(std::move(taken)) {
    ::fcntl(listen_fd_, F_SETFL, ::fcntl(listen_fd_, F_GETFL) | O_NONBLOCK);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "second launches cannot reach this instance: %s\n", std::strerror(errno));
        return;
    }
    thread_ = std::thread([this] { run(); });
}

HandOverListener::~HandOverListener() {
    if (thread_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
        thread_.join();
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    ::close(listen_fd_);
}

void HandOverListener::run() {
    // Signals go to the application's own thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::vector<Peer> peers;
    std::vector<pollfd> watched;
    for (;;) {
        watched.assign({{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}});
        for (const Peer& peer : peers) watched.push_back({peer.fd, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), next_timeout(peers, Clock::now())) < 0 && errno != EINTR) break;
        if (watched[0].revents) break;
        const auto now = Clock::now();
        for (std::size_t i = peers.size(); i-- > 0;) {
            const bool done = (watched[i + 2].revents && read_from(peers[i], taken_)) || now >= peers[i].deadline;
            if (!done) continue;
            if (peers[i].fd >= 0) ::close(peers[i].fd);
            peers.erase(peers.begin() + std::ptrdiff_t(i));
        }
        if (!watched[1].revents) continue;
        for (int fd; (fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
            peers.push_back({fd, Clock::now() + std::chrono::milliseconds(HandOver::kSendWithinMs), {}});
    }
    for (const Peer& peer : peers) ::close(peer.fd);
}

}  // namespace larkwheel::shell
