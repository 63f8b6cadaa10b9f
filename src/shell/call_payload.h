// Reading a page's call arguments as they come over the channel.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace larkwheel::shell {

struct CallPayload {
    std::variant<QJsonObject, QByteArray> args;
    /// "invalid args ..." when the payload is not what its kind says; then `args` is empty.
    std::optional<QString> error;
};

/// `kind` "json": the payload must be a JSON object's text; "bytes": Base64.
CallPayload read_call_payload(const QString& command, const QString& kind, const QString& payload);

}  // namespace larkwheel::shell
