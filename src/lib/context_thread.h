// Builds the application context on a thread of its own with an 8 MiB stack.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "../../config/context.h"

namespace larkwheel_lib {

inline constexpr size_t kContextStackBytes = 8 * 1024 * 1024;
inline constexpr char kContextThreadName[] = "building the application context";  // 32 characters

struct ThreadStartError {
    std::string message;
};
struct ContextPanic {
    std::string message;
};
using ContextOutcome = std::variant<larkwheel::config::Context, ThreadStartError, ContextPanic>;

ContextOutcome build_context_on_thread(const std::function<larkwheel::config::Context()>& make);

}  // namespace larkwheel_lib
