/*
 * Carries a page's calls to the application and sends each answer back as a signal bearing the
 * call's id. The page's origin is checked on each call, then the payload is parsed, and only a
 * well-formed call reaches App::handle_invocation.
 */
#include "bridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app.h"
#include "call_payload.h"
#include "origin.h"
#include "window.h"

namespace larkwheel::shell {

ShellBridge::ShellBridge(App& app, AppWindow& window) : QObject(&window), app_(app), window_(window) {}

void ShellBridge::invoke(int id, const QString& command, const QString& kind, const QString& payload) {
    // The channel lives as long as the page; only pages of our own origin may call.
    if (!is_own_origin(window_.view()->page()->url())) {
        emit reply(id, false, QJsonDocument(QJsonObject{{"error", "not allowed from this origin"}}).toJson(QJsonDocument::Compact));
        return;
    }
    // The answer may come after the window, and this child object with it, is gone; the guarded
    // pointer then turns it into a no-op.
    QPointer<ShellBridge> self(this);
    // Success with the value 3 for id 7 emits reply(7, true, {"value":3}); a failure carries
    // "error" instead.
    const Reply answer = [self, id](InvokeResult result) {
        if (!self) return;
        const QJsonObject body = result.ok ? QJsonObject{{"value", result.value}} : QJsonObject{{"error", result.error}};
        emit self->reply(id, result.ok, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    };
    CallPayload read = read_call_payload(command, kind, payload);
    if (read.error) return answer(InvokeResult::failure(*read.error));
    app_.handle_invocation(Invocation{window_.label(), command, std::move(read.args)}, answer);
}

void ShellBridge::painted() {
    if (is_own_origin(window_.view()->page()->url())) emit window_.painted();
}

}  // namespace larkwheel::shell
