// Cost of building the load-time name tables: time per build and the heap they keep.
#include "tables/SharedTables.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void buildSharedTables(benchmark::State& state)
{
    std::size_t kept = 0;
    for (auto _ : state)
    {
        const std::size_t before = heapInUse();
        auto tables = std::make_unique<Tarq::SharedTables>();
        kept = heapInUse() - before;
        benchmark::DoNotOptimize(tables->parameterNames.nameOf(98092));
    }
    state.counters["heap_MB"] = double(kept) / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK(buildSharedTables)->Unit(benchmark::kMillisecond);
