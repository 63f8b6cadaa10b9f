// Cuts complete event-stream frames off the front of the received text.
#pragma once

#include <QString>

namespace larkwheel_lib::timer_sync {

/// Longest frame a stream connection may carry, finished or not (and longest poll body).
inline constexpr qsizetype kBodyCap = 1024 * 1024;

/// Received text not yet cut into frames, and how far it has been searched for a separator, so
/// that every received character is looked at a bounded number of times.
struct FrameBuffer {
    QString text;
    qsizetype scanned = 0;   // no separator begins before this index
    bool oversized = false;  // a frame, finished or not, grew past kBodyCap
    bool complete = false;   // at least one frame has been cut
};

/// Removes every complete frame (ended by "\n\n" or "\r\n\r\n", whichever comes first) from the
/// start of the buffer; true when at least one of them was not a keep-alive ("event: ping").
bool drain_frames(FrameBuffer& buffer);

}  // namespace larkwheel_lib::timer_sync
