/*
 * Turns a request URL into the embedded file that answers it, together with a content type and
 * body. serve_asset drives the steps: it resolves the URL to a table key, reads that file, takes
 * the type from the body's first bytes or else the requested extension, and puts the content
 * policy into a body typed as HTML. Nothing is remembered between requests.
 */
#include "asset_serving.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <utility>

#include "content_policy.h"
#include "origin.h"

namespace larkwheel::shell {
namespace {

// Decoding comes last, so that an encoded %3F or %23 stays part of the name instead of cutting it.
// One trailing slash is dropped: "/docs/?q=1" becomes "/docs", and the root becomes empty.
QString request_path(const QString& url) {
    QString path = url;
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0) path.truncate(cut);
    if (path.startsWith(kOrigin)) path.remove(0, kOrigin.size());
    if (path.endsWith('/')) path.chop(1);
    // Percent-decoded; invalid UTF-8 becomes U+FFFD.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

QByteArray sniff(const QByteArray& body) {
    // A signature that holds a NUL byte needs its explicit length, since a plain C string would
    // end there.
    static const std::array<std::pair<QByteArray, QByteArray>, 9> signatures{{
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {QByteArray("\xff\xd8\xff", 3), "image/jpeg"},
        {QByteArray("GIF8"), "image/gif"},
        {QByteArray("\x00\x00\x01\x00", 4), "image/x-icon"},
        {QByteArray("wOF2"), "font/woff2"},
        {QByteArray("wOFF"), "font/woff"},
        {QByteArray("%PDF-"), "application/pdf"},
        {QByteArray("OTTO"), "font/otf"},
        {QByteArray("\x00\x01\x00\x00", 4), "font/ttf"},
    }};
    for (const auto& [magic, type] : signatures)
        if (body.startsWith(magic)) return type;
    // RIFF is a container shared with other formats, such as WAV, so the format name at bytes 8 to
    // 11 decides.
    if (body.startsWith("RIFF") && body.mid(8, 4) == "WEBP") return "image/webp";
    const QByteArray head = body.left(64).trimmed().toLower();
    if (head.startsWith("<!doctype html") || head.startsWith("<html")) return "text/html";
    return {};
}

QByteArray type_by_extension(const QString& path) {
    const QString ext = path.section('.', -1).toLower();
    if (!path.contains('.')) return "application/octet-stream";
    if (ext == "css" || ext == "less" || ext == "sass" || ext == "styl") return "text/css";
    if (ext == "csv") return "text/csv";
    if (ext == "html") return "text/html";
    if (ext == "ico") return "image/vnd.microsoft.icon";
    if (ext == "js" || ext == "mjs") return "text/javascript";
    if (ext == "json") return "application/json";
    if (ext == "jsonld") return "application/ld+json";
    if (ext == "mp4") return "video/mp4";
    if (ext == "rtf") return "application/rtf";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "txt") return "text/plain";
    if (ext == "webmanifest") return "application/manifest+json";
    return "application/octet-stream";
}

}  // namespace

QString resolve_asset_key(const assets::AssetRecord& record, const QString& url) {
    QString path = request_path(url);
    path = path.isEmpty() ? QStringLiteral("index.html") : path.mid(1);
    // The first key found wins. "/docs" tries "/docs", "/docs.html", "/docs/index.html" and then
    // "/index.html", so an unknown path gets the start page.
    const std::array<QString, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                            QStringLiteral("/index.html")};
    for (const auto& key : candidates)
        if (record.contains(key.toStdString())) return key;
    return QStringLiteral("/index.html");
}

QByteArray content_type_for(const QString& path, const QByteArray& body) {
    if (!path.endsWith(QLatin1String(".svg"))) {
        const QByteArray sniffed = sniff(body);
        if (!sniffed.isEmpty()) return sniffed;
    }
    return type_by_extension(path);
}

ServedAsset serve_asset(const assets::AssetRecord& record, const QString& url, const QString& content_policy) {
    ServedAsset served;
    served.key = resolve_asset_key(record, url);
    const auto contents = record.read(served.key.toStdString());
    served.body = contents ? QByteArray::fromStdString(*contents) : QByteArray();
    if (served.key.endsWith(QLatin1String(".html"))) served.body = QString::fromUtf8(served.body).toUtf8();
    // The type follows the requested path, not the key: "/about" answered by "/about.html" has no
    // extension to go by, so text/html has to come from the body.
    served.content_type = content_type_for(request_path(url), served.body);
    if (served.content_type == "text/html") served.body = with_content_policy(served.body, content_policy);
    return served;
}

}  // namespace larkwheel::shell
