#include "scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "asset_serving.h"
#include "content_policy.h"
#include "origin.h"

namespace larkwheel::shell {

SchemeHandler::SchemeHandler(const assets::AssetRecord& assets, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets), content_policy_(page_content_policy(assets)) {}

void SchemeHandler::register_scheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not LocalAccessAllowed: that would let any script of our pages read file: URLs. Nothing of the
    // app needs them; downloads and picked files go through the profile and the File API.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    // Qt 6.4 cannot add response headers: the scheme's CorsEnabled flag stands in for
    // "Access-Control-Allow-Origin" with our own origin, and a <meta> element in each page for
    // "Content-Security-Policy" (which leaves out frame-ancestors; the shell's windows frame no page of ours).
    const ServedAsset asset = serve_asset(assets_, job->requestUrl().toString(QUrl::FullyEncoded), content_policy_);
    auto* body = new QBuffer(job);
    body->setData(asset.body);
    job->reply(asset.content_type, body);
}

}  // namespace larkwheel::shell
