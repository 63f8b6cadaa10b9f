// Events between windows: a page emits to every window or to one window by label.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class EventService : public Service {
public:
    QString name() const override { return QStringLiteral("event"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
};

}  // namespace larkwheel::shell
