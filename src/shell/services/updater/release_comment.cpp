/*
 * Splits the comment into fields by key, then compares version and file with the expected ones,
 * character for character. A bad field is reported first, then a missing key, then a differing
 * version, then a differing file.
 */
#include "release_comment.h"

#include <QHash>
#include <QRegularExpression>

namespace larkwheel::shell::updater {

std::optional<QString> check_release_comment(const QByteArray& comment, const QString& file_name, const QString& version) {
    static const QRegularExpression separators(QStringLiteral("[\t ]+"));
    QHash<QString, QString> fields;
    for (const QString& field : QString::fromUtf8(comment).split(separators, Qt::SkipEmptyParts)) {
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        // Refuses a field without a colon (-1) and one with an empty key (0); an empty value
        // passes here.
        if (colon <= 0) return QStringLiteral("The update signature's comment is malformed");
        const QString key = field.left(colon);
        // A second "version:" could say one thing to us and another to a reader of the comment.
        if (fields.contains(key)) return QStringLiteral("The update signature's comment names %1 twice").arg(key);
        // Only the first colon splits, so a value may hold more of them: "a:b:c" gives key "a" and
        // value "b:c".
        fields.insert(key, field.mid(colon + 1));
    }
    if (!fields.contains(QStringLiteral("file")) || !fields.contains(QStringLiteral("version"))) {
        return QStringLiteral("The update signature does not name its file and version");
    }
    if (fields.value(QStringLiteral("version")) != version) {
        return QStringLiteral("The update signature is for version %1, not %2").arg(fields.value(QStringLiteral("version")), version);
    }
    if (fields.value(QStringLiteral("file")) != file_name) {
        return QStringLiteral("The update signature is for the file %1, not %2").arg(fields.value(QStringLiteral("file")), file_name);
    }
    return std::nullopt;
}

}  // namespace larkwheel::shell::updater
