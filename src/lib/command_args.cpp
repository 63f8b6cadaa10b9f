/*
 * Reads typed values out of one call's JSON arguments and turns a wrong type into a sentence for
 * the caller. Each read first looks for an earlier error and for a bytes payload, then sorts what
 * it finds under the key into a value, an absence or a failure. A recorded error makes later reads
 * return early, so it is never overwritten, and a caller can read several keys and ask failed()
 * once at the end.
 */
#include "command_args.h"

#include <cmath>

namespace larkwheel_lib {

using larkwheel::shell::Invocation;

QString describe_json_value(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean `%1`").arg(value.toBool() ? "true" : "false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers below 2^53 in magnitude print as integers: 5.0 gives "integer `5`", 5.5
        // gives "floating point `5.5`". The bound also keeps the cast to qint64 in range.
        if (std::trunc(number) == number && std::abs(number) < 9.007199254740992e15)
            return QStringLiteral("integer `%1`").arg(qint64(number));
        return QStringLiteral("floating point `%1`").arg(number);
    }
    case QJsonValue::String: return QStringLiteral("string \"%1\"").arg(value.toString());
    case QJsonValue::Array: return QStringLiteral("sequence");
    case QJsonValue::Object: return QStringLiteral("map");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("unit value");
}

ArgReader::ArgReader(QString command, const Invocation& call) : command_(std::move(command)), call_(call) {}

bool ArgReader::bytes_payload(const QString& key) {
    // Both readers ask this before they call json(), so a bytes payload ends as an error text and
    // is not looked up as JSON.
    if (!std::holds_alternative<QByteArray>(call_.args)) return false;
    error_ = QStringLiteral("command %1 expected a value for key %2 but the IPC call used a bytes payload")
                 .arg(command_, key);
    return true;
}

void ArgReader::fail_type(const QString& key, const QJsonValue& value, const char* expected) {
    error_ = QStringLiteral("invalid args `%1` for command `%2`: invalid type: %3, expected %4")
                 .arg(key, command_, describe_json_value(value), QLatin1String(expected));
}

std::optional<QString> ArgReader::text_or_absent(const QString& key) {
    if (failed() || bytes_payload(key)) return std::nullopt;
    const QJsonValue value = call_.json().value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isString()) return value.toString();
    fail_type(key, value, "a string");
    return std::nullopt;
}

// The false returned on failure looks like a real false, so the caller has to ask failed() before
// using it.
bool ArgReader::required_bool(const QString& key) {
    if (failed() || bytes_payload(key)) return false;
    const QJsonValue value = call_.json().value(key);
    if (value.isBool()) return value.toBool();
    // A key that is present but null is not undefined; it goes to fail_type and reads "invalid
    // type: null, expected a boolean".
    if (value.isUndefined())
        error_ = QStringLiteral("command %1 missing required key %2").arg(command_, key);
    else
        fail_type(key, value, "a boolean");
    return false;
}

}  // namespace larkwheel_lib
