/*
 * Answers window commands by looking their names up in two tables: queries return a value, actions
 * change the window and return nothing. invoke() first finds the command, then the target window,
 * and runs the entry on it. set_size and set_position stand outside the tables because they take
 * an argument. Qt works in logical pixels while the page is given physical ones, so results are
 * multiplied by the window's scale on the way out, and physical arguments are divided by it on the
 * way in.
 */
#include "window_service.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QPalette>
#include <QWindow>

#include <functional>
#include <map>

#include "../app.h"
#include "../window.h"

namespace larkwheel::shell {
namespace {

// Logical to physical pixels, rounded to whole ones: (101, 50) at scale 1.5 is (151.5, 75) and
// goes out as (152, 75).
QJsonObject point(QPoint p, qreal scale) { return {{"x", qRound(p.x() * scale)}, {"y", qRound(p.y() * scale)}}; }
QJsonObject size(QSize s, qreal scale) {
    return {{"width", qRound(s.width() * scale)}, {"height", qRound(s.height() * scale)}};
}

// No screen gives JSON null, not an error. The scale used is the screen's own, which may differ
// from that of the window asked about.
QJsonValue monitor(const QScreen* screen) {
    if (!screen) return QJsonValue::Null;
    const qreal scale = screen->devicePixelRatio();
    return QJsonObject{{"name", screen->name()},
                       {"position", point(screen->geometry().topLeft(), scale)},
                       {"size", size(screen->geometry().size(), scale)},
                       {"scaleFactor", scale}};
}

/// A {"Logical": {...}} or {"Physical": {...}} value in logical pixels of the window.
std::optional<QPointF> logical_pair(const QJsonObject& value, const char* a, const char* b, qreal scale) {
    // "Physical" wins if both keys are present. With neither, the inner object is empty and the
    // number test below refuses it.
    const bool physical = value.contains("Physical");
    const QJsonObject inner = value.value(physical ? "Physical" : "Logical").toObject();
    // Both members must be numbers; a missing one is not taken as 0, which would move or shrink
    // the window unasked.
    if (!inner.value(a).isDouble() || !inner.value(b).isDouble()) return std::nullopt;
    // A physical 1200 x 900 at scale 1.5 becomes 800 x 600. Fractions are kept here and rounded by
    // the caller.
    const qreal divisor = physical ? scale : 1.0;
    return QPointF(inner.value(a).toDouble() / divisor, inner.value(b).toDouble() / divisor);
}

using Query = std::function<QJsonValue(AppWindow&, qreal)>;
using Action = std::function<void(AppWindow&)>;

// Each entry takes the target window and its scale; those that concern the whole desktop ignore
// the window. The table is built at the first call and lives on, so iterators into it stay valid.
const std::map<QString, Query>& queries() {
    static const std::map<QString, Query> table{
        {"available_monitors", [](AppWindow&, qreal) {
             QJsonArray out;
             for (const QScreen* s : QGuiApplication::screens()) out.append(monitor(s));
             return QJsonValue(out);
         }},
        {"current_monitor", [](AppWindow& w, qreal) { return monitor(w.screen()); }},
        {"primary_monitor", [](AppWindow&, qreal) { return monitor(QGuiApplication::primaryScreen()); }},
        {"cursor_position", [](AppWindow&, qreal s) { return QJsonValue(point(QCursor::pos(), s)); }},
        {"inner_position", [](AppWindow& w, qreal s) { return QJsonValue(point(w.geometry().topLeft(), s)); }},
        {"outer_position", [](AppWindow& w, qreal s) { return QJsonValue(point(w.frameGeometry().topLeft(), s)); }},
        {"inner_size", [](AppWindow& w, qreal s) { return QJsonValue(size(w.size(), s)); }},
        {"outer_size", [](AppWindow& w, qreal s) { return QJsonValue(size(w.frameGeometry().size(), s)); }},
        {"scale_factor", [](AppWindow&, qreal s) { return QJsonValue(s); }},
        {"is_always_on_top", [](AppWindow& w, qreal) { return QJsonValue(bool(w.windowFlags() & Qt::WindowStaysOnTopHint)); }},
        {"is_closable", [](AppWindow&, qreal) { return QJsonValue(true); }},
        {"is_decorated", [](AppWindow& w, qreal) { return QJsonValue(!(w.windowFlags() & Qt::FramelessWindowHint)); }},
        {"is_enabled", [](AppWindow& w, qreal) { return QJsonValue(w.isEnabled()); }},
        {"is_focused", [](AppWindow& w, qreal) { return QJsonValue(w.isActiveWindow()); }},
        {"is_fullscreen", [](AppWindow& w, qreal) { return QJsonValue(w.isFullScreen()); }},
        {"is_maximizable", [](AppWindow& w, qreal) { return QJsonValue(w.definition().resizable); }},
        {"is_maximized", [](AppWindow& w, qreal) { return QJsonValue(w.isMaximized()); }},
        {"is_minimizable", [](AppWindow&, qreal) { return QJsonValue(true); }},
        {"is_minimized", [](AppWindow& w, qreal) { return QJsonValue(w.isMinimized()); }},
        {"is_resizable", [](AppWindow& w, qreal) { return QJsonValue(w.definition().resizable); }},
        {"is_visible", [](AppWindow& w, qreal) { return QJsonValue(w.isVisible()); }},
        {"title", [](AppWindow& w, qreal) { return QJsonValue(w.windowTitle()); }},
        {"theme", [](AppWindow&, qreal) {
             // The theme is judged from the palette's window colour, whose lightness runs from 0
             // to 255: a grey of 32 counts as dark, one of 240 as light.
             const bool dark = QGuiApplication::palette().window().color().lightness() < 128;
             return QJsonValue(dark ? "dark" : "light");
         }},
    };
    return table;
}

// Does not ask whether the window is resizable; "internal_toggle_maximize" makes that test before
// it calls this.
void toggle_maximize(AppWindow& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); }

// Actions report no result of their own, so invoke() answers success once the call returns, even
// if a window ignores its close request.
const std::map<QString, Action>& actions() {
    static const std::map<QString, Action> table{
        {"show", [](AppWindow& w) { w.show_window(); }},
        {"hide", [](AppWindow& w) { w.hide_window(); }},
        {"set_focus", [](AppWindow& w) { w.focus(); }},
        {"unminimize", [](AppWindow& w) { w.unminimize(); }},
        {"minimize", [](AppWindow& w) { w.showMinimized(); }},
        {"maximize", [](AppWindow& w) { w.showMaximized(); }},
        {"toggle_maximize", toggle_maximize},
        {"internal_toggle_maximize", [](AppWindow& w) { if (w.definition().resizable) toggle_maximize(w); }},
        // A close request: the window's own close handler decides (main hides itself).
        {"close", [](AppWindow& w) { w.close(); }},
        {"center", [](AppWindow& w) {
             // The available area leaves out panels and docks. For 1920 x 1040 at the origin its
             // centre is (959, 519); an 800 x 600 window has its own at (399, 299), so it moves to
             // (560, 220).
             if (const QScreen* s = w.screen()) w.move(s->availableGeometry().center() - w.rect().center());
         }},
        {"start_dragging", [](AppWindow& w) { if (QWindow* h = w.windowHandle()) h->startSystemMove(); }},
    };
    return table;
}

}  // namespace

