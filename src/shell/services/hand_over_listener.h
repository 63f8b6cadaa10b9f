// The instance's side of the hand-over, on a thread of its own: a launch's hand-over is confirmed as
// soon as the instance listens, however long its windows and web engine take to start.
#pragma once

#include <functional>
#include <thread>

#include "hand_over.h"

namespace larkwheel::shell {

class HandOverListener {
public:
    /// Called on the listener's thread with each hand-over, once it has been confirmed.
    using Taken = std::function<void(HandOverMessage)>;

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
