/*
 * Registers system-wide shortcuts for windows and passes their key events on. A registration
 * parses the text, grabs the keys and only then records the text with its window, so the map holds
 * granted shortcuts alone. The grabber's callback searches that same map to find which window to
 * tell.
 */
#include "global_shortcut_service.h"

#include <QJsonArray>

#include "../app.h"

namespace larkwheel::shell {
namespace {

// Takes a list, a single shortcut or both. With neither the result is empty, and registering or
// unregistering then succeeds without doing anything.
QStringList shortcuts_of(const QJsonObject& args) {
    QStringList out;
    for (const QJsonValue& v : args.value("shortcuts").toArray()) out << v.toString();
    if (args.value("shortcut").isString()) out << args.value("shortcut").toString();
    return out;
}

}  // namespace

GlobalShortcutService::GlobalShortcutService(GrabberFactory factory) : factory_(std::move(factory)) {}

GlobalShortcutService::~GlobalShortcutService() = default;

std::optional<QString> GlobalShortcutService::register_one(App& app, const QString& shortcut, const QString& window) {
    // The grabber is created on the first registration, and a factory that yields none is not
    // asked again.
    if (!tried_) {
        tried_ = true;
        grabber_ = factory_([this, &app](const Accelerator& pressed, bool down) {
            // The grabber reports a parsed combination, so the entry is found by comparing
            // accelerators, and the page gets back the spelling it registered.
            for (const auto& [text, registration] : registered_)
                if (registration.accelerator == pressed)
                    app.emit_to(registration.window, QStringLiteral("global-shortcut"),
                                QJsonObject{{"shortcut", text}, {"state", down ? "Pressed" : "Released"}});
        });
    }
    if (!grabber_) return QStringLiteral("global shortcuts need an X11 display, and this session has none");
    const auto accelerator = parse_accelerator(shortcut);
    if (!accelerator) return "invalid shortcut " + shortcut;
    // Two spellings of one combination share one grab, which the first unregister would release.
    for (const auto& [text, registration] : registered_)
        if (registration.accelerator == *accelerator) return "shortcut " + shortcut + " is already registered";
    switch (grabber_->grab(*accelerator)) {
        case GrabResult::granted: break;
        case GrabResult::held_elsewhere: return "shortcut " + shortcut + " is held by another application";
        case GrabResult::no_such_key: return "shortcut " + shortcut + " names a key this keyboard does not have";
    }
    // This cannot overwrite another window's entry: equal text parses to an equal accelerator,
    // which the duplicate check has already refused.
    registered_[shortcut] = {*accelerator, window};
    return std::nullopt;
}

void GlobalShortcutService::unregister_one(const QString& shortcut) {
    // The lookup goes by exact text: after registering Ctrl+K, unregistering Control+K finds
    // nothing and leaves the grab in place.
    const auto found = registered_.find(shortcut);
    if (found == registered_.end()) return;
    if (grabber_) grabber_->ungrab(found->second.accelerator);
    registered_.erase(found);
}

bool GlobalShortcutService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    const QStringList shortcuts = shortcuts_of(call.json());
    if (command == "register") {
        // The first failure ends the call with its message; shortcuts earlier in the list stay
        // registered.
        for (const QString& shortcut : shortcuts)
            if (auto failure = register_one(app, shortcut, call.window)) return answer(reply, InvokeResult::failure(*failure));
        return answer(reply, InvokeResult::success());
    }
    if (command == "unregister") {
        for (const QString& shortcut : shortcuts) unregister_one(shortcut);
        return answer(reply, InvokeResult::success());
    }
    if (command == "unregister_all") {
        while (!registered_.empty()) unregister_one(registered_.begin()->first);
        return answer(reply, InvokeResult::success());
    }
    // Only the first shortcut is looked up, again by its exact spelling.
    if (command == "is_registered") return answer(reply, InvokeResult::success(registered_.count(shortcuts.value(0)) > 0));
    return false;
}

}  // namespace larkwheel::shell
