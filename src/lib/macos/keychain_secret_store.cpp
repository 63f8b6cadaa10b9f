/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. read, write and remove each give
 * run_job a small factory; it runs on the store's thread, where the job is created and started,
 * and a promise brings the error code and data back to the waiting caller. That thread's event
 * loop must stay free to deliver the finished signal, so these methods must not be called from it.
 */
#include "keychain_secret_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <qt6keychain/keychain.h>

#include <future>

namespace larkwheel_lib::macos {
namespace {

struct JobResult {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {
    thread_.setObjectName(QStringLiteral("secret-store"));
    // Made without a parent, because Qt does not move an object that has one to another thread.
    // The finished signal of the thread disposes of it.
    worker_ = new QObject();
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

KeychainSecretStore::~KeychainSecretStore() {
    thread_.quit();
    // Destroying a QThread that still runs is fatal, so the destructor waits for the event loop to
    // end.
    thread_.wait();
}

namespace {

// Starts the job on the store's thread and waits for it.
template <typename MakeJob>
JobResult run_job(QObject* worker, MakeJob make_job) {
    // A promise cannot be copied, and the posted function is gone by the time the job finishes, so
    // the handler shares ownership of it.
    auto promise = std::make_shared<std::promise<JobResult>>();
    std::future<JobResult> future = promise->get_future();
    QMetaObject::invokeMethod(worker, [worker, promise, make_job] {
        QKeychain::Job* job = make_job(worker);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, worker, [promise](QKeychain::Job* done) {
            JobResult result{done->error(), {}};
            // Only a read job carries data; for a write or delete the cast gives null and the data
            // stays empty.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) result.data = read->binaryData();
            promise->set_value(result);
        });
        // Started after the connection is made, so that the finished signal cannot be missed.
        job->start();
    });
    return future.get();
}

}  // namespace

bool KeychainSecretStore::service_on_bus() {
    const QString name = QStringLiteral("org.freedesktop.secrets");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a connection there is no bus interface to ask, and the next line would dereference
    // null.
    if (!bus.isConnected()) return false;
    if (bus.interface()->isServiceRegistered(name).value()) return true;
    // A service that is not running yet may be one the bus can start, so the activatable names are
    // asked too. An error reply counts as no service.
    const QDBusReply<QStringList> startable =
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "ListActivatableNames"));
    return startable.isValid() && startable.value().contains(name);
}

SecretRead KeychainSecretStore::read(const QString& account) {
    const QString service = service_;
    const JobResult result = run_job(worker_, [service, account](QObject* parent) {
        auto* job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    if (result.error == QKeychain::NoError) return {SecretRead::Status::Found, result.data};
    // Missing and Failed stay apart, so that a store that refused the read is not taken for one
    // without the item.
    if (result.error == QKeychain::EntryNotFound) return {SecretRead::Status::Missing, {}};
    return {SecretRead::Status::Failed, {}};
}

bool KeychainSecretStore::write(const QString& account, const QByteArray& data) {
    const QString service = service_;
    const JobResult result = run_job(worker_, [service, account, data](QObject* parent) {
        auto* job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(account);
        job->setBinaryData(data);
        return job;
    });
    return result.error == QKeychain::NoError;
}

bool KeychainSecretStore::remove(const QString& account) {
    const QString service = service_;
    const JobResult result = run_job(worker_, [service, account](QObject* parent) {
        auto* job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    // An item that is not there counts as removed, so removing the same account twice answers true
    // both times.
    return result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound;
}

}  // namespace larkwheel_lib::macos
