// The object a page reaches through the web channel: calls in, answers and events out.
#pragma once

#include <QObject>
#include <QString>

namespace larkwheel::shell {

class App;
class AppWindow;

class ShellBridge : public QObject {
    Q_OBJECT
public:
    ShellBridge(App& app, AppWindow& window);

    /// `kind` is "json" (payload: a JSON object text) or "bytes" (payload: Base64).
    Q_INVOKABLE void invoke(int id, const QString& command, const QString& kind, const QString& payload);
    /// The page drew its first content.
    Q_INVOKABLE void painted();

signals:
    void reply(int id, bool ok, const QString& payload);
    void event(const QString& name, const QString& payload);

private:
    App& app_;
    AppWindow& window_;
};

}  // namespace larkwheel::shell
