// The web page of an application window: keeps navigation on our origin, refuses new windows
// and every permission but notifications for our own origin.
#pragma once

#include <QWebEnginePage>

namespace larkwheel::shell {

class ShellPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ShellPage(QWebEngineProfile* profile, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void on_permission(const QUrl& origin, Feature feature);
    bool notifications_allowed(const QUrl& origin) const;
};

}  // namespace larkwheel::shell
