#include "store_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

#include "../app.h"
#include "../whole_file.h"

namespace larkwheel::shell {
namespace {

InvokeResult apply_change(StoreFile& file, const QString& command, const QString& key, const QJsonValue& value) {
    if (command == "set") file.set(key, value);
    if (command == "delete") return InvokeResult::success(file.remove(key));
    if (command == "clear") file.clear();
    if (command == "reset") file.reset();
    return InvokeResult::success();
}

/// Why the file at `path`, which exists, holds no store; nothing when `values` now hold it.
std::optional<QString> read_values(const QString& path, QJsonObject& values) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
    if (!doc.isObject()) return QStringLiteral("it holds no JSON object");
    values = doc.object();
    return std::nullopt;
}

/// Moves the file at `path` aside under a free name that says it could not be read; that name, or
/// nothing when it could not be moved.
std::optional<QString> move_aside(const QString& path) {
    const QString stem = path + QStringLiteral(".unreadable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QDir().rename(path, aside)) return std::nullopt;
    return aside;
}

}  // namespace

bool valid_store_name(const QString& name) {
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')) return false;
    if (!QStringView(name).isValidUtf16()) return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

QByteArray json_two_space(const QJsonObject& values) {
    // Qt indents by four; a line can only begin with indentation (strings hold no raw line feed).
    QByteArray out;
    for (const QByteArray& line : QJsonDocument(values).toJson(QJsonDocument::Indented).split('\n')) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == ' ') ++spaces;
        if (!out.isEmpty()) out += '\n';
        out += QByteArray(spaces / 2, ' ') + line.mid(spaces);
    }
    return out;
}

StoreFile::StoreFile(QString path) : path_(std::move(path)) {}

std::optional<QString> StoreFile::reload() {
    const QFileInfo info(path_);
    if (!info.exists()) {
        unreadable_.reset();
        values_ = defaults_;
        return std::nullopt;
    }
    const std::optional<QString> failed = read_values(path_, values_);
    if (!failed) {
        unreadable_.reset();
        return std::nullopt;
    }
    // The bytes may be a hand edit with one comma too many, or a file cut short: they survive beside
    // the new file, and the user's values start again from the defaults.
    const QString name = info.fileName();
    if (const auto aside = move_aside(path_)) {
        unreadable_.reset();
        values_ = defaults_;
        return QStringLiteral("cannot read %1: %2; it is kept as %3 and the store starts from its defaults")
            .arg(name, *failed, QFileInfo(*aside).fileName());
    }
    unreadable_ = QStringLiteral("cannot read %1: %2").arg(name, *failed);
    values_ = defaults_;
    return *unreadable_ + QStringLiteral("; it cannot be moved aside either, so the store is not saved");
}

std::optional<QString> StoreFile::save() const {
    if (unreadable_) return unreadable_;
    return write_whole_file(path_, json_two_space(values_));
}

bool StoreFile::remove(const QString& key) {
    if (!values_.contains(key)) return false;
    values_.remove(key);
    return true;
}

StoreFile& StoreService::open(const App& app, const QString& name, const QJsonObject& defaults) {
    auto& slot = files_[name];
    if (!slot) {
        slot = std::make_unique<StoreFile>(app.data_dir() + "/" + name);
        slot->set_defaults(defaults);
        if (const auto unreadable = slot->reload()) std::fprintf(stderr, "%s\n", qPrintable(*unreadable));
    }
    return *slot;
}

StoreFile* StoreService::by_rid(const Invocation& call) {
    const auto found = rids_.find(call.json().value("rid").toInt(-1));
    if (found == rids_.end()) return nullptr;
    return files_.at(found->second).get();
}

bool StoreService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    const QJsonObject& args = call.json();
    if (command == "load" || command == "get_store") {
        const QString path = args.value("path").toString();
        if (!valid_store_name(path)) return answer(reply, InvokeResult::failure("invalid store path " + path));
        const bool known = files_.count(path) > 0;
        if (command == "get_store" && !known) return answer(reply, InvokeResult::success());
        const QJsonObject options = args.value("options").toObject();
        StoreFile& file = open(app, path, options.value("defaults").toObject());
        if (!known) {
            // autoSave is true or a debounce in milliseconds; any truthy value writes on change.
            const QJsonValue auto_save = options.value("autoSave");
            file.set_auto_save(auto_save.toBool() || auto_save.toDouble() > 0);
        }
        for (const auto& [rid, name] : rids_)
            if (name == path) return answer(reply, InvokeResult::success(rid));
        rids_[next_rid_] = path;
        return answer(reply, InvokeResult::success(next_rid_++));
    }
    static const QStringList kFileCommands{"set",  "get",    "has",   "delete", "clear",  "reset",
                                           "keys", "values", "entries", "length", "reload", "save"};
    if (!kFileCommands.contains(command)) return false;
    StoreFile* file = by_rid(call);
    if (!file) return answer(reply, InvokeResult::failure("no store with this rid"));
    const QString key = args.value("key").toString();
    static const QStringList kChanges{"set", "delete", "clear", "reset"};
    if (kChanges.contains(command)) {
        const QJsonObject before = file->values();
        const InvokeResult result = apply_change(*file, command, key, args.value("value"));
        // With auto-save the answer comes after the write, so an awaited change is on disk; a change
        // that could not be written is undone, so that the store stays what its file holds.
        if (file->auto_save()) {
            if (const auto failed = file->save()) {
                file->restore(before);
                return answer(reply, InvokeResult::failure(*failed));
            }
        }
        return answer(reply, result);
    }
    if (command == "get") return answer(reply, InvokeResult::success(QJsonArray{file->get(key), file->has(key)}));
    if (command == "has") return answer(reply, InvokeResult::success(file->has(key)));
    if (command == "keys") return answer(reply, InvokeResult::success(QJsonArray::fromStringList(file->values().keys())));
    if (command == "length") return answer(reply, InvokeResult::success(file->values().size()));
    if (command == "values" || command == "entries") {
        QJsonArray out;
        for (auto it = file->values().begin(); it != file->values().end(); ++it)
            out.append(command == "values" ? it.value() : QJsonValue(QJsonArray{it.key(), it.value()}));
        return answer(reply, InvokeResult::success(out));
    }
    if (command == "reload")
        if (const auto unreadable = file->reload()) return answer(reply, InvokeResult::failure(*unreadable));
    if (command == "save")
        if (const auto failed = file->save()) return answer(reply, InvokeResult::failure(*failed));
    return answer(reply, InvokeResult::success());
}

StoreFile* open_store_file(App& app, const QString& name) {
    auto* store = app.service<StoreService>();
    return store ? &store->open(app, name) : nullptr;
}

void StoreService::on_exit(App&) {
    for (const auto& [name, file] : files_)
        if (const auto failed = file->save()) std::fprintf(stderr, "quit without saving a store: %s\n", qPrintable(*failed));
}

}  // namespace larkwheel::shell
