/*
 * Checks a call's payload against its declared kind and gives back either the arguments or an
 * error text, so callers must test the error before using the arguments.
 */
#include "call_payload.h"

#include <QJsonDocument>

namespace larkwheel::shell {
namespace {

CallPayload refused(const QString& command, const QString& why) {
    // Both values go in by one arg() call, so a "%2" inside the command name is not replaced in
    // turn.
    return {QJsonObject{}, QStringLiteral("invalid args for command `%1`: %2").arg(command, why)};
}

}  // namespace

CallPayload read_call_payload(const QString& command, const QString& kind, const QString& payload) {
    if (kind == QLatin1String("bytes")) {
        // Without the abort option, invalid characters would be skipped and the command would get
        // altered bytes. An empty payload is valid and gives empty bytes.
        const auto decoded = QByteArray::fromBase64Encoding(payload.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return refused(command, QStringLiteral("the bytes payload is not Base64"));
        return {*decoded, std::nullopt};
    }
    if (kind != QLatin1String("json")) return refused(command, QStringLiteral("unknown payload kind \"%1\"").arg(kind));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return refused(command, QStringLiteral("the payload is not JSON (%1)").arg(error.errorString()));
    if (!doc.isObject()) return refused(command, QStringLiteral("expected a JSON object of arguments"));
    return {doc.object(), std::nullopt};
}

}  // namespace larkwheel::shell
