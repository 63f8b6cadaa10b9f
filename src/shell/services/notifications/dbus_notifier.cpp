#include "dbus_notifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QVariantMap>

namespace larkwheel::shell {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, pixels.
struct ImageData {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data) {
    const QImage rgba = data.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), int(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Only ever sent; required by the meta-type registration.
const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData&) { return argument; }

}  // namespace
}  // namespace larkwheel::shell

Q_DECLARE_METATYPE(larkwheel::shell::ImageData)

namespace larkwheel::shell {
namespace {

class DBusNotifier : public Notifier {
public:
    DBusNotifier() { qDBusRegisterMetaType<ImageData>(); }

    bool available() override {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus) return false;
        return bus->isServiceRegistered(kService).value() || bus->activatableServiceNames().value().contains(kService);
    }

    void show(const DesktopNotification& notification) override {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        QVariantMap hints;
        if (!notification.app_icon.isNull()) hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData{notification.app_icon}));
        call << notification.app_name << uint(0) << QString() << notification.title << notification.body << QStringList()
             << hints << int(-1);
        // Fire and forget: a notification that the desktop drops is not worth a wait on the UI thread.
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
};

}  // namespace

std::unique_ptr<Notifier> make_dbus_notifier() { return std::make_unique<DBusNotifier>(); }

}  // namespace larkwheel::shell
