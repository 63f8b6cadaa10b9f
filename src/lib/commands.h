// The shell's own commands called by the pages, and the status-bar timer image.
#pragma once

#include <optional>

#include "../shell/app.h"

namespace larkwheel_lib {

/// Answers the six commands through `reply` (the token commands later, the others at once) and
/// returns true; false leaves any other name to the shell.
bool dispatch_command(larkwheel::shell::App& app, const larkwheel::shell::Invocation& call,
                      const larkwheel::shell::Reply& reply);

}  // namespace larkwheel_lib
