// What one poll or stream connection came to, and the pure rules the sync task follows.
#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>

namespace larkwheel_lib::timer_sync {

enum class SyncOutcome { Ok, Unauthorized, Failed };

/// A poll's outcome and, for Ok, whether a timer runs.
struct PollVerdict {
    SyncOutcome outcome;
    std::optional<bool> running;
    friend bool operator==(const PollVerdict&, const PollVerdict&) = default;
};

/// Judges a poll's answer: no status means no answer came.
PollVerdict judge_poll(std::optional<int> status, const QByteArray& body);

/// Seconds to wait after `failures` consecutive failed cycles: 2, 4, 8, 15, 15, ...
std::uint32_t backoff_seconds(std::uint32_t failures);

/// The task's clock; tests shrink it.
struct SyncTimings {
    std::chrono::milliseconds poll_timeout{15000};   // the whole poll exchange
    std::chrono::milliseconds chunk_timeout{60000};  // each wait for a stream chunk
    std::chrono::milliseconds second{1000};          // the unit of the waits between cycles
    std::chrono::milliseconds event_poll_spacing{250};  // the least time between a poll and the next that events ask for
};

}  // namespace larkwheel_lib::timer_sync
