// Tells a held key's auto-repeats from real presses. X11 repeats a held key as release/press pairs
// that share one time stamp (with detectable auto-repeat, as presses alone), so a release is known
// to be real only once no press of its time stamp has followed it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace larkwheel::shell {

class KeyRepeatFilter {
public:
    /// True for a new physical press; false for an auto-repeat of a key that is held.
    bool press(std::uint8_t keycode, std::uint32_t time);
    /// A release, held back until `take_releases` (a repeat's press may still cancel it).
    void release(std::uint8_t keycode, std::uint32_t time);
    /// The keys that really came up since the last call: releases no repeat followed.
    std::vector<std::uint8_t> take_releases();

private:
    std::set<std::uint8_t> down_;
    std::map<std::uint8_t, std::uint32_t> pending_;
    std::map<std::uint8_t, std::uint32_t> last_release_;
    std::vector<std::uint8_t> released_;
};

}  // namespace larkwheel::shell
