#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "../app.h"
#include "instance_folder.h"

namespace larkwheel::shell {
namespace {

constexpr int kHandOverTimeoutMs = 2000;
// A hand-over is a few hundred bytes (arguments and a folder); a peer sending more is no launch of ours.
constexpr qint64 kMaxHandOverBytes = 64 * 1024;

bool trusted_at(const QString& path, GuardPath kind) {
    struct stat found {};
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && trusted_guard_path(kind, found, getuid());
}

bool hand_over(const QString& name) {
    if (!trusted_at(name, GuardPath::Socket)) return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kHandOverTimeoutMs)) return false;
    const QJsonObject message{{"args", QJsonArray::fromStringList(QCoreApplication::arguments())},
                              {"cwd", QDir::currentPath()}};
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + "\n");
    socket.waitForBytesWritten(kHandOverTimeoutMs);
    // Wait for the running instance to read it before this process ends.
    socket.waitForReadyRead(kHandOverTimeoutMs);
    return true;
}

/// An exclusive lock on a file beside the socket, held while a launch decides whether it is the
/// instance: only then may it remove a socket nobody answers on and listen itself.
class DecisionLock {
public:
    explicit DecisionLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        struct stat found {};
        if (fd_ >= 0 && (::fstat(fd_, &found) != 0 || !trusted_guard_path(GuardPath::Lock, found, getuid()))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    bool held() const { return fd_ >= 0; }
    ~DecisionLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    DecisionLock(const DecisionLock&) = delete;
    DecisionLock& operator=(const DecisionLock&) = delete;

private:
    int fd_;
};

}  // namespace

SingleInstance::SingleInstance(Callback callback) : callback_(std::move(callback)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::on_build(App& app) {
    const QString folder =
        choose_instance_folder(instance_folder_candidates(app.context().package.identifier), system_folder_probe(), getuid());
    if (folder.isEmpty()) {
        std::fprintf(stderr, "no private folder for the single-instance guard: this launch starts without it\n");
        return true;
    }
    const QString name = folder + QStringLiteral("/instance.sock");
    {
        const DecisionLock lock(folder + QStringLiteral("/instance.lock"));
        if (!lock.held()) {
            std::fprintf(stderr, "the single-instance lock is not this user's own: this launch starts without the guard\n");
            return true;
        }
        if (hand_over(name)) return false;
#ifdef LARKWHEEL_TEST_SEAMS
        // Widens the moment between finding nobody and listening, where two launches could meet.
        if (const int pause = qEnvironmentVariableIntValue("LARKWHEEL_TEST_GUARD_PAUSE_MS")) QThread::msleep(pause);
#endif
        // Nobody answers: whatever is there belongs to a process that died, or is not ours to trust.
        QLocalServer::removeServer(name);
        server_ = std::make_unique<QLocalServer>();
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_->listen(name))
            std::fprintf(stderr, "second launches cannot reach this instance: %s\n", qPrintable(server_->errorString()));
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, &app] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            peer->setReadBufferSize(kMaxHandOverBytes);
            const auto drop = [peer] {
                peer->abort();
                peer->deleteLater();
            };
            QTimer::singleShot(kHandOverTimeoutMs, peer, drop);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, &app, peer, drop] {
                if (!peer->canReadLine()) {
                    if (peer->bytesAvailable() >= kMaxHandOverBytes) drop();
                    return;
                }
                const QJsonObject message = QJsonDocument::fromJson(peer->readLine()).object();
                peer->write("ok\n");
                peer->flush();
                peer->disconnectFromServer();
                QStringList args;
                for (const auto& a : message.value("args").toArray()) args << a.toString();
                callback_(app, args, message.value("cwd").toString());
            });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

void SingleInstance::on_exit(App&) {
    if (server_) server_->close();
}

}  // namespace larkwheel::shell
