/*
 * Holds the application together: it owns the windows, the services and the web profile, routes
 * calls from pages, and runs the event loop. Start-up happens inside the loop, in the order
 * windows, pages, set-up hook, Ready event. Calls from pages go either to the command dispatcher
 * or, after a permission check, to a named service. Leaving goes through exit(), which hides the
 * windows and lets the services finish before the loop ends; only then does run() start a
 * replacement process, if one was requested.
 */
#include "app.h"

#include <QApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "downloads.h"
#include "freed_memory.h"
#include "origin.h"
#include "own_files.h"
#include "restart.h"
#include "scheme_handler.h"
#include "services/notifications/dbus_notifier.h"
#include "services/notifications/desktop_notifications.h"
#include "window.h"

namespace larkwheel::shell {
namespace {

// For "plugin:store|get" the part before the bar is "plugin:store"; sizeof counts the closing
// zero, so 8 - 1 = 7 characters are cut and "store" is left.
QString service_of(const QString& command) { return command.section('|', 0, 0).mid(int(sizeof "plugin:") - 1); }

/// How long after the first page loaded hidden windows wait at most for it to draw.
constexpr std::chrono::milliseconds kHiddenPagesAtLatest{3000};

std::optional<QString> url_argument(const Invocation& call) {
    const QJsonValue url = call.json().value("url");
    return url.isString() ? std::optional(url.toString()) : std::nullopt;
}

}  // namespace

App::App(config::Context context, std::vector<std::unique_ptr<Service>> services, CommandHandler dispatcher,
         SetupHook setup)
    : context_(std::move(context)), services_(std::move(services)), dispatcher_(std::move(dispatcher)),
      setup_(std::move(setup)) {
    // Read now: once an update has swapped the folder, this process's own file is the old one.
    if (QCoreApplication::instance()) executable_ = QCoreApplication::applicationFilePath();
    data_dir_ = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
                context_.package.identifier;
    QDir().mkpath(data_dir_);
}

App::~App() {
    windows_.clear();  // pages before the profile they use
}

// Null for an unknown label, which callers have to check. The pointer stays owned by this object.
AppWindow* App::window(const QString& label) const {
    for (const auto& w : windows_)
        if (w->label() == label) return w.get();
    return nullptr;
}

std::vector<AppWindow*> App::windows() const {
    std::vector<AppWindow*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
}

Service* App::service(const QString& name) const {
    for (const auto& s : services_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// An event for a label with no window is dropped silently.
void App::emit_to(const QString& label, const QString& event, const QJsonValue& payload) {
    if (auto* w = window(label)) w->send_event(event, payload);
}

void App::emit_all(const QString& event, const QJsonValue& payload) {
    for (const auto& w : windows_) w->send_event(event, payload);
}

// Queued even when called on the main thread, so the task never runs inside this call. Whatever it
// captures by reference must still exist when the loop gets to it.
void App::run_on_main(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void App::handle_invocation(const Invocation& call, const Reply& reply) {
    if (!call.command.startsWith(QLatin1String("plugin:"))) {
        // True means the dispatcher has taken the call and its reply; only on false is the failure
        // answered here.
        if (dispatcher_ && dispatcher_(*this, call, reply)) return;
        return reply(InvokeResult::failure(command_not_found(call.command)));
    }
    if (auto refused = config::check_permission(context_.permissions, call.command, call.window, url_argument(call)))
        return reply(InvokeResult::failure(*refused));
    // The service gets what follows the first bar, "get" in "plugin:store|get". An unknown service
    // and one that declines the command give the page the same answer.
    Service* target = service(service_of(call.command));
    if (!target || !target->invoke(*this, call.command.section('|', 1), call, reply))
        reply(InvokeResult::failure(command_not_found(call.command)));
}

// Stops at the first service that returns false; those after it are not called.
bool App::start_services() {
    for (const auto& s : services_)
        if (!s->on_build(*this)) return false;
    return true;
}

// The profile gets its storage paths, scheme handler and download handling before any window is
// built on it.
void App::create_windows() {
    profile_ = new QWebEngineProfile(QStringLiteral("larkwheel"), this);
    profile_->setPersistentStoragePath(data_dir_ + "/" + kWebProfileFolder);
    profile_->setCachePath(data_dir_ + "/" + kWebCacheFolder);
    // Session cookies are kept on disk too, and so survive a restart.
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile_->installUrlSchemeHandler(kScheme, new SchemeHandler(*context_.assets, profile_));
    install_download_saver(*this, profile_, download_folder());
    DesktopNotifications::install(*profile_, make_dbus_notifier(), context_.package.product_name,
                                  QImage::fromData(context_.default_icon_png));
    for (const auto& definition : context_.windows) {
        auto window = std::make_unique<AppWindow>(*this, definition, profile_);
        window->setWindowIcon(QIcon(QPixmap::fromImage(QImage::fromData(context_.default_icon_png))));
        windows_.push_back(std::move(window));
    }
}

void App::load_pages() {
    // Hidden windows wait until the first shown window's page has drawn, so that they do not
    // compete with its start; a page that fails to load or never draws holds them back no longer.
    AppWindow* first_shown = nullptr;
    std::vector<AppWindow*> hidden;
    for (const auto& w : windows_) {
        if (!w->definition().visible) {
            hidden.push_back(w.get());
            continue;
        }
        w->set_capabilities(page_capabilities_);
        if (!first_shown) first_shown = w.get();
    }
    // Once every page has loaded, the memory their start took and freed goes back to the system.
    auto loading = std::make_shared<std::size_t>(windows_.size());
    for (const auto& w : windows_)
        connect(w->view(), &QWebEngineView::loadFinished, this, [loading] {
            // The count is shared by all the connections: with three windows it goes 3, 2, 1, 0
            // and the last one frees. A failed load counts as well, and a reload doesn't count
            // twice because each connection fires once.
            if (--*loading == 0) return_freed_memory();
        }, Qt::SingleShotConnection);
    auto loaded = std::make_shared<bool>(false);
    auto load_hidden = [this, hidden, loaded] {
        // The first paint, a failed load and the timeout can each get here; the first to come sets
        // the shared flag and the others return.
        if (std::exchange(*loaded, true)) return;
        for (AppWindow* w : hidden) w->set_capabilities(page_capabilities_);
    };
    // With no visible window there is no paint to wait for.
    if (!first_shown) return load_hidden();
    connect(first_shown, &AppWindow::painted, this, load_hidden, Qt::SingleShotConnection);
    connect(first_shown->view(), &QWebEngineView::loadFinished, this, [this, load_hidden](bool ok) {
        if (!ok) return load_hidden();
        // The wait counts from the end of the load, not from its start.
        QTimer::singleShot(kHiddenPagesAtLatest, this, load_hidden);
    }, Qt::SingleShotConnection);
}

int App::run(RunEventHandler handler) {
    run_handler_ = std::move(handler);
    // Hidden or closed windows must not end the loop; exit() does that.
    QApplication::setQuitOnLastWindowClosed(false);
    // Deferred until the loop runs, because QApplication::exit does nothing before then and an
    // exit() from the set-up hook would be lost. The windows come before the hook, which looks
    // them up by label.
    QTimer::singleShot(0, this, [this] {
        create_windows();
        load_pages();
        if (setup_) {
            if (auto failure = setup_(*this)) {
                std::fprintf(stderr, "Failed to setup app: %s\n", qPrintable(*failure));
                std::fflush(stderr);
                std::_Exit(101);
            }
        }
        if (run_handler_) run_handler_(*this, RunEvent::Ready);
    });
    const int code = QApplication::exec();
    // Reached after the loop has ended, so the services' exit work is done before the replacement
    // starts. mid(1) drops the program name, which is passed separately.
    if (restart_requested_ && !start_replacement(executable_, QApplication::arguments().mid(1)))
        std::fprintf(stderr, "the restart could not start %s\n", qPrintable(executable_));
    return code;
}

void App::exit(int code) {
    // Only the first call counts: exit(0) followed by exit(3) ends with 0. The flag is set before
    // anything below can call back into exit().
    if (exiting_) return;
    exiting_ = true;
    // The windows go at once, whatever the exit still waits for.
    for (const auto& w : windows_) w->hide();
    // Pushes the hiding out to the window system now, as the handlers and services below may block
    // the loop for a while.
    QGuiApplication::sync();
    if (run_handler_) run_handler_(*this, RunEvent::ExitRequested);
    for (const auto& s : services_) s->on_exit(*this);
    if (run_handler_) run_handler_(*this, RunEvent::Exit);
    // Only tells the loop to stop; run() then gets the code back from exec().
    QApplication::exit(code);
}

}  // namespace larkwheel::shell
