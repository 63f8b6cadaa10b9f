// Cutting event-stream frames as the sync task does: the cost per megabyte received, by how the
// text arrives (one read, or chunks of 4 KiB) and by the size of its frames.
#include <benchmark/benchmark.h>

#include "timer_sync/drain_frames.h"

using larkwheel_lib::timer_sync::drain_frames;
using larkwheel_lib::timer_sync::FrameBuffer;

namespace {

constexpr qsizetype kMegabyte = 1024 * 1024;

/// About one megabyte of frames of `frame_size` characters each.
QString frames_of(qsizetype frame_size) {
    const QString frame = "data: " + QString(frame_size - 8, 'x') + "\n\n";
    return frame.repeated(kMegabyte / frame.size());
}

void drain_in_chunks(benchmark::State& state, qsizetype chunk) {
    const QString text = frames_of(state.range(0));
    for (auto _ : state) {
        FrameBuffer buffer;
        for (qsizetype at = 0; at < text.size(); at += chunk) {
            buffer.text += QStringView(text).mid(at, chunk);
            benchmark::DoNotOptimize(drain_frames(buffer));
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_DrainOneRead(benchmark::State& state) { drain_in_chunks(state, kMegabyte); }
void BM_DrainChunksOf4KiB(benchmark::State& state) { drain_in_chunks(state, 4096); }

}  // namespace

BENCHMARK(BM_DrainOneRead)->Arg(32)->Arg(512)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrainChunksOf4KiB)->Arg(32)->Arg(512)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
