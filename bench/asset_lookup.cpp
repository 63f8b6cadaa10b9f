// Asset lookup and decompression, as the scheme handler does them for every request.
#include <benchmark/benchmark.h>

#include "assets/asset_table.h"
#include "shell/asset_serving.h"
#include "shell/content_policy.h"

using larkwheel::assets::embedded_assets;

// Times the hash and one key comparison alone; find answers a pointer into the table and unpacks
// nothing.
static void BM_LookupOnly(benchmark::State& state) {
    const auto& table = embedded_assets();
    for (auto _ : state) benchmark::DoNotOptimize(table.assets.find("/index.html"));
}
BENCHMARK(BM_LookupOnly);

static void BM_ServeIndex(benchmark::State& state) {
    // Built once outside the loop, so the timing covers serve_asset and not the making of the
    // policy.
    const QString policy = larkwheel::shell::page_content_policy(embedded_assets());
    for (auto _ : state)
        benchmark::DoNotOptimize(larkwheel::shell::serve_asset(embedded_assets(), "larkwheel://localhost/", policy));
}
BENCHMARK(BM_ServeIndex);

static void BM_ReadLargestScript(benchmark::State& state) {
    const auto& table = embedded_assets();
    std::string_view largest;
    size_t largest_size = 0;
    // Ranks scripts by compressed size, not unpacked size; on a tie the strict comparison keeps
    // the earlier slot.
    for (const auto& entry : table.assets.entries)
        if (entry.key.ends_with(".js") && entry.stored.size() > largest_size) {
            largest = entry.key;
            largest_size = entry.stored.size();
        }
    // Each pass looks the key up again and decodes the whole file, since read keeps no result.
    for (auto _ : state) benchmark::DoNotOptimize(table.read(largest));
    state.SetLabel(std::string(largest) + " (" + std::to_string(largest_size) + " bytes stored)");
}
BENCHMARK(BM_ReadLargestScript);

BENCHMARK_MAIN();
