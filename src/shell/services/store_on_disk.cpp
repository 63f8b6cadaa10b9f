/*
 * Turns a file's bytes into store values and back, and decides what happens to a file that stands
 * in the way. Reading sorts what it finds into missing, refused, usable, or a regular file that is
 * no store, which is renamed aside. Writing compares the file with the version the caller last
 * knew and renames a different one aside before replacing it. The caller carries that version
 * between calls: it starts as the stamp of a read, and each successful write updates it.
 */
#include "store_on_disk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace larkwheel::shell {
namespace {

/// How many names beside a file are tried before keeping it aside counts as failed.
constexpr int kAsideNames = 100;

// The callers rule out Missing and Regular before they ask, so the last text in practice describes
// Other.
QString what_is(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return QStringLiteral("a folder");
    case FileKind::Link: return QStringLiteral("a symbolic link");
    case FileKind::Pipe: return QStringLiteral("a named pipe");
    case FileKind::Socket: return QStringLiteral("a socket");
    case FileKind::Device: return QStringLiteral("a device");
    case FileKind::Missing:
    case FileKind::Regular:
    case FileKind::Other: break;
    }
    return QStringLiteral("a special file");
}

/// Why `bytes` hold no store, or nothing when `values` now hold it.
std::optional<QString> parse(const QByteArray& bytes, QJsonObject& values) {
    // `values` is set only on success. An empty file is a parse error, and a document whose top
    // level is an array fails the object test; both count as unreadable.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
    if (!doc.isObject()) return QStringLiteral("it holds no JSON object");
    values = doc.object();
    return std::nullopt;
}

/// Where a file was moved aside, or why it could not be.
struct Aside {
    std::optional<QString> name;
    QString failure;
};

/// Moves the file at `path` to a free name "<path><mark><UTC time>[-n]".
Aside move_aside(StoreDisk& disk, const QString& path, const QString& mark) {
    // The time is exact to the second, so two files put aside within one second share a stem and
    // the later one gets "-2".
    const QString stem = path + mark + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (int n = 1; n <= kAsideNames; ++n) {
        const QString aside = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // The rename itself reports a taken name, so a file kept earlier is not replaced. Only
        // Taken leads to the next name, from the bare stem through "-2" up to "-100"; Failed ends
        // the search at once.
        const Moved moved = disk.move_unless_taken(path, aside);
        if (moved.outcome == Moved::Outcome::Moved) return {QFileInfo(aside).fileName(), {}};
        if (moved.outcome == Moved::Outcome::Failed) return {std::nullopt, moved.failure};
    }
    return {std::nullopt, QStringLiteral("no free name beside it")};
}

}  // namespace

StoreRead read_store_file(StoreDisk& disk, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    StoreRead out;
    const FileRead read = disk.read(path, kMaxStoreBytes);
    // What stands at the path is judged before the read's own failure, so a folder or link is
    // named as such whatever the read reported.
    if (read.state.failure) out.refused = QStringLiteral("cannot look at %1: %2").arg(name, *read.state.failure);
    else if (read.state.kind != FileKind::Missing && read.state.kind != FileKind::Regular)
        out.refused = QStringLiteral("%1 is %2, not a regular file: it is left as it is, and the store is neither read nor saved").arg(name, what_is(read.state.kind));
    else if (read.failure)
        out.refused = QStringLiteral("cannot read %1: %2; it is left as it is, and the store is neither read nor saved").arg(name, *read.failure);
    // A missing file returns with no values, stamp or refusal: the store starts from its defaults
    // and can be saved.
    if (out.refused || read.state.kind == FileKind::Missing) return out;

    // The size is tested before parsing because a file over the limit comes without bytes; parsing
    // those would give a misleading reason.
    std::optional<QString> why;
    QJsonObject values;
    if (read.state.stamp.size > kMaxStoreBytes)
        why = QStringLiteral("it holds %1 bytes, more than the %2 a store may hold").arg(read.state.stamp.size).arg(kMaxStoreBytes);
    else
        why = parse(read.bytes, values);
    if (!why) {
        // The text is measured again as the store would write it, since indentation makes compact
        // JSON grow: {"a":1} takes 7 bytes, but 13 once spread over three lines.
        out.text = json_two_space(values);
        if (out.text.size() > kMaxStoreBytes)
            why = QStringLiteral("written as a store it takes %1 bytes, more than the %2 a store may hold").arg(out.text.size()).arg(kMaxStoreBytes);
    }
    if (!why) {
        out.values = values;
        out.stamp = read.state.stamp;
        return out;
    }
    // Text is handed over only together with values. The stamp stays empty too, as the values no
    // longer come from this file.
    out.text.clear();
    // The bytes may be a hand edit with one comma too many, or a file cut short: they survive beside
    // the new file, and the user's values start again from the defaults.
    const Aside aside = move_aside(disk, path, QStringLiteral(".unreadable-"));
    if (aside.name) out.kept_aside = QStringLiteral("cannot read %1: %2; it is kept as %3 and the store starts from its defaults").arg(name, *why, *aside.name);
    else out.refused = QStringLiteral("cannot read %1: %2; it cannot be moved aside either (%3), so the store is not saved").arg(name, *why, aside.failure);
    return out;
}

std::optional<QString> write_store_file(StoreDisk& disk, const QString& path, const QByteArray& text, std::optional<FileStamp>& known) {
    const QString name = QFileInfo(path).fileName();
    const FileState now = disk.inspect(path);
    if (now.failure) return QStringLiteral("cannot look at %1: %2; it was not written").arg(name, *now.failure);
    if (now.kind != FileKind::Missing && now.kind != FileKind::Regular)
        return QStringLiteral("%1 is %2, not a regular file: it is left as it is and was not written").arg(name, what_is(now.kind));
    // An empty `known` differs from every stamp, so a file that appeared after the store found
    // none is kept aside too. A file that has vanished needs no such step and is simply written
    // anew.
    if (now.kind == FileKind::Regular && now.stamp != known) {
        const Aside aside = move_aside(disk, path, QStringLiteral(".edited-"));
        if (!aside.name)
            return QStringLiteral("%1 was changed on disk, and the changed file cannot be kept aside (%2): it was not written").arg(name, aside.failure);
        std::fprintf(stderr, "%s was changed on disk since it was read: the changed file is kept as %s\n", qPrintable(name), qPrintable(*aside.name));
    }
    // `known` changes only on success, so after a failed write the next one still compares with
    // the version known before.
    const auto written = disk.write(path, text);
    if (const auto* failed = std::get_if<QString>(&written)) return *failed;
    known = std::get<FileStamp>(written);
    return std::nullopt;
}

QByteArray json_two_space(const QJsonObject& values) {
    // Qt indents by four; a line can only begin with indentation (strings hold no raw line feed).
    const QByteArray four = QJsonDocument(values).toJson(QJsonDocument::Indented);
    QByteArray out;
    out.reserve(four.size());
    // Each round copies one line with half its leading spaces, so eight become four.
    for (qsizetype at = 0; at < four.size();) {
        qsizetype spaces = 0;
        while (at + spaces < four.size() && four[at + spaces] == ' ') ++spaces;
        // The search starts behind the indentation; a last line without a line feed runs to the
        // end of the text.
        const qsizetype end = four.indexOf('\n', at + spaces);
        const qsizetype next = end < 0 ? four.size() : end + 1;
        out.append(spaces / 2, ' ').append(four.constData() + at + spaces, next - at - spaces);
        at = next;
    }
    return out;
}

}  // namespace larkwheel::shell
