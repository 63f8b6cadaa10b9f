/*
 * Hands jobs to a one-thread pool and posts what each answers back to an object that lives on the
 * constructing thread.
 */
#include "store_writer.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace larkwheel::shell {

StoreWriter::StoreWriter() : receiver_(std::make_unique<QObject>()), pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(1);
    pool_->setExpiryTimeout(-1);
}

StoreWriter::~StoreWriter() { pool_->waitForDone(); }

void StoreWriter::queue(Job job) {
    pool_->start([receiver = receiver_.get(), job = std::move(job)] {
        if (After after = job()) QMetaObject::invokeMethod(receiver, std::move(after), Qt::QueuedConnection);
    });
}

void StoreWriter::finish() {
    pool_->waitForDone();
    // Waiting leaves the answers posted but not yet run; this delivers them at once, without a
    // turn of the event loop.
    QCoreApplication::sendPostedEvents(receiver_.get(), QEvent::MetaCall);
}

}  // namespace larkwheel::shell
