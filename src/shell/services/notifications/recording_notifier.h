// A notifier for tests: answers as told and keeps every notification it is asked to show.
#pragma once

#include <vector>

#include "notifier.h"

namespace larkwheel::shell {

class RecordingNotifier : public Notifier {
public:
    explicit RecordingNotifier(bool available = true) : available_(available) {}

    bool available() override { return available_; }
    void show(const DesktopNotification& notification) override { shown.push_back(notification); }

    std::vector<DesktopNotification> shown;

private:
    bool available_;
};

}  // namespace larkwheel::shell
