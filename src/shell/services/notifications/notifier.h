// A desktop notification service: whether one answers, and showing one notification on it.
#pragma once

#include <QImage>
#include <QString>

namespace larkwheel::shell {

struct DesktopNotification {
    QString app_name;
    QImage app_icon;
    QString title;
    QString body;
};

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual bool available() = 0;
    virtual void show(const DesktopNotification& notification) = 0;
};

}  // namespace larkwheel::shell
