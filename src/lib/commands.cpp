#include "commands.h"

namespace larkwheel_lib {

std::optional<larkwheel::shell::InvokeResult> dispatch_command(larkwheel::shell::App&,
                                                               const larkwheel::shell::Invocation&) {
    return std::nullopt;
}

}  // namespace larkwheel_lib
