/*
 * Turns lines from stdin into calls on the tray handlers and the windows. A socket notifier in the
 * event loop collects bytes until a newline arrives, and each complete, non-empty line is then
 * split into a verb and its arguments. Answers are flushed at once, so a process reading them
 * through a pipe needn't wait for a full buffer.
 */
#ifdef LARKWHEEL_TEST_SEAMS

#include "test_controls.h"

#include <QJsonValue>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

#include "../shell/app.h"
#include "../shell/window.h"
#include "setup.h"

namespace larkwheel_lib {

using larkwheel::shell::App;

namespace {

void say(const QString& line) {
    std::printf("test-seam: %s\n", qPrintable(line));
    std::fflush(stdout);
}

void run_line(App& app, const QString& line) {
    // "eval main 1 + 1" gives the verb "eval" and the rest "main 1 + 1"; the label is then "main"
    // and the script "1 + 1", spaces kept.
    const QString verb = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1);
    if (verb == "menu") return handle_tray_menu_event(app, rest);
    if (verb == "tray-click") return handle_tray_event(app, TrayClick::LeftRelease);
    auto* window = app.window(rest.section(' ', 0, 0));
    if (!window) return say("no window " + rest.section(' ', 0, 0));
    if (verb == "close") window->close();
    else if (verb == "visible") say(QStringLiteral("visible %1 %2").arg(window->label(), window->isVisible() ? "true" : "false"));
    else if (verb == "panel") {
        const Qt::WindowFlags flags = window->windowHandle() ? window->windowHandle()->flags() : window->windowFlags();
        say(QStringLiteral("panel %1 active=%2 on-top=%3 frameless=%4 takes-focus=%5 translucent=%6")
                .arg(window->label())
                .arg(window->isActiveWindow())
                .arg(bool(flags & Qt::WindowStaysOnTopHint))
                .arg(bool(flags & Qt::FramelessWindowHint))
                .arg(!(flags & Qt::WindowDoesNotAcceptFocus))
                .arg(window->testAttribute(Qt::WA_TranslucentBackground)));
    } else if (verb == "eval")
        window->view()->page()->runJavaScript(rest.section(' ', 1), [](const QVariant& result) {
            // The script's result arrives later through the event loop, so answers to following
            // lines may be printed first.
            say("eval " + larkwheel::shell::json_text(QJsonValue::fromVariant(result)));
        });
}

}  // namespace

void install_test_controls(App& app) {
    if (!qEnvironmentVariableIsSet("LARKWHEEL_TEST_CONTROLS")) return;
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // The buffer lives in the mutable lambda and carries an unfinished line from one activation to
    // the next.
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier, buffer = QByteArray()]() mutable {
        QByteArray* pending = &buffer;
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // At end of input stdin stays readable, so a notifier left on would fire without pause.
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(chunk, n);
        qsizetype end;
        // After "tray-click\nvisi" the click runs and "visi" waits for more. Decoding whole lines
        // keeps a UTF-8 character split between two reads intact.
        while ((end = pending->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            if (!line.isEmpty()) run_line(app, line);
        }
    });
}

}  // namespace larkwheel_lib

#endif
