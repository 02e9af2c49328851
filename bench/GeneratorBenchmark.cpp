// Cost of each generator kind per voice and sample, with one copy and with the widest unison.
#include "dsp/generators/CloudGenerator.h"
#include "dsp/generators/FMGenerator.h"
#include "dsp/generators/Generator_VirtualAnalog.h"
#include "dsp/generators/RetroGenerator.h"
#include "dsp/generators/TimestretchingGenerator.h"
#include "dsp/generators/WavetableGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// One pass of run() renders each of these voices for one slice, which makes 8 * 44 = 352 items.
constexpr int kVoices = 8;
constexpr int kSlice = 44; // one control tick

// Owns the memory a generator renders with. It must live as long as the generator is processed,
// since attach() hands over a bare pointer to the scratch floats.
struct Rig
{
    std::vector<float> scratch = std::vector<float>(16 * 128, 0.0f);
    std::vector<float> left = std::vector<float>(kSlice), right = std::vector<float>(kSlice);

    void attach(Tarq::IDSPModule& m)
    {
        // At these rates a control tick lasts 44.1 samples, which kSlice rounds down to 44. A
        // slice also stays below the 128 passed to setBuffers.
        m.setControlRate(1000.0f);
        m.setSampleRate(44100.0f);
        m.setBuffers(scratch.data(), 128);
    }
};

// Items are voice samples: kVoices voices rendered one control slice each per iteration.
void run(benchmark::State& state, Tarq::IDSPModule& m, const std::function<void(int)>& perTick)
{
    Rig rig;
    rig.attach(m);
    for (auto _ : state)
        for (int v = 0; v < kVoices; ++v)
        {
            // The control work comes before the slice it applies to and is part of the measured
            // time, as is the call through std::function, once per 44 samples.
            perTick(v);
            float* out[2] = {rig.left.data(), rig.right.data()};
            m.process(out, kSlice, v);
            benchmark::DoNotOptimize(rig.left[0]);
        }
    state.SetItemsProcessed(state.iterations() * kVoices * kSlice);
}

// One second of a 16-bit sine zone with its guard frames.
struct SineZone
{
    // Two extra frames lie on each side of the 44100 played ones, and zone.data[0] points past the
    // first two. That pointer refers to this object's own vector, so a copied SineZone would still
    // point into the original.
    std::vector<Tarq::i16> data = std::vector<Tarq::i16>(44100 + 4);
    Tarq::SampleZone zone;
    SineZone()
    {
        // A period of 100 frames fits 441 times into 44100, so the end of the zone meets its start
        // without a step.
        for (int i = 0; i < 44100; ++i)
            data[size_t(i + 2)] = Tarq::i16(12000.0 * std::sin(2.0 * M_PI * i / 100.0));
        zone.length = zone.loopEnd = 44100;
        zone.flags = Tarq::SampleZone::kLoop;
        zone.rootKey = 60;
        zone.data[0] = data.data() + 2;
    }
};

// The argument is the number of unison copies. Parameter 3 turns unison on above one copy, and
// parameter 5 takes the count scaled so that 2 gives 0 and 5 gives 1.
void virtualAnalog(benchmark::State& state)
{
    Tarq::Generator_VirtualAnalog g;
    g.setShape("BASIC_SAW");
    const int copies = int(state.range(0));
    g.setParameter(3, copies > 1 ? 1.0f : 0.0f);
    g.setParameter(5, float(copies - 2) / 3.0f);
    for (int v = 0; v < kVoices; ++v)
        g.noteOn(v);
    run(state, g, [&](int v) { g.setNote(v, 60.0f + float(v)); });
}

void wavetable(benchmark::State& state)
{
    Tarq::WavetableGenerator g;
    std::vector<float> frames(2048 * 4);
    // Integer division picks the harmonic: frame 0 holds one sine cycle, frame 1 two, up to four
    // in the last. Whole cycles let each frame wrap without a step.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = float(std::sin(2.0 * M_PI * double(i % 2048) / 2048.0 * double(1 + i / 2048)));
    g.loadWavetable(frames.data(), 2048, 4);
    const int copies = int(state.range(0));
    g.setParameter(5, 0.0f);
    g.setParameter(7, copies > 1 ? 1.0f : 0.0f);
    g.setParameter(9, float(copies - 2) / 3.0f);
    g.setParameter(2, state.range(1) != 0 ? 0.3f : 0.5f); // bend: the warping renderer
    for (int v = 0; v < kVoices; ++v)
    {
        g.noteOn(v);
        g.setUnisonPhases(v, 0.0f, 0.0f);
        g.setVoiceParameter(4, v, 0.5f);
    }
    // Unlike the other generators here, this one is also ticked before every slice, so its figure
    // includes that control work.
    run(state, g,
        [&](int v)
        {
            g.setNote(v, 60.0f + float(v));
            g.tick(v);
        });
}

