#include "hand_over.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace larkwheel::shell {

QByteArray HandOver::frame(const HandOverMessage& message) {
    const QJsonObject object{{"args", QJsonArray::fromStringList(message.args)}, {"cwd", message.cwd}};
    // Compact JSON holds no raw line feed: the line end is the message's end.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

HandOverMessage HandOver::parse(const QByteArray& line) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    HandOverMessage message;
    for (const auto& arg : object.value("args").toArray()) message.args << arg.toString();
    message.cwd = object.value("cwd").toString();
    return message;
}

}  // namespace larkwheel::shell
