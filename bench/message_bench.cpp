// Start-up cost of the message tables: the news tables made from their texts, and the eight
// stage starts' copies, beside a plain memcpy of the same bytes. Built, never run as a test.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/frame_state.h"
#include "messages/message_tables.h"
#include "stage/message_window.h"

namespace {

constexpr std::size_t NewsBytes = sizeof NewsArchive + sizeof NewsMessagesA + sizeof NewsMessagesB;
constexpr std::size_t StageBytes = sizeof MissionMessages + sizeof TipMessages + sizeof EventDialogues;

void BM_BuildNewsTables(benchmark::State& state) {
    for (auto _ : state) {
        BuildNewsTables();
        benchmark::DoNotOptimize(NewsArchive[0].records[0].line1[0]);
    }
}
BENCHMARK(BM_BuildNewsTables)->Unit(benchmark::kMillisecond);

void BM_BuildStageMessagesAllStages(benchmark::State& state) {
    for (auto _ : state) {
        for (int s = 0; s < 8; ++s) {
            StageNumber = s;
            BuildStageMessages();
        }
        benchmark::DoNotOptimize(MissionMessages[0].records[0].line1[0]);
    }
}
BENCHMARK(BM_BuildStageMessagesAllStages)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<char> from(NewsBytes + 8 * StageBytes, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The first build also makes the stage tables' GBK forms, once per run.
    const auto start = std::chrono::steady_clock::now();
    BuildNewsTables();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first BuildNewsTables (with the stage tables' GBK forms): %.2f ms\n", ms);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
