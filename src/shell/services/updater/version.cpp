/*
 * Parses two version strings and orders them by semantic versioning: the three numbers first, then
 * the pre-release identifiers from left to right. Build metadata after "+" is accepted but not
 * kept, so 1.2.0+a and 1.2.0+b rank equal and neither is newer. If either string does not fit the
 * shape, the answer is empty, not false.
 */
#include "version.h"

#include <QRegularExpression>
#include <QStringList>

#include <compare>

namespace larkwheel::shell::updater {
namespace {

struct Version {
    qulonglong major, minor, patch;
    QStringList pre_release;  // empty for a release
};

std::optional<Version> parse(const QString& text) {
    // Nine digits at most for each number, so toULongLong cannot overflow; "01" is refused for its
    // leading zero, while a leading "v" is allowed.
    static const QRegularExpression shape(
        QStringLiteral(R"(^v?(0|[1-9]\d{0,8})\.(0|[1-9]\d{0,8})\.(0|[1-9]\d{0,8})(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z.-]+)?$)"));
    const auto match = shape.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return Version{match.captured(1).toULongLong(), match.captured(2).toULongLong(), match.captured(3).toULongLong(),
                   match.captured(4).isEmpty() ? QStringList{} : match.captured(4).split(QLatin1Char('.'))};
}

std::strong_ordering compare_identifier(const QString& a, const QString& b) {
    bool a_number = false, b_number = false;
    const auto a_value = a.toULongLong(&a_number);
    const auto b_value = b.toULongLong(&b_number);
    // Compared by value, "rc.10" is newer than "rc.9"; as text it would be older.
    if (a_number && b_number) return a_value <=> b_value;
    // A number ranks below a word, so 1.0.0-1 is older than 1.0.0-alpha.
    if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return order <=> 0;
}

std::strong_ordering compare(const Version& a, const Version& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // A release is newer than any of its pre-releases.
    if (a.pre_release.isEmpty() != b.pre_release.isEmpty()) {
        return a.pre_release.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    for (qsizetype i = 0; i < qMin(a.pre_release.size(), b.pre_release.size()); ++i) {
        if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
    }
    // When all shared identifiers are equal, the longer list is newer: 1.0.0-rc.1 comes after
    // 1.0.0-rc.
    return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace

std::optional<bool> is_newer_version(const QString& offered, const QString& running) {
    const auto a = parse(offered);
    const auto b = parse(running);
    if (!a || !b) return std::nullopt;
    return compare(*a, *b) > 0;
}

}  // namespace larkwheel::shell::updater
