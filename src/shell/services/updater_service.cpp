#include "updater_service.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "../app.h"
#include "updater/capped_body.h"
#include "updater/installer.h"

namespace larkwheel::shell {
namespace {

#ifdef LARKWHEEL_TEST_SEAMS
// Test builds only: process tests point the updater at a feed on loopback, trust that run's own
// certificate authority and use that run's key.
QString test_setting(const char* name, const QString& otherwise) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : otherwise;
}
#else
QString test_setting(const char*, const QString& otherwise) { return otherwise; }
#endif

void trust_test_authority(QNetworkRequest& request) {
    const QString ca_file = test_setting("LARKWHEEL_TEST_UPDATE_CA", {});
    if (ca_file.isEmpty()) return;
    auto ssl = request.sslConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(ca_file));
    request.setSslConfiguration(ssl);
}

/// GETs `url` over https only, following no redirect to anything else, and hands over a body of
/// at most `max_bytes`.
void fetch(QNetworkAccessManager& network, const QUrl& url, qint64 max_bytes, updater::BodyDone done) {
    if (!updater::is_secure_url(url)) return done(std::nullopt, QStringLiteral("Updates are fetched over https only"));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    trust_test_authority(request);
    auto* reply = network.get(request);
    updater::read_capped_body(reply, max_bytes, [reply, done = std::move(done)](std::optional<QByteArray> body, QString error) {
        if (body && !updater::is_secure_url(reply->url())) return done(std::nullopt, QStringLiteral("Updates are fetched over https only"));
        done(std::move(body), std::move(error));
    });
}

}  // namespace

QNetworkAccessManager& UpdaterService::network() {
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    return *network_;
}

bool UpdaterService::invoke(App& app, const QString& command, const Invocation&, const Reply& reply) {
    if (command == "check") {
        check(app, reply);
        return true;
    }
    if (command == "download_and_install") {
        download_and_install(app, reply);
        return true;
    }
    return false;
}

void UpdaterService::check(App& app, const Reply& reply) {
    const auto& endpoints = app.context().updater.endpoints;
    if (endpoints.empty()) return reply(InvokeResult::failure(QStringLiteral("No update feed is configured")));
    const QString running = app.context().package.version;
    fetch(network(), QUrl(test_setting("LARKWHEEL_TEST_UPDATE_FEED", endpoints.front())), updater::kMaxFeedBytes, [this, reply, running](std::optional<QByteArray> body, QString error) {
        if (!body) return reply(InvokeResult::failure(error));
        const auto answer = updater::read_feed(*body, running, updater::current_platform());
        if (const auto* failed = std::get_if<updater::FeedError>(&answer)) return reply(InvokeResult::failure(failed->message));
        if (std::holds_alternative<updater::NoUpdate>(answer)) {
            offer_.reset();
            return reply(InvokeResult::success());
        }
        offer_ = std::get<updater::Offer>(answer);
        reply(InvokeResult::success(QJsonObject{{"version", offer_->version},
                                                {"notes", offer_->notes},
                                                {"pub_date", offer_->pub_date},
                                                {"current_version", running}}));
    });
}

void UpdaterService::download_and_install(App& app, const Reply& reply) {
    if (!offer_) return reply(InvokeResult::failure(QStringLiteral("No update has been offered; check first")));
    if (installing_) return reply(InvokeResult::failure(QStringLiteral("An update is already being installed")));
    const QByteArray public_key = test_setting("LARKWHEEL_TEST_UPDATE_PUBKEY", app.context().updater.public_key).toLatin1();
    if (public_key.trimmed().isEmpty()) return reply(InvokeResult::failure(QStringLiteral("No update public key is configured")));
    installing_ = true;
    const updater::Offer offer = *offer_;
    fetch(network(), offer.url, updater::kMaxPackageBytes, [this, reply, offer, public_key](std::optional<QByteArray> package, QString error) {
        installing_ = false;
        if (!package) return reply(InvokeResult::failure(error));
        if (auto refused = updater::install_package(*package, offer.signature, public_key,
                                                    updater::installed_application_folder())) {
            return reply(InvokeResult::failure(*refused));
        }
        offer_.reset();
        reply(InvokeResult::success());
    });
}

}  // namespace larkwheel::shell
