#include "key_repeat.h"

namespace larkwheel::shell {

bool KeyRepeatFilter::press(std::uint8_t keycode, std::uint32_t time) {
    if (const auto pending = pending_.find(keycode); pending != pending_.end()) {
        if (pending->second == time) {
            pending_.erase(pending);
            return false;
        }
        // Released and pressed again before anyone asked: two real presses.
        down_.erase(keycode);
        last_release_[keycode] = pending->second;
        released_.push_back(keycode);
        pending_.erase(pending);
    }
    // The release of this repeat was already taken as real: the key is still down.
    if (const auto last = last_release_.find(keycode); last != last_release_.end() && last->second == time) {
        down_.insert(keycode);
        return false;
    }
    return down_.insert(keycode).second;
}

void KeyRepeatFilter::release(std::uint8_t keycode, std::uint32_t time) { pending_[keycode] = time; }

std::vector<std::uint8_t> KeyRepeatFilter::take_releases() {
    std::vector<std::uint8_t> out = std::move(released_);
    released_.clear();
    for (const auto& [keycode, time] : pending_) {
        down_.erase(keycode);
        last_release_[keycode] = time;
        out.push_back(keycode);
    }
    pending_.clear();
    return out;
}

}  // namespace larkwheel::shell
