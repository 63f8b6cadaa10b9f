// SipHash-1-3 with a 128-bit output, the hash behind the embedded asset map.
#pragma once

#include <cstdint>
#include <string_view>

namespace larkwheel::assets {

struct Hash128 {
    uint64_t first;
    uint64_t second;
};

Hash128 siphash13_128(uint64_t k0, uint64_t k1, std::string_view data);

}  // namespace larkwheel::assets
