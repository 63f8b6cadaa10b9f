// A stand-in desktop notification service for the shell's end-to-end tests: owns
// org.freedesktop.Notifications on the session bus and prints one line per notification
// ("notify<TAB>app name<TAB>has icon<TAB>title<TAB>body").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    // The parameter types form the D-Bus signature callers must match, so the unused ones stay.
    // The unnamed uint is the id to replace; it is ignored, and each call counts as a new
    // notification.
    uint Notify(const QString& app_name, uint, const QString& app_icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        // An icon may come as a name or as pixels in the hints; either counts.
        const bool has_icon = !app_icon.isEmpty() || hints.contains("image-data");
        std::printf("notify\t%s\t%s\t%s\t%s\n", qPrintable(app_name), has_icon ? "icon" : "no-icon", qPrintable(summary),
                    qPrintable(body));
        std::fflush(stdout);
        // Incremented first, so ids start at 1; zero is not a valid notification id.
        return ++last_id_;
    }
    QStringList GetCapabilities() { return {"body"}; }

private:
    uint last_id_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeNotifications service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so a client that sees the name can already call it.
    if (!bus.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "cannot own org.freedesktop.Notifications: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    // Piped output is buffered, so without the flush a waiting reader would not see the line.
    std::fflush(stdout);
    return app.exec();
}

#include "main.moc"
