/*
 * Answers a page's store commands and opens stores for the shell itself. files_ holds one
 * StoreFile for each name and rids_ maps the numbers given to pages to those names, so loading the
 * same path twice yields the same store and number. Later commands find their store by that
 * number. Queries and changes without auto-save are answered at once from memory, while saves,
 * reloads and auto-saved changes are answered through a callback when the file work is done.
 */
#include "store_service.h"

#include <QJsonArray>

#include <cstdio>

#include "../app.h"
#include "store_names.h"

namespace larkwheel::shell {
namespace {

InvokeResult outcome(const std::optional<QString>& failure, InvokeResult success = InvokeResult::success()) {
    return failure ? InvokeResult::failure(*failure) : success;
}

}  // namespace

StoreService::StoreService(std::shared_ptr<StoreDisk> disk) : disk_(std::move(disk)) {}

// A store that cannot be used is still returned, with the reason printed; the caller decides
// whether to keep it. The name is joined to the folder as it is, so a page's name has to be
// checked before it gets here.
std::unique_ptr<StoreFile> StoreService::make(const App& app, const QString& name, const QJsonObject& defaults) {
    auto file = std::make_unique<StoreFile>(app.data_dir() + "/" + name, disk_, writer_, defaults);
    if (const auto unread = file->open()) std::fprintf(stderr, "%s\n", qPrintable(*unread));
    return file;
}

// Defaults count only when the name is first opened. Unlike open_for_page, this neither checks the
// name nor drops a refused store, whose saves then report the refusal.
StoreFile& StoreService::open(const App& app, const QString& name, const QJsonObject& defaults) {
    auto& slot = files_[name];
    if (!slot) slot = make(app, name, defaults);
    return *slot;
}

StoreFile* StoreService::open_for_page(const App& app, const QString& name, const QJsonObject& options, QString& refusal) {
    // The name is checked before files_ is searched, or a page could reach one of the shell's own
    // stores that is already open.
    if (const auto refused = page_store_refusal(name)) {
        refusal = *refused;
        return nullptr;
    }
    // A store already open is returned as it stands: the defaults and autoSave of a later load
    // have no effect.
    if (const auto found = files_.find(name); found != files_.end()) return found->second.get();
    // A store refused now is not kept: once what stands in its place is gone, a later load reads it.
    std::unique_ptr<StoreFile> file = make(app, name, options.value("defaults").toObject());
    if (file->refused()) {
        refusal = *file->refused();
        return nullptr;
    }
    // autoSave is true or a debounce in milliseconds; any truthy value writes on change.
    const QJsonValue auto_save = options.value("autoSave");
    // The number is not kept as a delay: 100 and 5000 both mean a write on each change, while 0
    // and false leave auto-save off.
    file->set_auto_save(auto_save.toBool() || auto_save.toDouble() > 0);
    return (files_[name] = std::move(file)).get();
}

StoreFile* StoreService::by_rid(const Invocation& call) {
    const auto found = rids_.find(call.json().value("rid").toInt(-1));
    if (found == rids_.end()) return nullptr;
    // at() needs every name in rids_ to be in files_ as well; load keeps to this by storing the
    // file before it gives out a number.
    return files_.at(found->second).get();
}

bool StoreService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    const QJsonObject& args = call.json();
    if (command == "load" || command == "get_store") {
        const QString path = args.value("path").toString();
        // get_store opens nothing new: an allowed path that is not open gets an empty success. A
        // refused path goes on to open_for_page, which supplies the reason.
        if (command == "get_store" && !page_store_refusal(path) && !files_.count(path)) return answer(reply, InvokeResult::success());
        QString refusal;
        if (!open_for_page(app, path, args.value("options").toObject(), refusal)) return answer(reply, InvokeResult::failure(refusal));
        for (const auto& [rid, name] : rids_)
            if (name == path) return answer(reply, InvokeResult::success(rid));
        rids_[next_rid_] = path;
        return answer(reply, InvokeResult::success(next_rid_++));
    }
    static const QStringList kFileCommands{"set",  "get",    "has",   "delete", "clear",  "reset",
                                           "keys", "values", "entries", "length", "reload", "save"};
    // An unknown command returns false without an answer, before the rid is looked at; a known one
    // with a bad rid is answered with a failure.
    if (!kFileCommands.contains(command)) return false;
    StoreFile* file = by_rid(call);
    if (!file) return answer(reply, InvokeResult::failure("no store with this rid"));
    const QString key = args.value("key").toString();
    static const QStringList kChanges{"set", "delete", "clear", "reset"};
    if (kChanges.contains(command)) {
        // The answer to delete is whether the key was there, so it has to be taken before the key
        // is removed.
        const InvokeResult done = command == "delete" ? InvokeResult::success(file->has(key)) : InvokeResult::success();
        const std::optional<QString> refused = command == "set"      ? file->set(key, args.value("value"))
                                               : command == "delete" ? file->remove(key)
                                               : command == "clear"  ? file->clear()
                                                                     : file->reset();
        if (refused || !file->auto_save()) return answer(reply, outcome(refused, done));
        // With auto-save the answer comes after the write, so that an awaited change is on disk; a
        // change that could not be written is undone, so that the store stays what its file holds.
        file->save(StoreFile::OnFailure::Undo, [reply, done](const std::optional<QString>& failed) { reply(outcome(failed, done)); });
        return true;
    }
    // The second element tells a stored null from a missing key.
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
    // An explicit save uses Keep: if it fails, the changes stay in memory and a later save can
    // write them.
    const StoreFile::Done done = [reply](const std::optional<QString>& failed) { reply(outcome(failed)); };
    if (command == "reload") file->reload(done);
    else file->save(StoreFile::OnFailure::Keep, done);
    return true;
}

// Null when the app has no StoreService, so callers must check. The shell's own store names are
// accepted here.
StoreFile* open_store_file(App& app, const QString& name) {
    auto* store = app.service<StoreService>();
    return store ? &store->open(app, name) : nullptr;
}

void StoreService::on_exit(App&) {
    // Every open store is saved, with or without auto-save, and a failure is printed because no
    // page waits for it. finish_writes comes after the loop so that all these saves are queued
    // before it.
    for (const auto& [name, file] : files_)
        file->save(StoreFile::OnFailure::Keep, [](const std::optional<QString>& failed) {
            if (failed) std::fprintf(stderr, "quit without saving a store: %s\n", qPrintable(*failed));
        });
    finish_writes();
}

}  // namespace larkwheel::shell
