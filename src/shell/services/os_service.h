// Operating-system information for the page.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class OsService : public Service {
public:
    QString name() const override { return QStringLiteral("os"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
};

}  // namespace larkwheel::shell
