#include "downloads.h"

#include <QDir>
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

constexpr int kMaxNameLength = 200;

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

bool is_control(char16_t c) { return c < 0x20 || c == 0x7f; }

// Marks and overrides of text direction: in a name they can make "report\u202Efdp.sh" read as a PDF.
bool is_direction_format(char16_t c) {
    return (c >= 0x200e && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString download_folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Downloads"));
    return QDir::cleanPath(folder);
}

QString safe_download_name(const QString& suggested) {
    // Both separators count: a name from a page must never climb out of the folder or into a sub-folder.
    QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString kept;
    for (const QChar c : name)
        if (!is_control(c.unicode()) && !is_direction_format(c.unicode())) kept.append(c);
    kept = kept.trimmed();
    while (kept.startsWith(QLatin1Char('.'))) kept.remove(0, 1);
    kept = kept.trimmed();
    if (kept.size() > kMaxNameLength) kept = kept.right(kMaxNameLength);
    return kept.isEmpty() ? QStringLiteral("download") : kept;
}

QString unused_download_name(const QString& name, const std::function<bool(const QString&)>& taken) {
    if (!taken(name)) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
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
            const QFileInfo file(dir.filePath(candidate));
            return file.exists() || file.isSymLink() || pending->contains(candidate);
        };
        const QString name = unused_download_name(safe_download_name(request->suggestedFileName()), taken);
        pending->insert(name);
        request->setDownloadDirectory(dir.absolutePath());
        request->setDownloadFileName(name);
        QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, request, [&app, label, name, pending, request](auto state) {
            if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                pending->remove(name);
                report(app, label, true, name);
            } else if (state == QWebEngineDownloadRequest::DownloadCancelled || state == QWebEngineDownloadRequest::DownloadInterrupted) {
                pending->remove(name);
                report(app, label, false, name, request->interruptReasonString());
            }
        });
        request->accept();
    });
}

}  // namespace larkwheel::shell
