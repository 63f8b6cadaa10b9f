// Opens addresses with the system's default handler, and sends the pages' outward links there.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class OpenerService : public Service {
public:
    QString name() const override { return QStringLiteral("opener"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
    /// Catches a primary click on a link that would open a new window (target "_blank", or Control
    /// or Shift held) and opens http(s), mailto and tel addresses through `open_url`.
    QString page_script() const override;
};

}  // namespace larkwheel::shell
