// A top-level window hosting one web view of the application, built from its definition.
#pragma once

#include <QJsonValue>
#include <QWidget>

#include <functional>

#include "../../config/context.h"

class QWebEngineProfile;
class QWebEngineView;

namespace larkwheel::shell {

class App;
class ShellBridge;

struct WindowEvent {
    enum class Type { CloseRequested, Moved, Resized, Focused, Blurred };
    Type type;
    bool close_prevented = false;
    void prevent_close() { close_prevented = true; }
};

class AppWindow : public QWidget {
    Q_OBJECT
public:
    AppWindow(App& app, const config::WindowConfig& definition, QWebEngineProfile* profile);
    ~AppWindow() override;

    const QString& label() const { return definition_.label; }
    const config::WindowConfig& definition() const { return definition_; }
    QWebEngineView* view() const { return view_; }

    void show_window();
    void hide_window();
    void focus();
    void unminimize();
    void set_event_handler(std::function<void(WindowEvent&)> handler) { event_handler_ = std::move(handler); }
    void send_event(const QString& name, const QJsonValue& payload);

    /// Page-visible capabilities of this window ("widget-panel", ...), set before the page loads.
    void set_capabilities(QStringList capabilities);

signals:
    /// The page drew its first content since it loaded.
    void painted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void install_shim();
    void dispatch(WindowEvent::Type type);

    App& app_;
    config::WindowConfig definition_;
    QWebEngineView* view_;
    ShellBridge* bridge_;
    QStringList capabilities_;
    std::function<void(WindowEvent&)> event_handler_;
};

}  // namespace larkwheel::shell
