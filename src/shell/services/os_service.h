// Operating-system information for the page.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class OsService : public Service {
public:
    QString name() const override { return QStringLiteral("os"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
};

}  // namespace larkwheel::shell
