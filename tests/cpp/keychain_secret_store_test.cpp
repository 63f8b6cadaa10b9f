// The secret store against a real Secret Service: gnome-keyring in a D-Bus session of its own.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fake_service.h"
#include "lib/macos/bounded_secret_store.h"
#include "lib/macos/keychain_secret_store.h"
#include "shell/app.h"

using larkwheel_lib::macos::KeychainSecretStore;
using larkwheel_lib::macos::SecretRead;
using larkwheel_test::wait_until;

namespace {

// Runs a private bus and keyring for one test. Any step that gives up returns from the constructor
// with ready_ still false, so a test must check ready() before it touches a store.
class SecretServiceSession {
public:
    SecretServiceSession() {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() ||
            QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
            return;
        // Both daemons get the temporary home, so the keyring starts empty and the user's own
        // keyrings stay out of the test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_DATA_HOME", home_.path() + "/share");
        bus_.setProcessEnvironment(env);
        // Descriptor 1 is standard output, from which the address is read below; without forking,
        // the daemon stays this object's child and can be terminated by it.
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForReadyRead(5000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        keyring_.setProcessEnvironment(env);
        keyring_.start("gnome-keyring-daemon", {"--unlock", "--components=secrets", "--foreground"});
        keyring_.waitForStarted();
        keyring_.write("test-password");
        // The keyring reads its unlock password from standard input up to the end of input, so the
        // channel has to be closed after the write.
        keyring_.closeWriteChannel();
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "secret-store-test");
        // A started process has not yet claimed its name on the bus, so readiness is judged by the
        // name being registered.
        ready_ = wait_until([&] { return bus.interface()->isServiceRegistered("org.freedesktop.secrets").value(); }, 10000);
        QDBusConnection::disconnectFromBus("secret-store-test");
        // The secret store's client finds the session through the environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    ~SecretServiceSession() {
        // The keyring stops first, while its bus is still there. After an early return, a process
        // that was never started makes both calls return at once.
        for (QProcess* p : {&keyring_, &bus_}) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }
    bool ready() const { return ready_; }

private:
    // Declared first and so destroyed last: the folder is deleted only after both processes are
    // gone.
    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    QString address_;
    bool ready_ = false;
};

TEST(KeychainSecretStore, StoresReadsAndDeletesBothItemsInARealSecretService) {
    SecretServiceSession session;
    ASSERT_TRUE(session.ready()) << "no Secret Service could be started";
    KeychainSecretStore store("app.larkwheel.test");
    ASSERT_TRUE(KeychainSecretStore::service_on_bus());
    const std::pair<QString, QByteArray> items[] = {{"auth-token", "sign-in-token"}, {"sync-token", "sync-token-2"}};
    for (const auto& [account, data] : items) {
        // On the second pass this also shows that writing auth-token did not make sync-token
        // appear.
        EXPECT_EQ(store.read(account).status, SecretRead::Status::Missing);
        EXPECT_TRUE(store.write(account, data));
    }
    // Reading only after both writes catches items that share a slot: auth-token would then return
    // "sync-token-2".
    for (const auto& [account, data] : items) {
        const SecretRead got = store.read(account);
        EXPECT_EQ(got.status, SecretRead::Status::Found);
        EXPECT_EQ(got.data, data);
    }
    // Replacing, then deleting; deleting again is no error.
    EXPECT_TRUE(store.write("auth-token", "replaced"));
    EXPECT_EQ(store.read("auth-token").data, "replaced");
    for (const auto& [account, data] : items) {
        EXPECT_TRUE(store.remove(account));
        EXPECT_EQ(store.read(account).status, SecretRead::Status::Missing);
        EXPECT_TRUE(store.remove(account));
    }
}

TEST(KeychainSecretStore, IsUnavailableWithoutASecretService) {
    QTemporaryDir empty;
    // The folder is empty, so no socket exists at this path and connecting fails; this also
    // replaces any address an earlier test left in the environment.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + empty.path() + "/no-bus").toUtf8());
    EXPECT_FALSE(KeychainSecretStore::service_on_bus());
}

// The process decides once: the Secret Service wherever one is on the bus, however slow.
TEST(KeychainSecretStore, IsTheProcessStoreWhereverASecretServiceIsOnTheBus) {
    SecretServiceSession session;
    ASSERT_TRUE(session.ready()) << "no Secret Service could be started";
    larkwheel::config::Context context;
    context.package.identifier = "app.larkwheel.test";
    larkwheel::shell::App app(std::move(context), {}, nullptr, nullptr);
    larkwheel_lib::macos::SecretStore& chosen = larkwheel_lib::macos::secret_store(app);
    auto* bounded = dynamic_cast<larkwheel_lib::macos::BoundedSecretStore*>(&chosen);
    // The cast gives null for any other store type, so the test must stop here before inner() is
    // called through it.
    ASSERT_NE(bounded, nullptr);
    EXPECT_NE(dynamic_cast<KeychainSecretStore*>(&bounded->inner()), nullptr);
    // Comparing addresses shows that a second call returns the same object, not an equal new one.
    EXPECT_EQ(&larkwheel_lib::macos::secret_store(app), &chosen);
}

}  // namespace
