// System-wide keyboard shortcuts registered by the page; each press and release is sent to the
// registering window as the event "global-shortcut" with {shortcut, state: "Pressed"|"Released"}.
#pragma once

#include <map>
#include <memory>

#include "../service.h"
#include "key_grabber.h"

namespace larkwheel::shell {

class GlobalShortcutService : public Service {
public:
    using GrabberFactory = std::function<std::unique_ptr<KeyGrabber>(KeyGrabber::Handler)>;

    explicit GlobalShortcutService(GrabberFactory factory = make_x11_key_grabber);
    ~GlobalShortcutService() override;

    QString name() const override { return QStringLiteral("global-shortcut"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;

private:
    struct Registration {
        Accelerator accelerator;
        QString window;
    };

    std::optional<QString> register_one(App& app, const QString& shortcut, const QString& window);
    void unregister_one(const QString& shortcut);

    GrabberFactory factory_;
    std::unique_ptr<KeyGrabber> grabber_;
    bool tried_ = false;
    std::map<QString, Registration> registered_;
};

}  // namespace larkwheel::shell
