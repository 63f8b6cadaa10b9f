// The web page of an application window: keeps its main frame on our origin, refuses new windows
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
    void keep_on_origin(const QUrl& url);
    bool notifications_allowed(const QUrl& origin) const;

    QUrl last_own_url_;
};

}  // namespace larkwheel::shell
