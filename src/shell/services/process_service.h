// Restart of the application (the page never exits it directly).
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class ProcessService : public Service {
public:
    QString name() const override { return QStringLiteral("process"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
};

}  // namespace larkwheel::shell
