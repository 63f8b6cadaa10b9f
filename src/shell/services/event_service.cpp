#include "event_service.h"

#include <QRegularExpression>

#include "../app.h"

namespace larkwheel::shell {
namespace {

// Two-part names joined by a colon, and the usual identifier characters.
bool valid_event_name(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_:/-]+$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

bool EventService::invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) {
    const QJsonObject& args = call.json();
    const QString event = args.value("event").toString();
    if (command != "emit" && command != "emit_to" && command != "listen" && command != "unlisten") return false;
    if (!valid_event_name(event)) return answer(reply, InvokeResult::failure("invalid event name " + event));
    if (command == "emit") app.emit_all(event, args.value("payload"));
    if (command == "emit_to") app.emit_to(args.value("target").toString(), event, args.value("payload"));
    // Every window receives every event; its page keeps its own listeners.
    return answer(reply, InvokeResult::success());
}

}  // namespace larkwheel::shell
