// Named JSON store files in the data directory, shared by the shell's own code and the pages.
#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "../service.h"

namespace larkwheel::shell {

class StoreFile {
public:
    explicit StoreFile(QString path);

    /// Reads the file again; nothing when it held the values or did not exist (the defaults then).
    /// A file that exists but cannot be read is never written over: it is moved aside to
    /// "<name>.unreadable-<UTC time>" and the store starts from its defaults, or, where it cannot be
    /// moved, it stays and every save is refused. Answers what happened, for the log.
    std::optional<QString> reload();
    /// Nothing when the file holds the values, else why not; the file before stays whole.
    std::optional<QString> save() const;

    const QJsonObject& values() const { return values_; }
    QJsonValue get(const QString& key) const { return values_.value(key); }
    bool has(const QString& key) const { return values_.contains(key); }
    void set(const QString& key, const QJsonValue& value) { values_.insert(key, value); }
    bool remove(const QString& key);
    void clear() { values_ = {}; }
    void restore(QJsonObject values) { values_ = std::move(values); }
    void reset() { values_ = defaults_; }
    void set_defaults(QJsonObject defaults) { defaults_ = std::move(defaults); }
    /// With auto-save on, every change is written at once.
    void set_auto_save(bool on) { auto_save_ = on; }
    bool auto_save() const { return auto_save_; }

private:
    QString path_;
    /// Why saves are refused: the file there could not be read, nor moved aside.
    std::optional<QString> unreadable_;
    QJsonObject values_;
    QJsonObject defaults_;
    bool auto_save_ = false;
};

class StoreService : public Service {
public:
    QString name() const override { return QStringLiteral("store"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
    void on_exit(App& app) override;

    /// The open store file of that name, opened (and read) on first use; `defaults` are its
    /// values while no file exists yet. Every store, the shell's own among them, opens here.
    StoreFile& open(const App& app, const QString& name, const QJsonObject& defaults = {});

private:
    StoreFile* by_rid(const Invocation& call);

    std::map<QString, std::unique_ptr<StoreFile>> files_;
    std::map<int, QString> rids_;
    int next_rid_ = 1;
};

/// Whether `name` may name a store: a plain file name in the data directory, valid Unicode, without
/// any control character. A NUL would cut the name short, and a lone surrogate is written as U+FFFD:
/// either way two names would share one file.
bool valid_store_name(const QString& name);

/// A store file's text: the object pretty-printed with an indent of two spaces.
QByteArray json_two_space(const QJsonObject& values);

/// The named store file of the app's store service, or null when the app runs without one.
StoreFile* open_store_file(App& app, const QString& name);

}  // namespace larkwheel::shell
