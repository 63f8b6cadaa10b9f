#include "capped_body.h"

#include <QNetworkReply>

#include <memory>

namespace larkwheel::shell::updater {
namespace {

/// Most of the body Qt holds before it is handed on: the server waits for us beyond that.
constexpr qint64 kReadBuffer = 256 * 1024;

}  // namespace

void read_capped_body(QNetworkReply* reply, qint64 max_bytes, BodySink sink, BodyDone done) {
    struct Reading {
        qint64 taken = 0;
        std::optional<QString> refused;
    };
    auto reading = std::make_shared<Reading>();
    reply->setReadBufferSize(kReadBuffer);
    const auto refuse = [reply, reading](const QString& why) {
        if (reading->refused) return;
        reading->refused = why;
        // Aborted from the event loop, not inside the reply's own signal; nothing more is read
        // meanwhile, and the bounded buffer keeps the network from taking in more than it holds.
        QMetaObject::invokeMethod(reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    };
    const QString too_large = QStringLiteral("The update server sent more than an update can hold");
    const auto take = [reply, reading, max_bytes, sink = std::move(sink), refuse, too_large] {
        if (reading->refused) return;
        const QByteArray piece = reply->readAll();
        reading->taken += piece.size();
        if (reading->taken > max_bytes) return refuse(too_large);
        if (!piece.isEmpty() && !sink(piece)) refuse(QStringLiteral("The update could not be saved"));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, max_bytes, refuse, too_large] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > max_bytes) refuse(too_large);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, reading, take, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!reading->refused && (reply->error() != QNetworkReply::NoError || status != 200)) {
            return done(QStringLiteral("The update server could not be reached: ") + reply->errorString());
        }
        take();
        done(reading->refused);
    });
}

}  // namespace larkwheel::shell::updater
