#include "capped_body.h"

#include <QNetworkReply>

#include <memory>

namespace larkwheel::shell::updater {

void read_capped_body(QNetworkReply* reply, qint64 max_bytes, BodyDone done) {
    auto too_large = std::make_shared<bool>(false);
    const auto check_size = [reply, max_bytes, too_large](qint64 size) {
        if (size <= max_bytes || *too_large) return;
        *too_large = true;
        // Aborted from the event loop, not inside the reply's own signal; the abort finishes it.
        QMetaObject::invokeMethod(reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, check_size] { check_size(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    // Nothing is read before the end, so what is available is all that came.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, check_size] { check_size(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, too_large, done = std::move(done)] {
        reply->deleteLater();
        if (*too_large) return done(std::nullopt, QStringLiteral("The update server sent more than an update can hold"));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            return done(std::nullopt, QStringLiteral("The update server could not be reached: ") + reply->errorString());
        }
        done(reply->readAll(), {});
    });
}

}  // namespace larkwheel::shell::updater
