#include "run.h"

#include <QApplication>
#include <QDir>
#include <QWebEngineUrlScheme>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "../shell/builder.h"
#include "../shell/restart.h"
#include "../shell/scheme_handler.h"
#include "../shell/termination_signals.h"
#include "../shell/services/global_shortcut_service.h"
#include "../shell/services/hand_over.h"
#include "../shell/services/opener_service.h"
#include "../shell/services/os_service.h"
#include "../shell/services/process_service.h"
#include "../shell/services/single_instance.h"
#include "../shell/services/store_service.h"
#include "../shell/services/updater_service.h"
#include "../shell/window.h"
#include "commands.h"
#include "context_thread.h"
#include "macos/secret_jobs.h"
#include "panel/page_capabilities.h"
#include "setup.h"

namespace larkwheel_lib {

using namespace larkwheel;
using shell::App;
using shell::RunEvent;

namespace {

/// How long a quit waits for secret-store calls still queued (each may wait minutes for a locked store).
constexpr std::chrono::milliseconds kSecretJobsAtQuit{2000};

[[noreturn]] void fail(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::_Exit(101);
}

/// The launch's arguments and folder, as the running instance receives them.
QStringList arguments_of(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QtMessageHandler qt_messages = nullptr;

/// A window system that cannot be reached (no display, no platform) ends the launch with a message
/// and status 1, not with Qt's abort.
void platform_failure_ends_the_launch(QtMsgType type, const QMessageLogContext& where, const QString& message) {
    if (type != QtFatalMsg) {
        if (qt_messages) qt_messages(type, where, message);
        return;
    }
    std::fprintf(stderr,
                 "Larkwheel cannot open its windows: no display could be reached (set DISPLAY or WAYLAND_DISPLAY, or "
                 "QT_QPA_PLATFORM). %s\n",
                 qPrintable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

void prepare_web_engine() {
    // Hidden windows keep running their pages: the widget manager and timers live there.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-background-timer-throttling --disable-renderer-backgrounding"
             " --disable-backgrounding-occluded-windows";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    shell::SchemeHandler::register_scheme();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

/// Runs the shell until it quits and answers its exit code. The Qt application is gone when this returns:
/// only its end shuts the web engine down in order, which waits for what the pages put in their storage
/// (the active workspace, kept edits) to reach the disk. Ended without it, the process may go before the
/// storage, written moments after the page changed it, is.
int run_until_quit(int& argc, char** argv, config::Context&& context, std::unique_ptr<shell::SingleInstance> guard) {
    prepare_web_engine();
    qt_messages = qInstallMessageHandler(platform_failure_ends_the_launch);
    QApplication qt(argc, argv);
    qInstallMessageHandler(qt_messages);

    shell::AppBuilder builder;
    builder.plugin(std::move(guard))
        .plugin(std::make_unique<shell::UpdaterService>())
        .plugin(std::make_unique<shell::ProcessService>())
        .invoke_handler(dispatch_command)
        .setup(setup_app)
        .plugin(std::make_unique<shell::GlobalShortcutService>())
        .plugin(std::make_unique<shell::OpenerService>())
        .plugin(std::make_unique<shell::OsService>())
        .plugin(std::make_unique<shell::StoreService>());

    std::unique_ptr<App> app;
    try {
        app = builder.build(std::move(context));
    } catch (const std::exception& error) {
        const std::string message = std::string("error while building the application: ") + error.what();
        fail(message.c_str());
    }
    if (!app) return 0;  // a service ended the start-up

    QStringList capabilities = page_capabilities();
    // "updates": pages offer updates only where the build has a feed and a key to verify against.
    if (shell::updates_configured(app->context())) capabilities << QStringLiteral("updates");
    app->set_page_capabilities(std::move(capabilities));
    const shell::TerminationSignals termination([&app] {
        if (app) app->exit(0);
    });
#ifdef LARKWHEEL_TEST_SEAMS
    // Holds the main thread in an open that does not return until the named pipe has a writer, as a store
    // file that was a pipe once did.
    if (const QByteArray pipe = qgetenv("LARKWHEEL_TEST_STALL_START"); !pipe.isEmpty()) {
        std::printf("test-seam: start stalled\n");
        std::fflush(stdout);
        if (const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) ::close(fd);
    }
#endif
    const int code = app->run(handle_run_event);
    // The windows are gone and the stores written; secret-store work still queued gets a moment.
    const QStringList unfinished = macos::finish_secret_jobs(*app, QDeadlineTimer(kSecretJobsAtQuit));
    if (!unfinished.isEmpty()) {
        std::fprintf(stderr, "quit before the secret store finished: %s\n", qPrintable(unfinished.join("; ")));
        std::fflush(stderr);
        std::_Exit(code);  // a job still uses the application, which therefore is never freed
    }
    app.reset();  // the windows and their profile before the application
    return code;
}

}  // namespace

config::Context run_inner(const assets::AssetRecord& assets) {
#ifdef LARKWHEEL_TEST_SEAMS
    if (qEnvironmentVariableIsSet("LARKWHEEL_TEST_CONTEXT_PANIC")) throw std::runtime_error("test seam: context panic");
#endif
    return config::generate_context(assets);
}

void run(int& argc, char** argv) {
    shell::wait_for_replaced_process();

    const assets::AssetRecord& assets = assets::embedded_assets();
    ContextOutcome outcome = build_context_on_thread([&] { return run_inner(assets); });
    if (const auto* error = std::get_if<ThreadStartError>(&outcome)) {
        const std::string message = "unable to create thread with 8MiB stack: " + error->message;
        fail(message.c_str());
    }
    if (const auto* panic = std::get_if<ContextPanic>(&outcome)) {
        std::fprintf(stderr, "thread '%s' panicked: %s\n", kContextThreadName, panic->message.c_str());
        fail("the generated application context panicked during creation");
    }
    config::Context& context = std::get<config::Context>(outcome);

    // Before anything of the window system: a launch hands over even where it could open no window.
    auto guard = std::make_unique<shell::SingleInstance>(handle_second_instance);
    switch (guard->claim(context.package.identifier, arguments_of(argc, argv), QDir::currentPath())) {
    case shell::Launch::HandedOver:
        std::exit(0);
    case shell::Launch::Unconfirmed:
        std::fprintf(stderr, "Larkwheel is already running but did not confirm that it took this launch; it may still act on it once it answers\n");
        std::exit(1);
    case shell::Launch::TooLarge:
        std::fprintf(stderr, "Larkwheel is already running, and this launch's arguments are more than it takes (%lld bytes): nothing was handed over\n",
                     static_cast<long long>(shell::HandOver::kMaxBytes));
        std::exit(1);
    case shell::Launch::NotAnswering:
        std::fprintf(stderr, "Larkwheel is already running but does not answer; this launch ends without starting another\n");
        std::exit(1);
    case shell::Launch::Instance:
    case shell::Launch::Unguarded:
        break;
    }

    std::exit(run_until_quit(argc, argv, std::move(context), std::move(guard)));
}

void handle_run_event(App& app, RunEvent event) {
    if (event != RunEvent::Reopen) return;
    if (auto* main = app.window("main")) {
        main->show_window();
        main->focus();
    }
}

void handle_second_instance(App& app, const QStringList&, const QString&) {
    app.run_on_main([&app] {
        if (auto* main = app.window("main")) {
            main->show_window();
            main->unminimize();
            main->focus();
        }
    });
}

}  // namespace larkwheel_lib