bool WindowService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    const QJsonObject& args = call.json();
    // Answered before a window is looked up, so it works whatever label the call carries.
    if (command == "get_all_windows") {
        QJsonArray labels;
        for (const AppWindow* w : app.windows()) labels.append(w->label());
        return answer(reply, InvokeResult::success(labels));
    }
    const auto query = queries().find(command);
    const auto action = actions().find(command);
    const bool moves = command == "set_size" || command == "set_position";
    // An unknown command returns false without a reply, and does so before the label is examined;
    // from here on, each path replies and returns what answer() gives.
    if (query == queries().end() && action == actions().end() && !moves) return false;

    // Without a "label" string the command applies to the window that made the call.
    const QString label = args.value("label").toString(call.window);
    AppWindow* window = app.window(label);
    if (!window) return answer(reply, InvokeResult::failure("window not found: " + label));
    // The scale of the target window, not of the caller, which may be on another screen.
    const qreal scale = window->devicePixelRatioF();
    if (query != queries().end()) return answer(reply, InvokeResult::success(query->second(*window, scale)));
    if (action != actions().end()) {
        action->second(*window);
        return answer(reply, InvokeResult::success());
    }
    // Neither table matched, so the command is one of the two moves.
    const bool sizing = command == "set_size";
    const auto value = logical_pair(args.value("value").toObject(), sizing ? "width" : "x", sizing ? "height" : "y", scale);
    if (!value) return answer(reply, InvokeResult::failure("invalid value for " + command));
    if (sizing) {
        const QSize target(qRound(value->x()), qRound(value->y()));
        // setFixedSize() moves the minimum and maximum along with the size, so the page can resize
        // a window that the user cannot. After one such call, a plain resize() would be held to
        // the earlier size.
        if (!window->definition().resizable) window->setFixedSize(target);
        else window->resize(target);
    } else {
        // toPoint() rounds to the nearest pixel. move() places the corner of the frame, the one
        // that "outer_position" reports, not that of the content.
        window->move(value->toPoint());
    }
    return answer(reply, InvokeResult::success());
}

}  // namespace larkwheel::shell
