// Shrinks the kernel's buffers on both ends of a loopback connection whose client is in this
// process, so that what a fake service has handed to the kernel is, within a few KiB, what the
// client has read: tests can then bound what the client takes in close to its own cap.
#pragma once

#include <QDir>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace larkwheel_test {

/// The descriptor of this process's other end of `socket`'s connection, or -1.
inline int peer_descriptor(const QTcpSocket& socket) {
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        sockaddr_in local{};
        sockaddr_in remote{};
        socklen_t size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET) continue;
        size = sizeof remote;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &size) != 0) continue;
        if (ntohs(local.sin_port) == socket.peerPort() && ntohs(remote.sin_port) == socket.localPort()) return fd;
    }
    return -1;
}

/// Fixes the service's send buffer and the client's receive buffer at 16 KiB each (the kernel
/// doubles both for its bookkeeping); false when the client's end is not in this process.
inline bool narrow_buffers(QTcpSocket& socket) {
    constexpr int kBuffer = 16 * 1024;
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kBuffer);
    const int peer = peer_descriptor(socket);
    return peer >= 0 && setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer) == 0;
}

}  // namespace larkwheel_test
