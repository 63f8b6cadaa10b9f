/*
 * Keeps a store's values in memory and does its file work through the writer's queue. A change
 * edits the values and their text together; save hands copies of both to a task on the writer's
 * thread, and the function that task returns brings the result back to the main thread. OnDisk is
 * shared with those tasks and is theirs alone once the store is open. That is why open, which
 * reads the file and sets OnDisk directly, has to come before anything is queued.
 */
#include "store_file.h"

#include <QFileInfo>

#include <algorithm>

#include "../ipc.h"
#include "store_on_disk.h"

namespace larkwheel::shell {

/// What the writer's thread knows of the file; touched only there once the store is open.
struct StoreFile::OnDisk {
    QString path;
    /// The version of the file this store read or wrote last.
    std::optional<FileStamp> known;
    /// Writes of this generation or older hold a change that was undone: they are not made.
    int undone_through = -1;
};

// Members are initialised in the order they are declared: name_ comes before on_disk_, so the file
// name is taken before path is moved away.
StoreFile::StoreFile(QString path, std::shared_ptr<StoreDisk> disk, StoreWriter& writer, QJsonObject defaults)
    : name_(QFileInfo(path).fileName()), disk_(std::move(disk)), writer_(writer), on_disk_(std::make_shared<OnDisk>(OnDisk{std::move(path), {}, -1})),
      defaults_(std::move(defaults)) {}

std::optional<QString> StoreFile::open() {
    const StoreRead read = read_store_file(*disk_, on_disk_->path);
    on_disk_->known = read.stamp;
    take(read);
    return refused_ ? refused_ : read.kept_aside;
}

// The task works through its own shared pointers to the disk and OnDisk. It uses this only in the
// function it returns, so the store must still exist when that runs.
void StoreFile::reload(Done done) {
    writer_.queue([this, disk = disk_, on_disk = on_disk_, done = std::move(done)]() -> StoreWriter::After {
        const StoreRead read = read_store_file(*disk, on_disk->path);
        on_disk->known = read.stamp;
        return [this, read, done] {
            take(read);
            done(refused_ ? refused_ : read.kept_aside);
        };
    });
}

// Without values in read (no file, one kept aside, or a refusal) the defaults take their place.
// written_ is set as well, so an undo before the first successful write comes back to this state.
void StoreFile::take(const StoreRead& read) {
    refused_ = read.refused;
    values_ = read.values.value_or(defaults_);
    text_ = read.values ? read.text : json_two_space(values_);
    written_ = values_;
    // Only the defaults can be too long here, since read_store_file hands over no values whose
    // text passes the limit.
    if (!refused_ && text_.size() > kMaxStoreBytes)
        refused_ = QStringLiteral("the defaults of %1 would hold %2 bytes, more than the %3 a store may hold").arg(name_).arg(text_.size()).arg(kMaxStoreBytes);
}

// The edit works on a copy, so a refusal leaves values_ and text_ as they were, still matching
// each other.
std::optional<QString> StoreFile::change(const std::function<void(QJsonObject&)>& edit) {
    QJsonObject next = values_;
    edit(next);
    QByteArray text = json_two_space(next);
    if (text.size() > kMaxStoreBytes)
        return QStringLiteral("%1 would hold %2 bytes, more than the %3 a store may hold: the change is not made").arg(name_).arg(text.size()).arg(kMaxStoreBytes);
    values_ = std::move(next);
    text_ = std::move(text);
    return std::nullopt;
}

std::optional<QString> StoreFile::set(const QString& key, const QJsonValue& value) {
    // The limit counts UTF-8 bytes, not QString's UTF-16 units: "é" is one unit but two bytes.
    if (const qsizetype bytes = json_text(value).toUtf8().size(); bytes > kMaxStoreValueBytes)
        return QStringLiteral("the value of %1 in %2 takes %3 bytes, more than the %4 a store value may take: it is not stored")
            .arg(key, name_)
            .arg(bytes)
            .arg(kMaxStoreValueBytes);
    return change([&](QJsonObject& values) { values.insert(key, value); });
}

std::optional<QString> StoreFile::remove(const QString& key) {
    return change([&](QJsonObject& values) { values.remove(key); });
}

std::optional<QString> StoreFile::clear() {
    return change([](QJsonObject& values) { values = {}; });
}

std::optional<QString> StoreFile::reset() {
    return change([this](QJsonObject& values) { values = defaults_; });
}

// The task does nothing itself; its place in the queue is what makes `then` wait.
void StoreFile::after_writes(std::function<void()> then) {
    writer_.queue([then = std::move(then)] { return then; });
}

// Suppose two saves with Undo are queued at generation 0 and the first fails. undone_through
// becomes 0, so the second is not written (0 <= 0). Back on the main thread the first failure
// restores written_ and raises generation_ to 1; the second then no longer matches and undoes
// nothing. A save asked after that carries 1 and is written.
void StoreFile::save(OnFailure on_failure, Done done) {
    if (refused_) return done(refused_);
    const int generation = generation_;
    writer_.queue([this, disk = disk_, on_disk = on_disk_, text = text_, values = values_, generation, on_failure,
                   done = std::move(done)]() -> StoreWriter::After {
        std::optional<QString> failed;
        if (generation <= on_disk->undone_through)
            failed = QStringLiteral("%1 was not written: an earlier change to it could not be written, and was undone").arg(QFileInfo(on_disk->path).fileName());
        else
            failed = write_store_file(*disk, on_disk->path, text, on_disk->known);
        // A failure with Keep does not raise the mark, so the writes queued behind it are still
        // tried.
        if (failed && on_failure == OnFailure::Undo) on_disk->undone_through = std::max(on_disk->undone_through, generation);
        return [this, failed, values, generation, on_failure, done] {
            if (!failed) written_ = values;
            // Only the first failure since the last undo undoes: the changes made after it are newer.
            if (failed && on_failure == OnFailure::Undo && generation == generation_) {
                values_ = written_;
                text_ = json_two_space(values_);
                ++generation_;
            }
            done(failed);
        };
    });
}

}  // namespace larkwheel::shell
