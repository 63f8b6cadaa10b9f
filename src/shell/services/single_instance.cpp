#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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
    if (hand_over(name)) return false;

    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        QLocalServer::removeServer(name);  // a stale socket of a process that died
        server_->listen(name);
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
