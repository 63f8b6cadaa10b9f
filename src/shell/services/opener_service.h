// Opens addresses with the system's default handler.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class OpenerService : public Service {
public:
    QString name() const override { return QStringLiteral("opener"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
};

}  // namespace larkwheel::shell
