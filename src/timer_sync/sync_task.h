// The sync task: polls the running timer and follows the event stream while its generation holds.
#pragma once

#include <cstdint>

#include "sync_config.h"
#include "sync_outcome.h"

namespace larkwheel_lib::timer_sync {

/// Starts the task on the main thread's event loop and returns at once; nothing waits for it.
/// Its timings come from the application's SyncTimings, when one is registered.
void run(larkwheel::shell::App& app, SyncConfig config, std::uint64_t generation);

}  // namespace larkwheel_lib::timer_sync
