/*
 * Splits one seeded hash into a bucket number and two mixing values, then lets that bucket's
 * displacement pair choose the slot.
 */
#include "phf.h"

#include "siphash13.h"

namespace larkwheel::assets {

PhfHashes phf_hash(std::string_view key, uint64_t seed) {
    const Hash128 h = siphash13_128(0, seed, key);
    return {static_cast<uint32_t>(h.first >> 32), static_cast<uint32_t>(h.first),
            static_cast<uint32_t>(h.second)};
}

uint32_t phf_index(const PhfHashes& hashes, const Displacement* displacements, uint32_t displacement_count,
                   uint32_t entry_count) {
    // Both counts are divisors and must not be zero; PhfMap::find rules that out.
    const Displacement& d = displacements[hashes.g % displacement_count];
    return phf_displace(hashes.f1, hashes.f2, d.d1, d.d2) % entry_count;
}

}  // namespace larkwheel::assets