// Arguments are the algorithm and the oversampling setting; the other preset fields keep their
// defaults.
void fm(benchmark::State& state)
{
    Tarq::FMGenerator g;
    Tarq::FMPreset p;
    p.Algorithm = std::int8_t(state.range(0));
    p.Oversampling = std::uint8_t(state.range(1));
    g.setPreset(p);
    for (int v = 0; v < kVoices; ++v)
        g.noteOn(v);
    run(state, g, [&](int v) { g.setNote(v, 60.0f + float(v)); });
}

// Sixteen voices of the voice benchmark's FM sound side by side, as the engine renders them: items are voice
// samples.
void fmLanes(benchmark::State& state)
{
    constexpr int kLaneVoices = 16;
    Tarq::FMGenerator g;
    Tarq::FMPreset p;
    p.Algorithm = std::int8_t(state.range(0));
    p.op[1].Freqratio = 100;
    g.setPreset(p);
    Rig rig;
    rig.attach(g);
    std::vector<float> outs(2 * kLaneVoices * kSlice);
    float* pairs[kLaneVoices][2];
    float** list[kLaneVoices];
    int indices[kLaneVoices];
    for (int v = 0; v < kLaneVoices; ++v)
    {
        g.noteOn(v);
        // Notes are set once, before the loop, so only processVoices is timed, whereas run() also
        // times a setNote per slice.
        g.setNote(v, 30.0f + float(v));
        // Each voice takes 88 floats, left then right: voice 15 starts at 1320 and its right half
        // ends at 1408, the size of the vector. Entry v of list and of indices must refer to the
        // same voice.
        pairs[v][0] = outs.data() + 2 * v * kSlice;
        pairs[v][1] = pairs[v][0] + kSlice;
        list[v] = pairs[v];
        indices[v] = v;
    }
    for (auto _ : state)
    {
        g.processVoices(list, indices, kLaneVoices, kSlice);
        benchmark::DoNotOptimize(outs[0]);
    }
    state.SetItemsProcessed(state.iterations() * kLaneVoices * kSlice);
}

// Starts all voices on a looped sine and hands over to run(). The static zone exists once per
// generator type, is built on the first call and lives until the program ends, so the pointer
// given to startVoice stays valid.
template <class G> void sampleKind(benchmark::State& state, G& g, const std::function<void(int)>& perTick)
{
    static SineZone zone;
    for (int v = 0; v < kVoices; ++v)
    {
        g.noteOn(v);
        g.startVoice(&zone.zone, v, 0.1f * float(v), 0.0f);
    }
    run(state, g, perTick);
}

void retro(benchmark::State& state)
{
    Tarq::RetroGenerator g;
    sampleKind(state, g, [&](int v) { g.setNote(v, 60.0f); });
}

void cloud(benchmark::State& state)
{
    Tarq::CloudGenerator g;
    sampleKind(state, g, [&](int v) { g.setNote(v, 60.0f); });
}

void grain(benchmark::State& state)
{
    Tarq::GrainGenerator g;
    sampleKind(state, g, [&](int v) { g.setNote(v, 60.0f); });
}

void timestretch(benchmark::State& state)
{
    Tarq::TimestretchingGenerator g;
    // Set here as well because run() attaches the rig only after the voices have started.
    g.setSampleRate(44100.0f);
    g.setStretchMode(int(state.range(0)));
    sampleKind(state, g,
               [&](int v)
               {
                   // The ratio and the note are set separately: 1.5 for the playback, and a note
                   // four keys above the zone's root key of 60.
                   g.setPlaybackRatio(v, 1.5);
                   g.setNote(v, 64.0f);
               });
}
} // namespace

BENCHMARK(virtualAnalog)->Arg(1)->Arg(5);
// Each pair is the copy count and the bend switch, so the warping renderer is timed with one copy
// and with five.
BENCHMARK(wavetable)->Args({1, 0})->Args({5, 0})->Args({1, 1})->Args({5, 1});
BENCHMARK(fm)->Args({0, 0})->Args({0, 1})->Args({10, 1});
BENCHMARK(fmLanes)->Arg(0)->Arg(10);
BENCHMARK(retro);
BENCHMARK(cloud);
BENCHMARK(grain);
BENCHMARK(timestretch)->Arg(0)->Arg(2);
