/*
 * Answers the page's two update commands. "check" downloads the feed into memory and keeps a newer
 * version in offer_; "download_and_install" works from that stored offer alone, so a successful
 * check has to come first. The package streams to disk, and once it is complete a pool thread
 * installs it while this thread goes on. Both downloads go through fetch() and answer later from
 * its callback. installing_ covers download and install together and keeps a second install out
 * until the first has ended.
 */
#include "updater_service.h"

#include <QFutureWatcher>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

#include "../app.h"
#include "../freed_memory.h"
#include "updater/installer.h"

namespace larkwheel::shell {
namespace {

/// GETs `url` over https only, following no redirect to anything else, and hands its body of at
/// most `max_bytes` to `sink` as it arrives.
void fetch_over_network(QNetworkAccessManager& network, const QString& extra_ca_file, const QUrl& url, qint64 max_bytes,
                        updater::BodySink sink, updater::BodyDone done) {
    // Here done runs inside this very call, before any request exists, so a caller must have its
    // state ready before it fetches.
    if (!updater::is_secure_url(url)) return done(QStringLiteral("Updates are fetched over https only"));
    QNetworkRequest request(url);
    // Qt follows redirects from https to https under this policy, but not down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!extra_ca_file.isEmpty()) {
        // The extra certificates join the default authorities instead of replacing them. The
        // configuration is a copy, so it has to be set back on the request.
        auto ssl = request.sslConfiguration();
        ssl.addCaCertificates(QSslCertificate::fromPath(extra_ca_file));
        request.setSslConfiguration(ssl);
    }
    auto* reply = network.get(request);
    updater::read_capped_body(reply, max_bytes, std::move(sink), [reply, done = std::move(done)](std::optional<QString> error) {
        // After redirects, reply->url() is the address that really answered, so this checks the
        // end of the chain as the first test checked its start.
        if (!error && !updater::is_secure_url(reply->url())) return done(QStringLiteral("Updates are fetched over https only"));
        done(std::move(error));
    });
}

const QString kNotConfigured = QStringLiteral("Updates are not configured for this build");

}  // namespace

// Asks the same update_source() as both commands do, so the answer given to pages agrees with
// whether a command fails with kNotConfigured.
bool updates_configured(const config::Context& context) { return updater::update_source(context.updater).has_value(); }

void UpdaterService::fetch(const updater::UpdateSource& source, const QUrl& url, qint64 max_bytes, updater::BodySink sink,
                           updater::BodyDone done) {
    // An injected fetch_ replaces the network entirely: source, and with it the extra CA file,
    // plays no part then.
    if (fetch_) return fetch_(url, max_bytes, std::move(sink), std::move(done));
    // Made at the first network fetch and kept as a member: replies under way are its children and
    // would end with it.
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    fetch_over_network(*network_, source.extra_ca_file, url, max_bytes, std::move(sink), std::move(done));
}

bool UpdaterService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    if (command == "check") {
        check(app, reply);
        return true;
    }
    if (command == "download_and_install") {
        // A missing version, or one that is not a string, arrives as an empty string and is
        // refused there.
        download_and_install(app, call.json().value(QLatin1String("version")).toString(), reply);
        return true;
    }
    return false;
}

void UpdaterService::check(App& app, const Reply& reply) {
    const auto source = updater::update_source(app.context().updater);
    if (!source) return reply(InvokeResult::failure(kNotConfigured));
    const QString running = app.context().package.version;
    // With checks 1 and 2 under way, checks_started_ is 2. If 2 answers first and stores its
    // offer, the late answer of 1 finds 1 != 2 and leaves offer_ alone.
    const quint64 ticket = ++checks_started_;
    // Shared by the sink and the completion callback, because check() has normally returned before
    // the body arrives.
    auto feed = std::make_shared<QByteArray>();
    const auto keep = [feed](const QByteArray& piece) {
        feed->append(piece);
        return true;
    };
    fetch(*source, source->feed, updater::kMaxFeedBytes, keep, [this, reply, running, ticket, feed](std::optional<QString> error) {
        // Only the newest check decides what is on offer; an older one that answers late still
        // tells its caller what it found.
        const bool newest = ticket == checks_started_;
        const auto answer = error ? updater::FeedAnswer{updater::FeedError{*error}}
                                  : updater::read_feed(*feed, running, updater::current_platform());
        const auto* offer = std::get_if<updater::Offer>(&answer);
        // A newest check that fails or finds nothing also withdraws the earlier offer.
        if (newest) offer_ = offer ? std::optional(*offer) : std::nullopt;
        if (const auto* failed = std::get_if<updater::FeedError>(&answer)) return reply(InvokeResult::failure(failed->message));
        // Success without a value tells the page that there is nothing newer.
        if (!offer) return reply(InvokeResult::success());
        reply(InvokeResult::success(QJsonObject{{"version", offer->version},
                                                {"notes", offer->notes},
                                                {"pub_date", offer->pub_date},
                                                {"current_version", running}}));
    });
}

