// Self-update from the signed update feed.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class UpdaterService : public Service {
public:
    QString name() const override { return QStringLiteral("updater"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
};

}  // namespace larkwheel::shell
