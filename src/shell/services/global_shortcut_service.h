// System-wide keyboard shortcuts registered by the page.
#pragma once

#include "../service.h"

namespace larkwheel::shell {

class GlobalShortcutService : public Service {
public:
    QString name() const override { return QStringLiteral("global-shortcut"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
};

}  // namespace larkwheel::shell
