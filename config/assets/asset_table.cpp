/*
 * Finds a key in the perfect-hash map and unpacks its brotli bytes into a new string, 64 KiB at a
 * time. An unknown key, a decoder that cannot be created and a damaged stream all end in nullopt,
 * so callers cannot tell them apart.
 */
#include "asset_table.h"

#include <brotli/decode.h>

namespace larkwheel::assets {

std::optional<std::string> AssetRecord::read(std::string_view key) const {
    const AssetEntry* entry = assets.find(key);
    if (!entry) return std::nullopt;

    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::string out;
    const auto* next_in = reinterpret_cast<const uint8_t*>(entry->stored.data());
    size_t available_in = entry->stored.size();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    char buffer[1 << 16];
    // Input that stops early asks for more input instead, which ends the loop and fails the check
    // below.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        auto* next_out = reinterpret_cast<uint8_t*>(buffer);
        size_t available_out = sizeof buffer;
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(buffer, sizeof buffer - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
}

}  // namespace larkwheel::assets
