// Self-update from the signed update feed: "check" reads the feed over https and remembers a newer
// offer; "download_and_install" fetches that package, verifies it and swaps it into place. The
// restart afterwards is the process service's.
#pragma once

#include <QNetworkAccessManager>

#include <memory>
#include <optional>

#include "../service.h"
#include "updater/feed.h"

namespace larkwheel::shell {

class UpdaterService : public Service {
public:
    QString name() const override { return QStringLiteral("updater"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;

private:
    void check(App& app, const Reply& reply);
    void download_and_install(App& app, const Reply& reply);
    QNetworkAccessManager& network();

    std::unique_ptr<QNetworkAccessManager> network_;
    std::optional<updater::Offer> offer_;
    bool installing_ = false;
};

}  // namespace larkwheel::shell
