#include "downloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app.h"
#include "window.h"

namespace larkwheel::shell {

namespace {

/// Where the web engine writes a download until it is complete.
constexpr QLatin1String kPartSuffix(".download");

/// The most a name may take: the file systems in use hold 255 bytes of UTF-8 in a name, and the
/// download's part, its name and the suffix, must fit too.
constexpr qsizetype kMaxNameBytes = 255 - kPartSuffix.size();

/// The label of the window whose page asked for the download, or empty when none of ours did.
QString window_of(App& app, const QWebEnginePage* page) {
    for (auto* window : app.windows())
        if (window->view() && window->view()->page() == page) return window->label();
    return {};
}

void report(App& app, const QString& label, bool ok, const QString& name, const QString& error = {}) {
    if (label.isEmpty()) return;
    QJsonObject payload{{"ok", ok}, {"fileName", name}};
    if (!error.isEmpty()) payload.insert("error", error);
    app.emit_to(label, QString::fromLatin1(kDownloadFinishedEvent), payload);
}

QString part_of(const QString& path) { return path + kPartSuffix; }

/// Control and format characters (Unicode Cc and Cf) show nothing or act on the text around them:
/// in a name they can hide a part of it, or make "report\u202Efdp.sh" read as a PDF.
bool is_invisible(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

/// `stem` cut at a character's end so that it and `tail` take at most kMaxNameBytes of UTF-8.
QString fit_name(const QString& stem, const QString& tail) {
    qsizetype room = kMaxNameBytes - tail.toUtf8().size();
    QString kept;
    for (const char32_t c : stem.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        room -= character.toUtf8().size();
        if (room < 0) break;
        kept += character;
    }
    return kept + tail;
}

/// Where the extension begins (its dot), or -1 for a name without one: a "extension" of half the
/// limit or more is part of the name, so that a stem and a number always fit beside it.
qsizetype extension_at(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot).toUtf8().size() < kMaxNameBytes / 2 ? dot : -1;
}

}  // namespace

QString download_folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Downloads"));
    return QDir::cleanPath(folder);
}

QString safe_download_name(const QString& suggested) {
    // Both separators count: a name from a page must never climb out of the folder or into a sub-folder.
    const QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString kept;
    for (const char32_t c : name.toUcs4())
        if (!is_invisible(c)) kept += QString::fromUcs4(&c, 1);
    // Until nothing changes: a blank removed can bare another leading dot (". .profile").
    QString before;
    do {
        before = kept;
        kept = kept.trimmed();
        while (kept.startsWith(QLatin1Char('.'))) kept.remove(0, 1);
    } while (kept != before);
    if (kept.isEmpty()) return QStringLiteral("download");
    const qsizetype dot = extension_at(kept);
    return dot < 0 ? fit_name(kept, {}) : fit_name(kept.left(dot), kept.mid(dot));
}

QString unused_download_name(const QString& name, const std::function<bool(const QString&)>& taken) {
    if (!taken(name)) return name;
    const qsizetype dot = extension_at(name);
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        // The number fits within the limit too: the stem gives way to it.
        const QString candidate = fit_name(stem, QStringLiteral(" (%1)%2").arg(n).arg(extension));
        if (!taken(candidate)) return candidate;
    }
}

void install_download_saver(App& app, QWebEngineProfile* profile, const QString& folder) {
    // Names handed out to downloads still under way, which are not on disk yet.
    auto pending = std::make_shared<QSet<QString>>();
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [&app, folder, pending](QWebEngineDownloadRequest* request) {
        const QString label = window_of(app, request->page());
        const QDir dir(folder);
        if (!QDir().mkpath(folder)) {
            request->cancel();
            report(app, label, false, safe_download_name(request->suggestedFileName()), QStringLiteral("The download folder cannot be created"));
            return;
        }
        const auto taken = [&dir, &pending](const QString& candidate) {
            for (const QString& path : {dir.filePath(candidate), part_of(dir.filePath(candidate))}) {
                const QFileInfo file(path);
                if (file.exists() || file.isSymLink()) return true;
            }
            return pending->contains(candidate);
        };
        const QString name = unused_download_name(safe_download_name(request->suggestedFileName()), taken);
        pending->insert(name);
        request->setDownloadDirectory(dir.absolutePath());
        request->setDownloadFileName(name);
        QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, request,
                         [&app, label, name, pending, request, ended = false](auto state) mutable {
            if (ended) return;
            if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                ended = true;
                pending->remove(name);
                report(app, label, true, name);
            } else if (state == QWebEngineDownloadRequest::DownloadCancelled || state == QWebEngineDownloadRequest::DownloadInterrupted) {
                ended = true;
                pending->remove(name);
                report(app, label, false, name, request->interruptReasonString());
                // An interrupted download keeps its part for a resume that never comes (on a full
                // disk, all the room there is); the part's name was free, so it is ours to remove.
                if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
                    request->cancel();
                    QFile::remove(part_of(request->downloadDirectory() + QLatin1Char('/') + name));
                }
            }
        });
        request->accept();
    });
}

}  // namespace larkwheel::shell
