// Cost of the sample analysis an import runs on whole recordings.
#include "content/samples/LoopPointDetector.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// Seven minutes of stereo rain: noise with a soft low-pass, whose zero crossings come every few samples, as a
// sound designer imports one with the loop finder on. Target: under 2 s on any length; a held tone of a few
// seconds finds the loop it found before.
void loopPointsLongNoise(benchmark::State& state)
{
    constexpr int kRate = 44100;
    const int frames = int(state.range(0)) * 60 * kRate;
    juce::AudioBuffer<float> rain(2, frames);
    juce::Random random(86);
    for (int c = 0; c < 2; ++c)
    {
        float low = 0.0f;
        float* x = rain.getWritePointer(c);
        for (int i = 0; i < frames; ++i)
        {
            low += 0.3f * (random.nextFloat() * 2.0f - 1.0f - low);
            x[i] = 0.5f * low;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Tarq::findLoopPoints(rain, 0.0f));
    state.SetItemsProcessed(state.iterations() * std::int64_t(frames));
}
} // namespace

BENCHMARK(loopPointsLongNoise)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);
