#include "page.h"

#include <QDesktopServices>
#include <QWebEngineProfile>

#include "origin.h"
#include "services/notifications/desktop_notifications.h"

namespace larkwheel::shell {

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &ShellPage::on_permission);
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
    // Without a desktop notification service the page reads its permission as denied.
    const bool granted = feature == Notifications && is_own_origin(origin) && DesktopNotifications::available_for(profile());
    setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
}

}  // namespace larkwheel::shell
