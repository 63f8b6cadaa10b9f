// The store's disk in tests: the real file system, with what a test asks for in between: something
// other than a file at a path, moves aside that fail or find their first names taken, writes that
// fail or wait.
#pragma once

#include <QFileInfo>

#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "shell/services/store_disk.h"

namespace larkwheel_test {

class FakeStoreDisk : public larkwheel::shell::StoreDisk {
public:
    using FileKind = larkwheel::shell::FileKind;
    using Moved = larkwheel::shell::Moved;

    /// What stands at a file name instead of what is there (a device, say).
    void put(const QString& name, FileKind kind) { locked([&] { kinds_[name] = kind; }); }
    /// Every move aside fails with `reason`; an empty reason lets them pass again.
    void fail_moves(const QString& reason) { locked([&] { move_failure_ = reason; }); }
    /// The next `count` names a move tries are taken, as by a file moved aside in the same second.
    void take_names(int count) { locked([&] { taken_ = count; }); }
    /// The next `count` writes fail with `reason`.
    void fail_writes(const QString& reason, int count = std::numeric_limits<int>::max()) {
        locked([&] {
            write_failure_ = reason;
            failing_writes_ = count;
        });
    }
    /// Writes wait until released.
    void hold_writes() { locked([&] { held_ = true; }); }
    void release_writes() {
        locked([&] { held_ = false; });
        opened_.notify_all();
    }
    /// The file names moved, as "from -> to".
    std::vector<QString> moves() {
        std::lock_guard lock(mutex_);
        return moves_;
    }

    larkwheel::shell::FileState inspect(const QString& path) override {
        if (const auto kind = put_at(path)) return {*kind, {}, std::nullopt};
        return real_->inspect(path);
    }
    larkwheel::shell::FileRead read(const QString& path, qint64 limit) override {
        if (const auto kind = put_at(path)) return {{*kind, {}, std::nullopt}, {}, std::nullopt};
        return real_->read(path, limit);
    }
    std::variant<larkwheel::shell::FileStamp, QString> write(const QString& path, const QByteArray& bytes) override {
        {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return !held_; });
            if (failing_writes_ > 0) {
                --failing_writes_;
                return write_failure_;
            }
        }
        return real_->write(path, bytes);
    }
    Moved move_unless_taken(const QString& from, const QString& to) override {
        {
            std::lock_guard lock(mutex_);
            if (!move_failure_.isEmpty()) return {Moved::Outcome::Failed, move_failure_};
            if (taken_ > 0) {
                --taken_;
                return {Moved::Outcome::Taken, {}};
            }
        }
        const Moved moved = real_->move_unless_taken(from, to);
        if (moved.outcome == Moved::Outcome::Moved)
            locked([&] { moves_.push_back(QFileInfo(from).fileName() + " -> " + QFileInfo(to).fileName()); });
        return moved;
    }

private:
    template <typename F>
    void locked(F f) {
        std::lock_guard lock(mutex_);
        f();
    }
    std::optional<FileKind> put_at(const QString& path) {
        std::lock_guard lock(mutex_);
        const auto found = kinds_.find(QFileInfo(path).fileName());
        return found == kinds_.end() ? std::nullopt : std::optional(found->second);
    }

    std::shared_ptr<larkwheel::shell::StoreDisk> real_ = larkwheel::shell::posix_store_disk();
    std::mutex mutex_;
    std::condition_variable opened_;
    std::map<QString, FileKind> kinds_;
    QString move_failure_;
    QString write_failure_;
    int failing_writes_ = 0;
    int taken_ = 0;
    bool held_ = false;
    std::vector<QString> moves_;
};

}  // namespace larkwheel_test
