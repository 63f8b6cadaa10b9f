#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "../app.h"

namespace larkwheel::shell {
namespace {

constexpr int kHandOverTimeoutMs = 2000;

bool hand_over(const QString& name) {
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
    explicit DecisionLock(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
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

QString SingleInstance::socket_name(const QString& identifier) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/" + identifier + "-" + QString::number(getuid()) + ".sock";
}

bool SingleInstance::on_build(App& app) {
    const QString name = socket_name(app.context().package.identifier);
    {
        const DecisionLock lock(name + ".lock");
        if (hand_over(name)) return false;
#ifdef LARKWHEEL_TEST_SEAMS
        // Widens the moment between finding nobody and listening, where two launches could meet.
        if (const int pause = qEnvironmentVariableIntValue("LARKWHEEL_TEST_GUARD_PAUSE_MS")) QThread::msleep(pause);
#endif
        // Nobody answers: whatever socket file is there belongs to a process that died.
        QLocalServer::removeServer(name);
        server_ = std::make_unique<QLocalServer>();
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_->listen(name))
            std::fprintf(stderr, "second launches cannot reach this instance: %s\n", qPrintable(server_->errorString()));
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, &app] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, &app, peer] {
                if (!peer->canReadLine()) return;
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
