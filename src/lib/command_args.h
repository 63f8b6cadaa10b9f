// Decoding of a command's arguments, first failure wins, with the texts the page receives.
#pragma once

#include <QString>

#include <optional>

#include "../shell/ipc.h"

namespace larkwheel_lib {

class ArgReader {
public:
    ArgReader(QString command, const larkwheel::shell::Invocation& call);

    /// A missing key or null gives nothing; a string gives the text; anything else fails.
    std::optional<QString> text_or_absent(const QString& key);
    /// true or false; a missing key or anything else fails.
    bool required_bool(const QString& key);

    bool failed() const { return error_.has_value(); }
    const QString& error() const { return *error_; }

private:
    bool bytes_payload(const QString& key);
    void fail_type(const QString& key, const QJsonValue& value, const char* expected);

    QString command_;
    const larkwheel::shell::Invocation& call_;
    std::optional<QString> error_;
};

/// The JSON reader's name for a value of the wrong type, e.g. "integer `5`".
QString describe_json_value(const QJsonValue& value);

}  // namespace larkwheel_lib
