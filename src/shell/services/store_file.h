// One named JSON store file of the data directory: its values on the main thread, its writes on the
// store writer's thread, in the order asked.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "store_disk.h"
#include "store_writer.h"

namespace larkwheel::shell {

class StoreFile {
public:
    /// Nothing when done, else why not.
    using Done = std::function<void(const std::optional<QString>& failure)>;
    /// What a failed write does to the values: keeps them (a save), or undoes every change since the
    /// last write that succeeded (a change, whose caller is told it did not happen).
    enum class OnFailure { Keep, Undo };

    StoreFile(QString path, std::shared_ptr<StoreDisk> disk, StoreWriter& writer, QJsonObject defaults);

    /// Reads the file for the first time, at once (nothing of this store is queued yet): what went
    /// wrong, for the log; nothing when the file held the values or did not exist (the defaults then).
    std::optional<QString> open();
    /// Reads the file again, after the writes queued before: nothing when it held the values or did
    /// not exist, else what went wrong (a file that could not be read is kept aside, or refused).
    void reload(Done done);
    /// Why the store is neither read nor saved: what stands in its place is not a regular file, or
    /// could be neither read nor moved aside. Nothing while the store works.
    const std::optional<QString>& refused() const { return refused_; }

    const QJsonObject& values() const { return values_; }
    QJsonValue get(const QString& key) const { return values_.value(key); }
    bool has(const QString& key) const { return values_.contains(key); }

    /// Each change is refused, with the values as before, when a value or the store's text would pass
    /// its limit; nothing when made.
    std::optional<QString> set(const QString& key, const QJsonValue& value);
    std::optional<QString> remove(const QString& key);
    std::optional<QString> clear();
    std::optional<QString> reset();

    /// Writes the values as they are now, after every write asked before; `done` hears of it on the
    /// main thread.
    void save(OnFailure on_failure, Done done);
    /// Runs `then` on the main thread once every write asked before is done.
    void after_writes(std::function<void()> then);

    /// With auto-save on, every change is written at once.
    void set_auto_save(bool on) { auto_save_ = on; }
    bool auto_save() const { return auto_save_; }

private:
    struct OnDisk;

    std::optional<QString> change(const std::function<void(QJsonObject&)>& edit);
    void take(const struct StoreRead& read);

    QString name_;
    std::shared_ptr<StoreDisk> disk_;
    StoreWriter& writer_;
    std::shared_ptr<OnDisk> on_disk_;  // the writer thread's
    QJsonObject defaults_;
    QJsonObject values_;
    QByteArray text_;  // the values as the file holds them
    /// The values of the last write that succeeded, or as read: what an undone change goes back to.
    QJsonObject written_;
    /// Counts the undos: a write queued before the last undo holds an undone change.
    int generation_ = 0;
    std::optional<QString> refused_;
    bool auto_save_ = false;
};

}  // namespace larkwheel::shell
