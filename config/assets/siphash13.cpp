/*
 * Mixes the input into four words of state, eight bytes at a time, then draws two 64-bit halves
 * from that state. The table generator and the lookup must get equal results for a key, so a
 * change here moves keys to other slots.
 */
#include "siphash13.h"

#include <cstring>

namespace larkwheel::assets {
namespace {

constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }

    void compress(uint64_t m) {
        v3 ^= m;
        round();  // one compression round
        v0 ^= m;
    }

    uint64_t finish_half() {
        round(); round(); round();  // three finalisation rounds
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

uint64_t load_le(const unsigned char* p, size_t n) {
    uint64_t out = 0;
    // Building the word byte by byte gives the same value on any host byte order; zero bytes give
    // 0.
    for (size_t i = 0; i < n; ++i) out |= static_cast<uint64_t>(p[i]) << (8 * i);
    return out;
}

}  // namespace

Hash128 siphash13_128(uint64_t k0, uint64_t k1, std::string_view data) {
    State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee,
            k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t whole = data.size() & ~size_t{7};
    for (size_t i = 0; i < whole; i += 8) s.compress(load_le(bytes + i, 8));
    // For the 11 bytes of "/index.html", whole is 8, the last three bytes fill the low end and 11
    // goes into the top byte.
    const uint64_t tail = load_le(bytes + whole, data.size() - whole) | (static_cast<uint64_t>(data.size() & 0xff) << 56);
    s.compress(tail);

    s.v2 ^= 0xee;
    const uint64_t first = s.finish_half();
    // The second half continues from the state the first left behind, so the two cannot be
    // swapped.
    s.v1 ^= 0xdd;
    const uint64_t second = s.finish_half();
    return {first, second};
}

}  // namespace larkwheel::assets
