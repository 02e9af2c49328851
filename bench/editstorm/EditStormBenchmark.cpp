// Editing while the sound plays: the default sound with a five-note chord held, the audio thread rendering
// 512-frame blocks at real-time pace, and the message thread doing what the editor does while a dial turns (one
// byte of a layer changes, then the engine refresh) every 5 ms. One line per case:
//   edit-storm: 0 silent blocks of 862, refresh 61.2 us, worst block 950.0 us
// "silent" counts the blocks the render dropped; "refresh" is the mean time of one refresh and "worst block" the
// longest render of a block. The quiet case runs the same without edits, as the yardstick for the worst block;
// the filter-kind case switches the kind of the layer's first filter at every edit (a change of structure). Such a
// refresh makes its switch in the pause after a block, so its time includes waiting for that (up to one block).
// Options: --seconds S (10 by default).
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kChord[5] = {48, 55, 60, 64, 67};

using Clock = std::chrono::steady_clock;

enum class Edit
{
    none,
    cutoff,
    filterKind
};

struct Result
{
    int silent = 0, blocks = 0, refreshes = 0;
    double refreshMicros = 0.0, worstBlockMicros = 0.0;
};

Result run(Edit edit, double seconds)
{
    auto owner = std::make_unique<OrvelAudioProcessor>();
    auto& processor = *owner;
    OS& os = processor.getEngine();
    processor.setRateAndBufferSizeDetails(kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    {
        juce::MidiBuffer midi;
        for (int note : kChord)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        processor.processBlock(buffer, midi);
        // Past the attack: from here on every block carries the chord.
        for (int i = 0; i < 40; ++i)
        {
            juce::MidiBuffer none;
            processor.processBlock(buffer, none);
        }
    }

    Result r;
    std::atomic<bool> done{false};
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kRate));
    const int totalBlocks = int(seconds * kRate / kBlock);
    std::thread audio(
        [&]
        {
            auto next = Clock::now();
            juce::MidiBuffer midi;
            for (int b = 0; b < totalBlocks; ++b)
            {
                buffer.clear();
                const auto start = Clock::now();
                processor.processBlock(buffer, midi);
                const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                r.worstBlockMicros = std::max(r.worstBlockMicros, micros);
                r.silent += buffer.getMagnitude(0, kBlock) == 0.0f ? 1 : 0;
                ++r.blocks;
                next += period;
                std::this_thread::sleep_until(next);
            }
            done = true;
        });

    auto& filter = os.preset.layers[0].filters[0];
    double refreshTotal = 0.0;
    for (int i = 0; !done.load(); ++i)
    {
        if (edit != Edit::none)
        {
            if (edit == Edit::cutoff)
                filter.cutoff = i8(40 + i % 60);
            else
                filter.type = u8(i % 2 == 0 ? 14 : 3);
            const auto start = Clock::now();
            os.updateFromPreset();
            refreshTotal += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            ++r.refreshes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    r.refreshMicros = r.refreshes > 0 ? refreshTotal / r.refreshes : 0.0;
    processor.releaseResources();
    return r;
}

void print(const char* name, const Result& r)
{
    std::printf("%s: %d silent blocks of %d, refresh %.1f us, worst block %.1f us\n", name, r.silent, r.blocks,
                r.refreshMicros, r.worstBlockMicros);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    double seconds = 10.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(0.1, std::atof(argv[i + 1]));
    juce::ScopedJuceInitialiser_GUI juce;
    print("edit-storm-quiet", run(Edit::none, seconds));
    print("edit-storm", run(Edit::cutoff, seconds));
    print("edit-storm-filter-kind", run(Edit::filterKind, seconds));
    return 0;
}
