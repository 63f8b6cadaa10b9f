/*
 * Shows the timer's state in the tray and main window icons. The state picks one of two PNGs,
 * which is decoded anew on each change and set on whichever of the two targets exists.
 */
#include "timer_image.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>

#include <cstdio>

#include "../shell/app.h"
#include "../shell/window.h"
#include "setup.h"

namespace larkwheel_lib {

using larkwheel::shell::App;

namespace {

QByteArray running_png() {
    QFile file(QStringLiteral(":/icons/running-512.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void set_images(App& app, bool active) {
    const QImage image = timer_image(app, active);
    // Missing or undecodable bytes give a null image; the icons then stay as they were.
    if (image.isNull()) return;
    const QIcon icon(QPixmap::fromImage(image));
    if (auto tray = app.state<AppTray>(); tray && tray->handle) tray->handle->setIcon(icon);
    if (auto* main = app.window(QStringLiteral("main"))) main->setWindowIcon(icon);
#ifdef LARKWHEEL_TEST_SEAMS
    // Lets process tests see the status-bar image, which a test cannot read from the screen.
    if (qEnvironmentVariableIsSet("LARKWHEEL_TEST_TRAY_LOG")) {
        std::printf("test-seam: tray image %s\n", active ? "running" : "idle");
        std::fflush(stdout);
    }
#endif
}

}  // namespace

QImage timer_image(const App& app, bool active) {
    return QImage::fromData(active ? running_png() : app.context().default_icon_png, "PNG");
}

void apply_timer_active(App& app, bool active) {
    // On the main thread the icons have changed when this returns; from another thread the change
    // is queued and the caller goes on before it happens.
    if (QThread::currentThread() == app.thread()) set_images(app, active);
    else app.run_on_main([&app, active] { set_images(app, active); });
}

}  // namespace larkwheel_lib
