// The shell's own commands called by the pages, and the status-bar timer image.
#pragma once

#include <optional>

#include "../shell/app.h"

namespace larkwheel_lib {

std::optional<larkwheel::shell::InvokeResult> dispatch_command(larkwheel::shell::App& app,
                                                               const larkwheel::shell::Invocation& call);

}  // namespace larkwheel_lib
