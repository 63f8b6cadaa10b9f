#include "widget_panel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "../../shell/app.h"
#include "all_desktops.h"
#include "../../shell/window.h"

namespace larkwheel_lib {

using larkwheel::shell::App;
using larkwheel::shell::AppWindow;

namespace {

constexpr Qt::WindowFlags kPanelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;

AppWindow* widget_window(App& app) { return app.window(QStringLiteral("widget")); }

/// The window of this process that had the keyboard before the editor took it.
struct FocusBeforeEditor {
    QPointer<QWindow> window;
};

/// Changes the flags in place: QWidget::setWindowFlags would hide a shown window.
void set_flags(AppWindow& window, Qt::WindowFlags flags) {
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle()) handle->setFlags(flags);
}

void set_passive(AppWindow& window, bool passive) {
    Qt::WindowFlags flags = kPanelFlags;
    if (passive) flags |= Qt::WindowDoesNotAcceptFocus;
    window.setAttribute(Qt::WA_ShowWithoutActivating, passive);
    set_flags(window, flags);
}

}  // namespace

namespace macos {

void setup_widget_window(App& app) {
    AppWindow* widget = widget_window(app);
    if (!widget) return;
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->winId();  // the native window, so that flag changes reach it while shown
    set_passive(*widget, true);
    keep_on_all_desktops(*widget);
}

void set_interactive(App& app, bool interactive) {
    AppWindow* widget = widget_window(app);
    if (!widget) return;
    QWindow* focused = QGuiApplication::focusWindow();
    if (interactive && focused != widget->windowHandle()) app.manage(FocusBeforeEditor{focused});
    set_passive(*widget, !interactive);
    if (interactive) {
        widget->raise();
        widget->activateWindow();
        if (QWindow* handle = widget->windowHandle()) handle->requestActivate();
        return;
    }
    widget->clearFocus();
    // Back to where the keyboard was, unless that window went away or was hidden meanwhile.
    const auto before = app.state<FocusBeforeEditor>();
    if (before && before->window && before->window->isVisible()) before->window->requestActivate();
    app.manage(FocusBeforeEditor{});
}

void prevent_app_nap() {
    // Nothing naps a running process here; what throttles hidden pages is Chromium's background
    // throttling, switched off by the flags the start-up passes to the web engine.
}

}  // namespace macos

bool point_over_frame(const QRectF& frame, const QPointF& point) {
    return frame.left() <= point.x() && point.x() <= frame.left() + frame.width() && frame.top() <= point.y() &&
           point.y() <= frame.top() + frame.height();
}

bool is_cursor_over_widget(App& app) {
    AppWindow* widget = widget_window(app);
    if (!widget) return false;
    return point_over_frame(QRectF(widget->frameGeometry()), QPointF(QCursor::pos()));
}

}  // namespace larkwheel_lib
