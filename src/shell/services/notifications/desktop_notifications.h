// Hands the web pages' notifications of a profile to a desktop notifier, for our own origin only,
// under the application's name and icon.
#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

#include "notifier.h"

class QWebEngineProfile;

namespace larkwheel::shell {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    DesktopNotifications(std::unique_ptr<Notifier> notifier, QString app_name, QImage app_icon, QObject* parent);

    /// Makes this the profile's notification presenter; the profile owns it from then on.
    static DesktopNotifications* install(QWebEngineProfile& profile, std::unique_ptr<Notifier> notifier, QString app_name,
                                         QImage app_icon);
    /// Whether pages of a profile (or other owner) may be allowed notifications: one is installed there
    /// and a service answers.
    static bool available_for(const QObject* owner);

    bool available() { return notifier_->available(); }
    /// Shows a page's notification; false when the origin is not ours.
    bool present(const QUrl& origin, const QString& title, const QString& body);

private:
    std::unique_ptr<Notifier> notifier_;
    QString app_name_;
    QImage app_icon_;
};

}  // namespace larkwheel::shell
