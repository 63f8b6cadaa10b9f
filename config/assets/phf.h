// Hash-and-displace perfect-hash lookup shared by the table generator and the shell.
#pragma once

#include <cstdint>
#include <string_view>

namespace larkwheel::assets {

struct PhfHashes {
    uint32_t g;
    uint32_t f1;
    uint32_t f2;
};

struct Displacement {
    uint32_t d1;
    uint32_t d2;
};

PhfHashes phf_hash(std::string_view key, uint64_t seed);

inline uint32_t phf_displace(uint32_t f1, uint32_t f2, uint32_t d1, uint32_t d2) {
    return d2 + f1 * d1 + f2;  // wraps modulo 2^32 by design
}

/// Index of the entry that `key` can only be at; the caller compares the key.
uint32_t phf_index(const PhfHashes& hashes, const Displacement* displacements, uint32_t displacement_count,
                   uint32_t entry_count);

}  // namespace larkwheel::assets
