// A tiny HTTP/1.1 server on loopback for the sync task's tests: each request is handed to the
// test's handler with its socket, and logged.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace larkwheel_test {

struct FakeRequest {
    QString path;
    std::map<QByteArray, QByteArray> headers;  // lower-case names
    qint64 at_ms;
};

class FakeService {
public:
    using Handler = std::function<void(const FakeRequest&, QTcpSocket*)>;

    FakeService() {
        clock_.start();
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                peak_open = std::max(peak_open, ++open);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --open;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }

    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    Handler handler;
    std::vector<FakeRequest> requests;
    int open = 0;       // connections not yet closed by either side
    int peak_open = 0;  // the most that were open at once

    size_t count(const QString& path) const {
        size_t n = 0;
        for (const auto& r : requests) n += r.path == path;
        return n;
    }

    static void respond(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extra = {}) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" + extra +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    /// A refusal whose body never ends: its length is announced, a first part sent, no more.
    static void respond_endless(QTcpSocket* socket, int status) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 1000000000\r\n\r\n" +
                      QByteArray(4096, ' '));
    }
    /// Headers of an event stream whose body runs until the socket closes.
    static void open_stream(QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
        socket->flush();
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        FakeRequest request{QString::fromLatin1(lines.first().split(' ').value(1)), {}, clock_.elapsed()};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        buffers_.erase(socket);
        requests.push_back(request);
        if (handler) handler(request, socket);
    }

    QTcpServer server_;
    QElapsedTimer clock_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

/// Runs the event loop until `done` holds or the deadline passes; answers `done()`.
inline bool wait_until(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace larkwheel_test
