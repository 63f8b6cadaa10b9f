/*
 * Builds the policy text for served pages and writes it into their HTML. The build's policy file
 * supplies a template, whose placeholder takes the service's origin once service_origin has
 * reduced the address to scheme, host and port. A template that is missing or lacks the
 * placeholder is replaced by a policy that blocks all loading.
 */
#include "content_policy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace larkwheel::shell {
namespace {

// Where the build's text leaves room for the service's origin (web/build/content-policy.ts).
const QString kServicePlaceholder = QStringLiteral("{service}");
const QString kNothingLoads = QStringLiteral("default-src 'none'");

}  // namespace

QString service_origin(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    // Rebuilt from its parts, never copied: nothing of the address can end a directive or add a source.
    QString host = url.host(QUrl::FullyEncoded);
    static const QRegularExpression name_or_ipv4(QStringLiteral("^[A-Za-z0-9.-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (ipv6.match(host).hasMatch() && host.contains(':')) host = "[" + host + "]";
    else if (!name_or_ipv4.match(host).hasMatch()) return {};
    return url.scheme() + "://" + host + (url.port() >= 0 ? ":" + QString::number(url.port()) : QString());
}

QString page_content_policy(const QByteArray& policy_file, const QString& api_base) {
    const QJsonObject file = QJsonDocument::fromJson(policy_file).object();
    const QString policy = file.value("shell").toString();
    // Unparsable JSON or a missing "shell" entry ends up here as an empty string, which holds no
    // placeholder.
    if (!policy.contains(kServicePlaceholder)) return kNothingLoads;
    // A non-empty api_base that is not an http(s) address gives an empty origin; it does not fall
    // back to the build's service.
    const QString service = api_base.isEmpty() ? file.value("service").toString() : service_origin(api_base);
    return QString(policy).replace(kServicePlaceholder, service_origin(service));
}

QString page_content_policy(const assets::AssetRecord& assets) {
    const auto file = assets.read("/content-policy.json");
    return page_content_policy(file ? QByteArray::fromStdString(*file) : QByteArray(),
                               qEnvironmentVariable("LARKWHEEL_API_BASE"));
}

QByteArray with_content_policy(const QByteArray& html, const QString& policy) {
    static const QRegularExpression head_start(QStringLiteral("<head\\b[^>]*>(\\s*<meta\\s+charset\\b[^>]*>)?"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString page = QString::fromUtf8(html);
    const QRegularExpressionMatch head = head_start.match(page);
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">").arg(policy.toHtmlEscaped());
    // Without a head element the policy goes at the very start of the page.
    const qsizetype at = head.hasMatch() ? head.capturedEnd() : 0;
    return (page.left(at) + meta + page.mid(at)).toUtf8();
}

}  // namespace larkwheel::shell