void UpdaterService::download_and_install(App& app, const QString& version, const Reply& reply) {
    if (version.isEmpty()) return reply(InvokeResult::failure(QStringLiteral("Name the version to install")));
    if (!offer_) return reply(InvokeResult::failure(QStringLiteral("No update has been offered; check first")));
    // The page names what its announcement offered; a later check may have found something else.
    if (offer_->version != version) {
        return reply(InvokeResult::failure(QStringLiteral("Version %1 is no longer on offer; check again").arg(version)));
    }
    if (installing_) return reply(InvokeResult::failure(QStringLiteral("An update is already being installed")));
    const auto source = updater::update_source(app.context().updater);
    if (!source) return reply(InvokeResult::failure(kNotConfigured));
    // Written to a file beside the application as it arrives: memory stays flat whatever its size.
    std::shared_ptr<updater::PackageDownload> package = updater::PackageDownload::beside(updater::installed_application_folder());
    if (!package) return reply(InvokeResult::failure(QStringLiteral("The update could not be saved beside the application")));
    // Set before fetch(), whose callback may run at once for a URL that is not https and clears
    // the flag again. Set afterwards, it would stay true and refuse later installs.
    installing_ = true;
    // A copy, since a check during the download may replace or clear offer_.
    const updater::Offer offer = *offer_;
    const auto keep = [package](const QByteArray& piece) { return package->write(piece); };
    fetch(*source, offer.url, updater::kMaxPackageBytes, keep,
          [this, reply, offer, package, public_key = source->public_key](std::optional<QString> error) mutable {
              // A piece the disk refused ends the fetch with a plain refusal; the writer knows why.
              const QString unsaved = QStringLiteral("The update could not be saved: ");
              // The writer's reason goes before the fetch error that it caused. finish() runs only
              // when neither the fetch nor a write has failed.
              if (const auto& refused = package->failure()) error = unsaved + *refused;
              else if (!error)
                  if (const auto failed = package->finish()) error = unsaved + *failed;
              if (error) {
                  installing_ = false;
                  return_freed_memory();
                  return reply(InvokeResult::failure(*error));
              }
              install_off_the_ui_thread(package, offer, public_key, reply);
          });
}

void UpdaterService::install_off_the_ui_thread(std::shared_ptr<updater::PackageDownload> package, updater::Offer offer,
                                               QByteArray public_key, const Reply& reply) {
    using Outcome = std::optional<QString>;
    // Hashing and unpacking a package of a hundred megabytes takes seconds; the answer comes back
    // to this thread through the watcher's queued signal. The package file goes with the watcher.
    auto* watcher = new QFutureWatcher<Outcome>(&installs_);
    // Connected before setFuture(), so that even an install that ends at once is noticed. The
    // captured package keeps the download object alive until then.
    QObject::connect(watcher, &QFutureWatcher<Outcome>::finished, watcher, [this, watcher, package, reply, version = offer.version] {
        // Deferred, because this runs inside the watcher's own signal and its result is still read
        // below.
        watcher->deleteLater();
        installing_ = false;
        return_freed_memory();
        if (const Outcome refused = watcher->result()) return reply(InvokeResult::failure(*refused));
        // Only the installed version is withdrawn: if 1.3.0 was installed while a check found
        // 1.4.0, the offer of 1.4.0 stays.
        if (offer_ && offer_->version == version) offer_.reset();
        reply(InvokeResult::success());
    });
    // The task works on its own copies and touches no member of the service, so it needs no lock.
    watcher->setFuture(QtConcurrent::run([path = package->path(), offer = std::move(offer), public_key = std::move(public_key),
                                          folder = updater::installed_application_folder()] {
        return updater::install_package(path, offer, public_key, folder);
    }));
}

}  // namespace larkwheel::shell
