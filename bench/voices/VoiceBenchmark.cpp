// Cost of the voice path through the real processor: 30 s of audio at 44.1 kHz in 512-frame blocks, for the
// default sound with 0, 1, 16 and 64 held voices and for a sound whose 16 layers all play. One line per case:
//   default-16: realtime 123.4x, 14.2 ns per voice-sample
// Each case is the fastest of several runs. The per-voice cost is a slope between voice counts, so the fixed cost
// of the effect chains (which run as soon as anything sounds) is not counted as voice cost; it gets its own line.
// Options: --seconds S, --runs N, --case NAME (one case once, for a profiler).
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"
#include "support/AllocationCounter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Setup
{
    int notes = 0, layers = 1;
    bool chains = true;
};

struct Result
{
    double cpuSeconds = 0.0;
    int voices = 0;
    long allocations = 0;
};

// Renders `blocks` blocks with `notes` held from the first; `layers` copies of the default layer play each note.
Result run(const Setup& s, int blocks)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    OS& os = processor->getEngine();
    os.preset.properties.voices = Tarq::u16(Tarq::Tolven::kNoteEventPoolSize);
    for (int L = 1; L < s.layers; ++L)
        os.preset.layers[L] = os.preset.layers[0];
    // Without chains: no group runs, and the main chain, which runs unless bypassed, is bypassed.
    if (!s.chains)
        for (auto& group : os.preset.fxGroups)
        {
            group.properties.active = 0;
            group.chain.prop.hold = 1;
        }
    os.updateFromPreset();

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int n = 0; n < s.notes; ++n)
        midi.addEvent(juce::MidiMessage::noteOn(1, 30 + n, juce::uint8(100)), 0);
    // The first block starts the voices; it is played before the clock starts.
    buffer.clear();
    processor->processBlock(buffer, midi);
    Result r;
    const double start = threadSeconds();
    {
        const AllocationCounter allocations;
        for (int b = 1; b < blocks; ++b)
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
        r.allocations = allocations.count;
    }
    r.cpuSeconds = threadSeconds() - start;
    r.voices = os.activeVoiceCount();
    processor->releaseResources();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 30.0;
    int runs = 5;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(0.1, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const int blocks = std::max(2, int(seconds * kRate / kBlock));
    const double samples = double(blocks - 1) * kBlock; // the timed blocks
    const double audioSeconds = samples / kRate;

    struct Case
    {
        const char* name;
        Setup setup;
    };
    const Case cases[] = {{"default-0", {0, 1}},   {"default-1", {1, 1}},   {"default-16", {16, 1}},
                          {"default-64", {64, 1}}, {"layers-16", {4, 16}}, {"default-1-dry", {1, 1, false}}};
    if (!only.empty())
    {
        for (const Case& c : cases)
            if (only == c.name)
            {
                const Result r = run(c.setup, blocks);
                std::printf("%s: %.3f s for %d voices\n", c.name, r.cpuSeconds, r.voices);
                return 0;
            }
        std::fprintf(stderr, "unknown case %s\n", only.c_str());
        return 1;
    }

    // Rounds over all cases, so that a passing load on the machine spreads over the cases instead of hitting one.
    Result results[std::size(cases)];
    for (int round = 0; round < runs; ++round)
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const Result r = run(cases[i].setup, blocks);
            Result& best = results[i];
            if (round == 0 || r.cpuSeconds < best.cpuSeconds) best.cpuSeconds = r.cpuSeconds;
            best.voices = r.voices;
            best.allocations = std::max(best.allocations, r.allocations);
        }
    const Result &idle = results[0], &one = results[1], &dry = results[5];
    auto nsPerSample = [&](double cpuSeconds) { return cpuSeconds * 1e9 / samples; };
    // Cost per voice and output sample between `r` and one voice: the slope, free of fixed costs.
    auto slope = [&](const Result& r)
    { return r.voices > 1 ? nsPerSample(r.cpuSeconds - one.cpuSeconds) / double(r.voices - 1) : 0.0; };

    long allocations = 0;
    for (size_t i = 0; i < 5; ++i)
    {
        const Result& r = results[i];
        allocations = std::max(allocations, r.allocations);
        // One voice: its cost over the idle instance with the chains off, which run only once something sounds.
        const double perVoice = i == 0   ? 0.0
                                : i == 1 ? (one.voices > 0 ? nsPerSample(dry.cpuSeconds - idle.cpuSeconds) / one.voices
                                                           : 0.0)
                                         : slope(r);
        std::printf("%s: realtime %.1fx, %.1f ns per voice-sample\n", cases[i].name, audioSeconds / r.cpuSeconds,
                    perVoice);
    }
    std::printf("effect-chains: %.1f ns per sample (%.2f %% of a core)\n", nsPerSample(one.cpuSeconds - dry.cpuSeconds),
                100.0 * (one.cpuSeconds - dry.cpuSeconds) / audioSeconds);
    std::printf("idle: %.2f %% of a core, %.1f ns per sample\n", 100.0 * idle.cpuSeconds / audioSeconds,
                nsPerSample(idle.cpuSeconds));
    std::printf("allocations: %ld in %d blocks\n", allocations, blocks - 1);
    return allocations == 0 ? 0 : 2;
}
