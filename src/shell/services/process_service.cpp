#include "process_service.h"

#include "../app.h"

namespace larkwheel::shell {

bool ProcessService::invoke(App& app, const QString& command, const Invocation&, const Reply& reply) {
    if (command != "restart") return false;
    answer(reply, InvokeResult::success());
    // The new process starts after exit, once the single-instance guard is released.
    app.request_restart();
    app.exit(0);
    return true;
}

}  // namespace larkwheel::shell
