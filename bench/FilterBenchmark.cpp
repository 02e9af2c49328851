// Cost of one voice of each layer filter kind, per sample, rendered in control-tick slices.
#include "dsp/modules/CFilter_AAVfx.h"
#include "dsp/modules/CFilter_AAVowel.h"
#include "dsp/modules/CFilter_Comb.h"
#include "dsp/modules/CFilter_Distortion.h"
#include "dsp/modules/CFilter_KesmoMoog.h"
#include "dsp/modules/CFilter_Multimode.h"
#include "dsp/modules/CFilter_StateVariable.h"
#include "framework/primitives/FPControlStack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Times voice 0 of one filter module: each pass does one control tick and then filters 44 stereo
// samples in place. The first benchmark argument is the mode. The second switches parameter 2
// between 0 and 0.5, while parameters 0 and 1 stay fixed.
template <class Module>
void filterVoice(benchmark::State& state)
{
    // The scope lasts until the function returns, so setup and the timed loop run under the same
    // floating-point mode.
    Tarq::FPControlStack fp;
    Tarq::ScopedRenderFPMode scoped(fp);
    auto m = std::make_unique<Module>();
    m->setSampleRate(44100.0f);
    m->allocate();
    m->setMode(int(state.range(0)));
    m->setParameter(0, 0.6f);
    m->setParameter(1, 0.5f);
    m->setParameter(2, float(state.range(1)) * 0.5f);
    m->noteOn(0);
    constexpr int kTick = 44;
    std::vector<float> left(kTick), right(kTick);
    std::uint32_t seed = 1;
    for (int i = 0; i < kTick; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 23 bits, 0 to 8388607, which map to -0.5 up to just under 0.5. The
        // first seed, 1015568748, gives 1983532 and so about -0.264. The fixed start value makes
        // the noise the same in every run.
        left[size_t(i)] = right[size_t(i)] = float(int(seed >> 9) - (1 << 22)) / float(1 << 23);
    }
    float* ch[2] = {left.data(), right.data()};
    for (auto _ : state)
    {
        m->tick(0);
        m->process(ch, kTick, 0);
        benchmark::DoNotOptimize(left.data());
        left[0] = right[0] = 0.25f; // keep the voice excited
    }
    state.SetItemsProcessed(state.iterations() * kTick);
    state.SetLabel("per voice and sample: 1 / items_per_second");
}

// Four voices of the state-variable filter per tick: in one call of four (argument 1) or in two pairs (0), as the
// render's pass ahead hands them over; mode LP24.
void stateVariableFourVoices(benchmark::State& state)
{
    Tarq::FPControlStack fp;
    Tarq::ScopedRenderFPMode scoped(fp);
    auto m = std::make_unique<Tarq::CFilter_StateVariable>();
    m->setSampleRate(44100.0f);
    m->allocate();
    m->setMode(2);
    m->setParameter(0, 0.6f);
    m->setParameter(1, 0.5f);
    constexpr int kTick = 44;
    // Voice j has its left channel at 2j * 44 and its right one 44 floats later, so voice 3 uses
    // 264 to 307 and 308 to 351, the end of the 352 floats.
    std::vector<float> samples(8 * kTick);
    std::uint32_t seed = 1;
    for (auto& x : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(int(seed >> 9) - (1 << 22)) / float(1 << 23);
    }
    float* channels[4][2];
    float** pairs[4];
    const int voices[4] = {0, 1, 2, 3};
    for (int j = 0; j < 4; ++j)
    {
        m->noteOn(j);
        channels[j][0] = samples.data() + (2 * j) * kTick;
        channels[j][1] = samples.data() + (2 * j + 1) * kTick;
        pairs[j] = channels[j];
    }
    const bool four = state.range(0) != 0;
    for (auto _ : state)
    {
        // Both variants tick all four voices first, so their times differ only by how the voices
        // are handed to the filter.
        for (int j = 0; j < 4; ++j)
            m->tick(j);
        if (four)
            m->processFour(pairs, voices, kTick);
        else
        {
            m->processTwo(pairs[0], 0, pairs[1], 1, kTick);
            m->processTwo(pairs[2], 2, pairs[3], 3, kTick);
        }
        benchmark::DoNotOptimize(samples.data());
        for (int j = 0; j < 4; ++j)
            channels[j][0][0] = channels[j][1][0] = 0.25f; // keep the voices excited
    }
    // Counting all four voices keeps the figure comparable with that of filterVoice, which counts
    // one.
    state.SetItemsProcessed(state.iterations() * kTick * 4);
    state.SetLabel("per voice and sample: 1 / items_per_second");
}
BENCHMARK(stateVariableFourVoices)->Arg(0)->Arg(1);

// Arguments: mode, third parameter on (saturation, drive or drive/bend).
BENCHMARK(filterVoice<Tarq::CFilter_StateVariable>)->ArgsProduct({{0, 1, 2, 5, 8, 11}, {0, 1}});
// The two lists are crossed: six modes by two settings make twelve runs.
BENCHMARK(filterVoice<Tarq::CFilter_Multimode>)->ArgsProduct({{0, 1, 2, 5, 8, 11}, {0, 1}});
BENCHMARK(filterVoice<Tarq::CFilter_Comb>)->ArgsProduct({{0, 3}, {0}});
BENCHMARK(filterVoice<Tarq::CFilter_KesmoMoog>)->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(filterVoice<Tarq::CFilter_AAVfx>)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}});
BENCHMARK(filterVoice<Tarq::CFilter_AAVowel>)->ArgsProduct({{0}, {0}});
// A single run, mode 0 with parameter 2 at 0.5.
BENCHMARK(filterVoice<Tarq::CFilter_Distortion>)->ArgsProduct({{0}, {1}});
} // namespace
