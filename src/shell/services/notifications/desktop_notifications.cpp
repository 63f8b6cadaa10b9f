/*
 * Sits between a web engine profile and a notifier: the profile's presenter callback passes
 * origin, title and text to present, which drops foreign origins and adds the application's name
 * and icon. The object is a child of the profile, and that parent link is also how it is found
 * again later.
 */
#include "desktop_notifications.h"

#include <QWebEngineNotification>
#include <QWebEngineProfile>

#include "../../origin.h"

namespace larkwheel::shell {

DesktopNotifications::DesktopNotifications(std::unique_ptr<Notifier> notifier, QString app_name, QImage app_icon,
                                           QObject* parent)
    : QObject(parent), notifier_(std::move(notifier)), app_name_(std::move(app_name)), app_icon_(std::move(app_icon)) {}

DesktopNotifications* DesktopNotifications::install(QWebEngineProfile& profile, std::unique_ptr<Notifier> notifier,
                                                    QString app_name, QImage app_icon) {
    auto* notifications = new DesktopNotifications(std::move(notifier), std::move(app_name), std::move(app_icon), &profile);
    // The callback holds a plain pointer, which relies on the object living as a child of this
    // same profile.
    profile.setNotificationPresenter([notifications](std::unique_ptr<QWebEngineNotification> notification) {
        notifications->present(notification->origin(), notification->title(), notification->message());
    });
    return notifications;
}

bool DesktopNotifications::available_for(const QObject* owner) {
    // Direct children only: one installed on a nested object does not count for this owner.
    auto* notifications = owner ? owner->findChild<DesktopNotifications*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return notifications && notifications->available();
}

bool DesktopNotifications::present(const QUrl& origin, const QString& title, const QString& body) {
    if (!is_own_origin(origin)) return false;
    notifier_->show({app_name_, app_icon_, title, body});
    return true;
}

}  // namespace larkwheel::shell
