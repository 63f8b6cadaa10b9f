// Window queries and actions for the page, on the caller's window or the one named by "label".
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class WindowService : public Service {
public:
    QString name() const override { return QStringLiteral("window"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
};

}  // namespace larkwheel::shell
