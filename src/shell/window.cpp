/*
 * Wraps one web view in a native window and carries messages between the two. The constructor only
 * assembles the widgets, the page and the web channel; set_capabilities then stores the list,
 * installs the startup script and starts the load, so the page stays blank until it is called.
 * Move, resize, activation and close events go out through the single handler held by the window,
 * and send_event goes the other way, into the page through the bridge's signal.
 */
#include "window.h"

#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "app.h"
#include "bridge.h"
#include "origin.h"
#include "page.h"
#include "x11_window_title.h"

namespace larkwheel::shell {
namespace {

// A file that cannot be opened reads as an empty string, just like an empty file.
QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The window type comes first because it is a base value, not a single bit; the hints are then
// added to it. Qt::Tool is what keeps a window out of the taskbar.
Qt::WindowFlags flags_for(const config::WindowConfig& d) {
    Qt::WindowFlags flags = d.skip_taskbar ? Qt::Tool : Qt::Window;
    if (!d.decorations) flags |= Qt::FramelessWindowHint;
    if (d.always_on_top) flags |= Qt::WindowStaysOnTopHint;
    if (!d.shadow) flags |= Qt::NoDropShadowWindowHint;
    return flags;
}

}  // namespace

AppWindow::AppWindow(App& app, const config::WindowConfig& definition, QWebEngineProfile* profile)
    : QWidget(nullptr, flags_for(definition)), app_(app), definition_(definition), view_(new QWebEngineView(this)) {
    setWindowTitle(definition.title);
    if (definition.transparent) {
        setAttribute(Qt::WA_TranslucentBackground);
        view_->setAttribute(Qt::WA_TranslucentBackground);
    }
    auto* page = new ShellPage(profile, view_);
    if (definition.transparent) page->setBackgroundColor(Qt::transparent);
    view_->setPage(page);

    bridge_ = new ShellBridge(app, *this);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("shell"), bridge_);
    page->setWebChannel(channel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    resize(definition.width, definition.height);
    // A bound that is not given counts as 0, which Qt takes as no minimum: a min_width of 300
    // alone gives 300 by 0.
    if (definition.min_width || definition.min_height)
        setMinimumSize(definition.min_width.value_or(0), definition.min_height.value_or(0));
    // Sets both the minimum and the maximum, so it has to follow the minimum above, which it
    // overrides.
    if (!definition.resizable) setFixedSize(definition.width, definition.height);
    if (definition.position) move(definition.position->x, definition.position->y);
    if (definition.accept_first_mouse) setAttribute(Qt::WA_ShowWithoutActivating, false);
}

AppWindow::~AppWindow() = default;

void AppWindow::set_capabilities(QStringList capabilities) {
    capabilities_ = std::move(capabilities);
    // Must come before load: the script runs at document creation, so a page already being created
    // would miss it, and the capabilities are baked into its text.
    install_shim();
    view_->load(app_url(definition_.url));
    if (definition_.visible) show_window();
}

void AppWindow::install_shim() {
    const QJsonObject config{{"label", definition_.label},
                             {"capabilities", QJsonArray::fromStringList(capabilities_)},
                             {"apiBase", qEnvironmentVariable("LARKWHEEL_API_BASE")}};
    QWebEngineScript script;
    script.setName(QStringLiteral("larkwheel-shim"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The four-argument arg fills all places in one pass, so a "%1" inside an inserted script is
    // left alone; chained calls would replace it. The channel library and the shim, a function
    // expression called with the config, share one function scope, while the page scripts follow
    // outside it.
    script.setSourceCode(QStringLiteral("(function () {\n%1\n(%2)(%3)\n})();\n%4")
                             .arg(read_text(QStringLiteral(":/qtwebchannel/qwebchannel.js")),
                                  read_text(QStringLiteral(":/shell/shim.js")).trimmed(),
                                  QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)),
                                  app_.page_scripts().join('\n')));
    view_->page()->scripts().insert(script);
}

void AppWindow::show_window() { show(); }

void AppWindow::hide_window() { hide(); }

void AppWindow::focus() {
    raise();
    activateWindow();
    view_->setFocus();
}

// Clears just the minimized bit, so a window that was maximized before comes back maximized.
void AppWindow::unminimize() { setWindowState(windowState() & ~Qt::WindowMinimized); }

void AppWindow::send_event(const QString& name, const QJsonValue& payload) {
    emit bridge_->event(name, json_text(payload));
}

// The event is a local that nobody reads afterwards, so prevent_close has no effect on the types
// sent from here.
void AppWindow::dispatch(WindowEvent::Type type) {
    if (!event_handler_) return;
    WindowEvent event{type};
    event_handler_(event);
}

// The handler runs before the decision and may call prevent_close on the event; with no handler
// the close is accepted.
void AppWindow::closeEvent(QCloseEvent* event) {
    WindowEvent close{WindowEvent::Type::CloseRequested};
    if (event_handler_) event_handler_(close);
    if (close.close_prevented) event->ignore();
    else event->accept();
}

void AppWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    dispatch(WindowEvent::Type::Moved);
}

void AppWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dispatch(WindowEvent::Type::Resized);
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window exists by now, with the program's name where the title is empty.
    if (definition_.title.isEmpty()) clear_x11_window_title(*this);
}

// Qt sends the same change for gaining and losing activation, so the current state tells which one
// it was.
void AppWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        dispatch(isActiveWindow() ? WindowEvent::Type::Focused : WindowEvent::Type::Blurred);
}

}  // namespace larkwheel::shell
