// One call from a page to the shell, and its answer.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <variant>

namespace larkwheel::shell {

struct Invocation {
    QString window;   // label of the calling window, known on the native side
    QString command;  // "set_timer_active" or "plugin:<service>|<command>"
    std::variant<QJsonObject, QByteArray> args;

    const QJsonObject& json() const {
        static const QJsonObject empty;
        const auto* object = std::get_if<QJsonObject>(&args);
        return object ? *object : empty;
    }
};

struct InvokeResult {
    bool ok = true;
    QJsonValue value;
    QString error;

    static InvokeResult success(QJsonValue value = QJsonValue::Null) { return {true, std::move(value), {}}; }
    static InvokeResult failure(QString error) { return {false, QJsonValue::Null, std::move(error)}; }
};

using Reply = std::function<void(InvokeResult)>;

/// Any JSON value as text; QJsonDocument alone writes only objects and arrays.
inline QString json_text(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

inline QString command_not_found(const QString& command) {
    return QStringLiteral("Command %1 not found").arg(command);
}

}  // namespace larkwheel::shell
