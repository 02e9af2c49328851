// Cost of the voice path through the real processor: 30 s of audio at 44.1 kHz in 512-frame blocks, for the
// default sound with 0, 1, 16 and 64 held voices, for a sound whose 16 layers all play, and for 16 voices of a
// sample player (a looped user sample that the benchmark writes itself), an FM and a wavetable oscillator.
// One line per case:
//   default-16: realtime 123.4x, 14.2 ns per voice-sample
// Each case is the fastest of several runs. The per-voice cost is a slope between voice counts, so the fixed cost
// of the effect chains (which run as soon as anything sounds) is not counted as voice cost; it gets its own line.
// One voice (default-1) is measured over the same instance without a voice, both with the chains off.
// Options: --seconds S, --runs N, --case NAME (one case once, for a profiler), --write-preset NAME FILE.fxp
// (the case's sound as a program file, with its user sample under ORVEL_HOME, for the render comparison),
// --render NAME FILE.wav (S seconds of the case as it is measured, for the render comparison of a sound that
// has no program file, such as the benchmark's own wavetable).
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleNames.h"
#include "dsp/generators/WavetableGenerator.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"
#include "foundation/TextUtilities.h"
#include "support/AllocationCounter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

using namespace Tarq;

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

enum class Sound
{
    standard,
    sample,
    fm,
    wavetable
};

struct Setup
{
    int notes = 0, layers = 1;
    bool chains = true;
    Sound sound = Sound::standard;
};

constexpr const char* kSampleName = "User Samples/Voice Bench Loop";

// A looped user sample: 98-frame periods (450 Hz at the root key 60) of a tone with a few harmonics.
bool writeLoopSample()
{
    const auto file = OSHelpers::Samples::getUserSampleFile(kSampleName);
    const auto wav = file.getSiblingFile("Voice Bench Loop.wav");
    if (file.existsAsFile() && wav.existsAsFile()) return true;
    file.getParentDirectory().createDirectory();
    constexpr int kPeriod = 98, kFrames = kPeriod * 400;
    juce::AudioBuffer<float> audio(1, kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * double(i) / kPeriod;
        audio.setSample(0, i, float(0.4 * std::sin(x) + 0.2 * std::sin(2.0 * x) + 0.1 * std::sin(5.0 * x)));
    }
    {
        wav.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream>(wav);
        if (!stream->openedOk()) return false;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), kRate, 1, 24, {}, 0));
        if (writer == nullptr) return false;
        stream.release();
        if (!writer->writeFromAudioSampleBuffer(audio, 0, kFrames)) return false;
    }
    SampleEditorEngine model([](int key) { return juce::String(key); });
    model.setFile(file);
    auto& zone = model.getZone(0, 0);
    zone.setSourceName(wav.getFileName());
    zone.setDisplayName("Voice Bench Loop");
    zone.sampleRate = int(kRate);
    zone.start = 0;
    zone.end = kFrames;
    zone.loopStart = kPeriod * 100;
    zone.loopOn = 1;
    zone.rootKey = 60;
    model.getVariation(0).prop.zoneCount = 1;
    model.getProps().variationCount = 1;
    return model.save();
}

// The case's sound in the engine, taken over as a host's project load takes it.
bool prepareSound(OS& os, const Setup& s)
{
    os.preset.properties.voices = Tarq::u16(Tarq::Tolven::kNoteEventPoolSize);
    auto& osc = os.preset.osc[0];
    auto& name = os.preset.oscNames[0].name;
    switch (s.sound)
    {
    case Sound::standard:
        break;
    case Sound::sample:
        if (!writeLoopSample()) return false;
        osc.type = Tarq::u8(kOscSample);
        copyStringZeroed(name, kSampleName, Tarq::i32(sizeof(name)));
        break;
    case Sound::fm:
        os.preset.fm[0] = Tarq::FMPreset{};
        os.preset.fm[0].op[1].Freqratio = 100;
        osc.type = Tarq::u8(kOscFM);
        copyStringZeroed(name, "FM/", Tarq::i32(sizeof(name)));
        break;
    case Sound::wavetable:
        osc.type = Tarq::u8(kOscWavetable);
        copyStringZeroed(name, "WT/Voice Bench", Tarq::i32(sizeof(name)));
        break;
    }
    for (int L = 1; L < s.layers; ++L)
        os.preset.layers[L] = os.preset.layers[0];
    // Without chains: no group runs, and the main chain, which runs unless bypassed, is bypassed.
    if (!s.chains)
        for (auto& group : os.preset.fxGroups)
        {
            group.properties.active = 0;
            group.chain.prop.hold = 1;
        }
    if (s.sound == Sound::sample || s.sound == Sound::fm)
    {
        if (!os.reloadCurrentState()) return false;
    }
    else if (s.sound == Sound::wavetable)
    {
        // Not a stored table: the slot's generators are made as a load makes them, then given the table.
        os.rebuildOscillatorGenerators(0);
        // One frame of a fundamental and two weaker odd harmonics, installed as a loader installs a table.
        std::vector<float> frame(2048);
        for (int i = 0; i < 2048; ++i)
        {
            const double x = 2.0 * juce::MathConstants<double>::pi * double(i) / 2048.0;
            frame[size_t(i)] = float(std::sin(x) + 0.3 * std::sin(3.0 * x) + 0.1 * std::sin(5.0 * x));
        }
        for (auto* g : {os.oscillators[0].wavetableMain.get(), os.oscillators[0].wavetableOctave.get()})
            if (g == nullptr || !g->loadWavetable(frame.data(), 2048, 1)) return false;
    }
    os.updateFromPreset();
    return true;
}

struct Result
{
    double cpuSeconds = 0.0;
    int voices = 0;
    long allocations = 0;
};

