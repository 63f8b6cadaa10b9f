#include "page.h"

#include <QDesktopServices>
#include <QWebEngineProfile>

#include "origin.h"
#include "services/notifications/desktop_notifications.h"

namespace larkwheel::shell {

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &ShellPage::on_permission);
    // Qt WebEngine 6.4 keeps no permission across runs: our own pages get theirs before their
    // scripts ask, so reminders turned on in an earlier run still reach the desktop, and a page on a
    // desktop without a notification service reads "denied" from the start rather than after a request.
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        const bool allowed = notifications_allowed(QUrl(kOrigin));
        setFeaturePermission(QUrl(kOrigin), Notifications, allowed ? PermissionGrantedByUser : PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::urlChanged, this, &ShellPage::keep_on_origin);
}

void ShellPage::keep_on_origin(const QUrl& url) {
    if (is_own_origin(url)) {
        last_own_url_ = url;
        return;
    }
    // Chromium commits about:blank without asking acceptNavigationRequest: a page script, or a frame
    // the user once clicked in, would leave the window blank for good. The page goes back to where
    // it was instead, from the event loop rather than from within the navigation that reported it.
    if (url.isEmpty() || last_own_url_.isEmpty()) return;
    QMetaObject::invokeMethod(this, [this, back = last_own_url_] { load(back); }, Qt::QueuedConnection);
}

bool ShellPage::notifications_allowed(const QUrl& origin) const {
    // Without a desktop notification service the page reads its permission as denied.
    return is_own_origin(origin) && DesktopNotifications::available_for(profile());
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
    if (!is_main_frame || is_own_origin(url)) return true;
    // Links out of the app open in the system browser; nothing else leaves our origin.
    if (type == NavigationTypeLinkClicked && (url.scheme() == "http" || url.scheme() == "https"))
        QDesktopServices::openUrl(url);
    return false;
}

QWebEnginePage* ShellPage::createWindow(WebWindowType) { return nullptr; }

void ShellPage::on_permission(const QUrl& origin, Feature feature) {
    const bool granted = feature == Notifications && notifications_allowed(origin);
    setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
}

}  // namespace larkwheel::shell
