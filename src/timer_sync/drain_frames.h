// Cuts complete event-stream frames off the front of the received text.
#pragma once

#include <QString>

namespace larkwheel_lib::timer_sync {

/// Removes every complete frame (ended by "\n\n" or "\r\n\r\n", whichever comes first) from the
/// start of `buffer`; true when at least one of them was not a keep-alive ("event: ping").
bool drain_frames(QString& buffer);

}  // namespace larkwheel_lib::timer_sync