// Renders `blocks` blocks with `notes` held from the first; `layers` copies of the default layer play each note.
// With `keep`, the blocks are appended to it (outside the timing).
Result run(const Setup& s, int blocks, juce::AudioBuffer<float>* keep = nullptr)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    OS& os = processor->getEngine();
    if (!prepareSound(os, s))
    {
        std::fprintf(stderr, "the sound of the case could not be set up\n");
        std::exit(1);
    }

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int n = 0; n < s.notes; ++n)
        midi.addEvent(juce::MidiMessage::noteOn(1, 30 + n, juce::uint8(100)), 0);
    // The first block starts the voices; it is played before the clock starts.
    buffer.clear();
    processor->processBlock(buffer, midi);
    if (keep != nullptr)
    {
        keep->setSize(2, blocks * kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            if (b > 0)
            {
                buffer.clear();
                processor->processBlock(buffer, midi);
            }
            for (int c = 0; c < 2; ++c)
                keep->copyFrom(c, b * kBlock, buffer, c, 0, kBlock);
        }
        processor->releaseResources();
        return {};
    }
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
    std::string only, presetCase, presetFile, renderCase, renderFile;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(0.1, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--write-preset") == 0 && i + 2 < argc)
        {
            presetCase = argv[i + 1];
            presetFile = argv[i + 2];
            ++i;
        }
        else if (std::strcmp(argv[i], "--render") == 0 && i + 2 < argc)
        {
            renderCase = argv[i + 1];
            renderFile = argv[i + 2];
            ++i;
        }
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const int blocks = std::max(2, int(seconds * kRate / kBlock));
    const double samples = double(blocks - 1) * kBlock; // the timed blocks
    const double audioSeconds = samples / kRate;

    // The slope of a case is taken against its baseline: the same sound with one voice.
    struct Case
    {
        const char* name;
        Setup setup;
        int baseline;
        bool printed;
    };
    const Case cases[] = {{"default-0", {0, 1}, -1, true},
                          {"default-1", {1, 1}, -1, true},
                          {"default-16", {16, 1}, 1, true},
                          {"default-64", {64, 1}, 1, true},
                          {"layers-16", {4, 16}, 1, true},
                          {"sample-16", {16, 1, true, Sound::sample}, 8, true},
                          {"fm-16", {16, 1, true, Sound::fm}, 9, true},
                          {"wavetable-16", {16, 1, true, Sound::wavetable}, 10, true},
                          {"sample-1", {1, 1, true, Sound::sample}, -1, false},
                          {"fm-1", {1, 1, true, Sound::fm}, -1, false},
                          {"wavetable-1", {1, 1, true, Sound::wavetable}, -1, false},
                          {"default-0-dry", {0, 1, false}, -1, false},
                          {"default-1-dry", {1, 1, false}, -1, false}};
    constexpr size_t kIdle = 0, kOne = 1, kIdleDry = std::size(cases) - 2, kDry = std::size(cases) - 1;

    if (!presetCase.empty())
    {
        for (const Case& c : cases)
            if (presetCase == c.name)
            {
                auto processor = std::make_unique<OrvelAudioProcessor>();
                processor->setRateAndBufferSizeDetails(kRate, kBlock);
                processor->prepareToPlay(kRate, kBlock);
                OS& os = processor->getEngine();
                if (c.setup.sound == Sound::wavetable || !prepareSound(os, c.setup) ||
                    !os.saveFXP(juce::File::getCurrentWorkingDirectory().getChildFile(presetFile)))
                {
                    std::fprintf(stderr, "cannot write the sound of %s\n", c.name);
                    return 1;
                }
                processor->releaseResources();
                return 0;
            }
        std::fprintf(stderr, "unknown case %s\n", presetCase.c_str());
        return 1;
    }
    if (!renderCase.empty())
    {
        for (const Case& c : cases)
            if (renderCase == c.name)
            {
                juce::AudioBuffer<float> audio;
                run(c.setup, blocks, &audio);
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(renderFile);
                file.deleteFile();
                auto stream = std::make_unique<juce::FileOutputStream>(file);
                juce::WavAudioFormat format;
                std::unique_ptr<juce::AudioFormatWriter> writer(
                    stream->openedOk() ? format.createWriterFor(stream.get(), kRate, 2, 32, {}, 0) : nullptr);
                if (writer == nullptr)
                {
                    std::fprintf(stderr, "cannot write %s\n", renderFile.c_str());
                    return 1;
                }
                stream.release();
                return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()) ? 0 : 1;
            }
        std::fprintf(stderr, "unknown case %s\n", renderCase.c_str());
        return 1;
    }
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
    const Result &idle = results[kIdle], &one = results[kOne], &idleDry = results[kIdleDry], &dry = results[kDry];
    auto nsPerSample = [&](double cpuSeconds) { return cpuSeconds * 1e9 / samples; };
    // Cost per voice and output sample between `r` and one voice of the same sound: the slope, free of fixed costs.
    auto slope = [&](const Result& r, const Result& base)
    { return r.voices > base.voices ? nsPerSample(r.cpuSeconds - base.cpuSeconds) / double(r.voices - base.voices) : 0.0; };

    long allocations = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Result& r = results[i];
        allocations = std::max(allocations, r.allocations);
        if (!cases[i].printed) continue;
        // One voice: its cost with the chains off over the same instance without a voice. Both run the same
        // fixed work (the main chain bypassed, no group ticking); the idle line's instance ticks its groups.
        const double perVoice =
            i == kIdle  ? 0.0
            : i == kOne ? (one.voices > 0 ? nsPerSample(dry.cpuSeconds - idleDry.cpuSeconds) / one.voices : 0.0)
                        : slope(r, results[size_t(cases[i].baseline)]);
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
