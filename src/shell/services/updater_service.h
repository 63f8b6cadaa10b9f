// Self-update from the signed update feed: "check" reads the feed over https and remembers a newer
// offer; "download_and_install" fetches the offered version it is named into a file, verifies it
// and swaps it into place off the UI thread. The restart afterwards is the process service's.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "../service.h"
#include "updater/capped_body.h"
#include "updater/feed.h"
#include "updater/installer.h"
#include "updater/update_source.h"

namespace larkwheel::shell {

class UpdaterService : public Service {
public:
    /// Fetches `url`, handing its body of at most `max_bytes` to the sink as it arrives.
    using Fetch = std::function<void(const QUrl& url, qint64 max_bytes, updater::BodySink sink, updater::BodyDone done)>;

    UpdaterService() = default;
    /// Fetches through `fetch` instead of the network.
    explicit UpdaterService(Fetch fetch) : fetch_(std::move(fetch)) {}

    QString name() const override { return QStringLiteral("updater"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;

private:
    void check(App& app, const Reply& reply);
    void download_and_install(App& app, const QString& version, const Reply& reply);
    void install_off_the_ui_thread(std::shared_ptr<updater::PackageDownload> package, updater::Offer offer, QByteArray public_key,
                                   const Reply& reply);
    void fetch(const updater::UpdateSource& source, const QUrl& url, qint64 max_bytes, updater::BodySink sink,
               updater::BodyDone done);

    Fetch fetch_;  // empty: over the network
    std::unique_ptr<QNetworkAccessManager> network_;
    std::optional<updater::Offer> offer_;
    quint64 checks_started_ = 0;
    bool installing_ = false;
    QObject installs_;  // owns the watcher of an install under way
};

/// Whether this build has an update feed and key, so that pages offer updates at all.
bool updates_configured(const config::Context& context);

}  // namespace larkwheel::shell
