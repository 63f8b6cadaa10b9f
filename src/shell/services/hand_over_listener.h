// The instance's side of the hand-over, on a thread of its own: it reads each launch's hand-over while the
// main thread is busy starting, and leaves the launch waiting until the main thread has taken it.
#pragma once

#include <functional>
#include <thread>
#include <utility>

#include "hand_over.h"

namespace larkwheel::shell {

/// A hand-over read from a launch that waits for the answer. Confirmed, the launch ends as handed over;
/// dropped unconfirmed, its connection closes and the launch says it was not confirmed.
class ReceivedHandOver {
public:
    ReceivedHandOver(HandOverMessage message, int peer_fd) : message_(std::move(message)), peer_(peer_fd) {}
    ~ReceivedHandOver();
    ReceivedHandOver(ReceivedHandOver&& other) noexcept : message_(std::move(other.message_)), peer_(std::exchange(other.peer_, -1)) {}
    ReceivedHandOver& operator=(ReceivedHandOver&&) = delete;
    ReceivedHandOver(const ReceivedHandOver&) = delete;

    const HandOverMessage& message() const { return message_; }
    /// Tells the launch that its hand-over was taken; once.
    void confirm();

private:
    HandOverMessage message_;
    int peer_;
};

class HandOverListener {
public:
    /// Called on the listener's thread with each hand-over read, to be confirmed once taken.
    using Taken = std::function<void(ReceivedHandOver)>;

    /// Takes the hand-overs queued on `listen_fd`, a listening socket it owns from now on.
    HandOverListener(int listen_fd, Taken taken);
    /// Takes none from then on and closes the socket: later launches find nobody listening.
    ~HandOverListener();
    HandOverListener(const HandOverListener&) = delete;
    HandOverListener& operator=(const HandOverListener&) = delete;

private:
    void run();

    int listen_fd_;
    int wake_[2] = {-1, -1};
    Taken taken_;
    std::thread thread_;
};

}  // namespace larkwheel::shell
