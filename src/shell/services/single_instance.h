// Hands a second launch over to the running instance over a per-user local socket.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "../service.h"
#include "hand_over.h"

namespace larkwheel::shell {

class HandOverListener;
class ReceivedHandOver;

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
    /// and reads hand-overs from then on, on a thread of its own, while its windows start; each is
    /// confirmed once the main thread has taken it.
    Launch claim(const QString& identifier, const QStringList& args, const QString& cwd);

    QString name() const override { return QStringLiteral("single-instance"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
    /// From now on the callback receives the hand-overs on the main thread, those read before first, and
    /// each launch is confirmed once the callback has taken its hand-over.
    bool on_build(App& app) override;
    /// Takes no more hand-overs.
    void on_exit(App& app) override;

private:
    /// At most this many launches wait for a main thread that takes none; later ones are not confirmed.
    static constexpr std::size_t kMaxWaiting = 64;

    /// On the listener's thread: keeps a hand-over for the application.
    void keep(ReceivedHandOver received);
    /// On the main thread: passes the kept hand-overs to the callback, and confirms each.
    void deliver();

    Callback callback_;
    std::mutex kept_mutex_;
    std::vector<ReceivedHandOver> kept_;
    App* app_ = nullptr;
    std::unique_ptr<QObject> receiver_;  // the main thread's, once the application is built
    std::unique_ptr<HandOverListener> listener_;  // last, so that it stops before what it keeps for goes
};

}  // namespace larkwheel::shell
