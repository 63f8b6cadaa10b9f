// Hands a second launch over to the running instance over a per-user local socket.
#pragma once

#include <QStringList>

#include <functional>

#include "../service.h"

class QLocalServer;

namespace larkwheel::shell {

/// What a launch is, once the guard has looked.
enum class Launch {
    Instance,      // the only one: it holds the instance lock and listens
    HandedOver,    // another instance runs and confirmed it has its arguments
    Unconfirmed,   // another instance runs and was sent the arguments, but did not confirm in time
    TooLarge,      // another instance runs; the arguments are more than a hand-over takes, and were not sent
    NotAnswering,  // another instance runs but took no hand-over in time
    Unguarded,     // no private folder or lock of this user's: it runs without the guard
};

class SingleInstance : public Service {
public:
    using Callback = std::function<void(App&, const QStringList& args, const QString& cwd)>;

    explicit SingleInstance(Callback callback);
    ~SingleInstance() override;

    /// Decides what this launch is; before the application exists, so that a launch without a
    /// display still reaches the running instance. An instance keeps the lock until its process ends
    /// and listens at once, so that launches meanwhile queue up for it.
    Launch claim(const QString& identifier, const QStringList& args, const QString& cwd);

    QString name() const override { return QStringLiteral("single-instance"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
    /// Takes the launches that queue on the claimed socket.
    bool on_build(App& app) override;
    void on_exit(App& app) override;

private:
    Callback callback_;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace larkwheel::shell
