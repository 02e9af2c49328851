// Cost of the layer modules and the sample voice, per voice and tick or per voice and sample.
#include "dsp/generators/CFilter_OscPost.h"
#include "dsp/generators/CGenerator_SamplePlayer.h"
#include "dsp/modules/CModSource_DAHDSR.h"
#include "dsp/modules/CModSource_LFO.h"
#include "dsp/modules/CModSource_MultistageEnvelope.h"
#include "dsp/modules/CModSource_StepSequencer.h"
#include "dsp/primitives/NoiseGenerator.h"
#include "dsp/primitives/SampleDataCodec.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kVoices = 128;

// Items are voice ticks.
template <typename Module, typename Setup> void tickAllVoices(benchmark::State& state, Setup&& setup)
{
    // Setup runs before the first noteOn, so every voice starts with the settings under test.
    // Construction and setup stay outside the timed loop.
    Module m;
    setup(m);
    for (int v = 0; v < kVoices; ++v)
        m.noteOn(v);
    for (auto _ : state)
    {
        for (int v = 0; v < kVoices; ++v)
            m.tick(v);
        // Reading a value back gives the compiler a visible use of the module's state, so that the
        // ticks are not dropped as dead work.
        benchmark::DoNotOptimize(m.getValue(0));
    }
    state.SetItemsProcessed(state.iterations() * kVoices);
}

// Sets two parameters and leaves the others at the module's defaults.
void dahdsrTick(benchmark::State& state)
{
    tickAllVoices<Tarq::CModSource_DAHDSR>(state,
                                           [](auto& e)
                                           {
                                               e.setParameter(1, 0.9f);
                                               e.setParameter(7, 1.0f);
                                           });
}

void lfoTick(benchmark::State& state)
{
    tickAllVoices<Tarq::CModSource_LFO>(state,
                                        [](auto& l)
                                        {
                                            l.setWaveShape(Tarq::CModSource_LFO::kSine, nullptr);
                                            l.setParameter(0, 0.3f);
                                        });
}

// Builds a looped envelope of 16 points, three floats each. Point 5, for example, fills entries 15
// to 17 with 5.0, 1.0 and 0.3. The middle value alternates between 0 and 1, so neighbouring points
// differ. The loop bounds 2 and 14 must stay below pointCount.
MULTISTAGE_ENV_PRESET msegRecord()
{
    MULTISTAGE_ENV_PRESET r;
    // Clears every field first, so that those not set below are zero rather than indeterminate.
    std::memset(&r, 0, sizeof r);
    r.pointCount = 16;
    for (int k = 0; k < 16; ++k)
    {
        r.points[3 * k] = float(k);
        r.points[3 * k + 1] = float(k % 2);
        r.points[3 * k + 2] = 0.3f;
    }
    r.looped = 1;
    r.loopStart = 2;
    r.loopEnd = 14;
    r.speed = 0.5f;
    r.depth = 127;
    return r;
}

void multistageTick(benchmark::State& state)
{
    // Static storage lets the lambda use the record without capturing it, and keeps the address
    // passed to setEnvelope valid for the module's whole life.
    static const auto record = msegRecord();
    tickAllVoices<Tarq::CModSource_MultistageEnvelope>(state, [](auto& m) { m.setEnvelope(&record, 120.0f); });
}

void stepTick(benchmark::State& state)
{
    // The lambda is called on the spot, once, on the first run. Fields other than the four set
    // here stay zero.
    static STEPSEQUENCER_PRESET record = []
    {
        STEPSEQUENCER_PRESET r;
        std::memset(&r, 0, sizeof r);
        r.length = 16;
        r.contour = 40;
        r.speed = 0.5f;
        r.depth = 127;
        return r;
    }();
    tickAllVoices<Tarq::CModSource_StepSequencer>(state, [](auto& s) { s.setEnvelope(&record, 120.0f); });
}

// Items are voice samples.
void oscPostProcess(benchmark::State& state)
{
    Tarq::CFilter_OscPost post;
    post.setSampleRate(44100.0f);
    post.setParameter(0, 0.4f);
    post.setParameter(1, 0.3f);
    post.setParameter(3, 0.5f);
    post.setParameter(2, 1.0f);
    post.noteOn(0);
    // Filled once with a constant per channel and then processed in place, so each pass works on
    // the output of the one before.
    std::vector<float> a(44, 0.3f), b(44, -0.2f);
    float* pair[2] = {a.data(), b.data()};
    for (auto _ : state)
    {
        post.process(pair, 44, 0);
        benchmark::DoNotOptimize(a[0]);
    }
    state.SetItemsProcessed(state.iterations() * 44);
}

// Times one looped voice of the sample player in slices of 44 samples, with unison off (argument
// 0) or on (1). The other parameters are the same in both cases.
void samplePlayerProcess(benchmark::State& state)
{
    const bool unison = state.range(0) != 0;
    // 44100 frames plus two guard frames on each side. The sine runs through the guards too, so a
    // read just outside the zone still meets a continuous signal.
    std::vector<Tarq::i16> frames(44104);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = Tarq::i16(12000.0 * std::sin(0.01 * double(i)));
    Tarq::SampleZone zone;
    zone.length = 44100;
    zone.loopStart = 1000;
    zone.loopEnd = 44100;
    // With the loop, one second of frames serves however many passes the benchmark library chooses
    // to run.
    zone.flags = Tarq::SampleZone::kLoop;
    zone.data[0] = frames.data() + 2;
    // Declared before the player and therefore destroyed after it, like the zone and its frames,
    // to which the player is given pointers.
    std::vector<float> scratch(16 * 64), l(44), r(44);
    Tarq::CGenerator_SamplePlayer player;
    player.setSampleRate(44100.0f);
    player.setBuffers(scratch.data(), 64);
    player.setParameter(2, unison ? 1.0f : 0.0f);
    player.setParameter(4, 1.0f);
    player.setParameter(7, 0.3f);
    player.noteOn(0);
    player.startVoice(&zone, 0, 0.0f, 0.0f);
    player.setNote(0, 63.0f);
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        player.process(out, 44, 0);
        benchmark::DoNotOptimize(l[0]);
    }
    state.SetItemsProcessed(state.iterations() * 44);
}

// Only decoding is timed; the stream is encoded once beforehand, and every pass decodes it into
// the same buffer.
void codecDecode(benchmark::State& state)
{
    Tarq::NoiseGenerator noise;
    std::vector<Tarq::i16> samples(44100);
    // Noise on top of the sine keeps the input from being perfectly smooth, so the codec does not
    // get an unusually easy signal.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Tarq::i16(9000.0 * std::sin(0.02 * double(i)) + double(noise.next() >> 24));
    // The buffer is first sized for the worst case, then cut to the length the encoder returns, so
    // the decoder sees only written bytes. Both calls must get the same last argument for the
    // bound to apply.
    std::vector<std::uint8_t> stream(Tarq::encodedSizeBound(samples.size(), 0));
    stream.resize(Tarq::encodeSampleData(stream.data(), samples.data(), samples.size(), 0));
    std::vector<Tarq::i16> decoded(samples.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Tarq::decodeSampleData(decoded.data(), decoded.size(), stream.data(), stream.size()));
    state.SetItemsProcessed(state.iterations() * std::int64_t(samples.size()));
}
} // namespace

BENCHMARK(dahdsrTick);
BENCHMARK(lfoTick);
BENCHMARK(multistageTick);
BENCHMARK(stepTick);
BENCHMARK(oscPostProcess);
BENCHMARK(samplePlayerProcess)->Arg(0)->Arg(1);
BENCHMARK(codecDecode);
