// A shell service: answers "plugin:<name>|<command>" calls and may hook the app's lifecycle.
#pragma once

#include <QString>

#include "ipc.h"

namespace larkwheel::shell {

class App;

/// Answers a call and reports it handled: `return answer(reply, ...)`.
inline bool answer(const Reply& reply, InvokeResult result) {
    reply(std::move(result));
    return true;
}

class Service {
public:
    virtual ~Service() = default;

    virtual QString name() const = 0;
    /// Answers through `reply` (on the main thread) and returns true, or returns false for a
    /// command it does not have.
    virtual bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) = 0;

    /// Before any window exists; false ends the start-up (the guard uses it to hand over).
    virtual bool on_build(App&) { return true; }
    virtual void on_exit(App&) {}
    /// Script run in every window's page after the shell's shim; empty for none.
    virtual QString page_script() const { return {}; }
};

}  // namespace larkwheel::shell
