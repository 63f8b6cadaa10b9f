// The embedded web application: brotli-compressed files in a static perfect-hash map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "phf.h"

namespace larkwheel::assets {

struct AssetEntry {
    std::string_view key;
    std::string_view stored;  // brotli-compressed bytes
};

/// A constant perfect-hash map from key to a value of type V.
template <typename V>
struct PhfMap {
    uint64_t seed;
    std::span<const Displacement> displacements;
    std::span<const V> entries;

    const V* find(std::string_view key) const {
        if (entries.empty() || displacements.empty()) return nullptr;
        const auto index = phf_index(phf_hash(key, seed), displacements.data(),
                                     static_cast<uint32_t>(displacements.size()),
                                     static_cast<uint32_t>(entries.size()));
        const V& candidate = entries[index];
        return candidate.key == key ? &candidate : nullptr;
    }
};

struct PageScriptHashes {
    std::string_view key;
    std::span<const std::string_view> hashes;
};

struct AssetRecord {
    PhfMap<AssetEntry> assets;
    std::span<const std::string_view> global_script_hashes;
    PhfMap<PageScriptHashes> page_script_hashes;

    bool contains(std::string_view key) const { return assets.find(key) != nullptr; }
    /// Decompresses the file at `key` afresh; nothing is cached.
    std::optional<std::string> read(std::string_view key) const;
};

/// The table generated from the web build when the executable is built.
const AssetRecord& embedded_assets();

}  // namespace larkwheel::assets
