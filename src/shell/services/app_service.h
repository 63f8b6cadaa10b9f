// Application information for the page: name, version, identifier.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class AppService : public Service {
public:
    QString name() const override { return QStringLiteral("app"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
};

}  // namespace larkwheel::shell
