// Cost of the voice path through the real processor: 30 s of audio at 44.1 kHz in 512-frame blocks, for the
// default sound with 0, 1, 16 and 64 held voices and for a sound whose 16 layers all play. One line per case:
//   default-16: realtime 123.4x, 14.2 ns per voice-sample
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 30.0;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Result
{
    double cpuSeconds = 0.0;
    int voices = 0;
};

// Renders with `notes` held from the first block; `layers` copies of the default layer play each note.
Result run(int notes, int layers)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    OS& os = processor->getEngine();
    os.preset.properties.voices = Tarq::u16(Tarq::Tolven::kNoteEventPoolSize);
    for (int L = 1; L < layers; ++L)
        os.preset.layers[L] = os.preset.layers[0];
    os.updateFromPreset();

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int n = 0; n < notes; ++n)
        midi.addEvent(juce::MidiMessage::noteOn(1, 30 + n, juce::uint8(100)), 0);
    const auto blocks = int(kSeconds * kRate / kBlock);
    const double start = threadSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        processor->processBlock(buffer, midi); // the note-ons go in with the first block only
    }
    Result r;
    r.cpuSeconds = threadSeconds() - start;
    r.voices = os.activeVoiceCount();
    processor->releaseResources();
    return r;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double samples = double(int(kSeconds * kRate / kBlock)) * kBlock;
    const Result idle = run(0, 1);
    std::printf("default-0: realtime %.1fx, 0.0 ns per voice-sample\n", kSeconds / idle.cpuSeconds);
    struct Case
    {
        const char* name;
        int notes, layers;
    };
    for (const Case c :
         {Case{"default-1", 1, 1}, Case{"default-16", 16, 1}, Case{"default-64", 64, 1}, Case{"layers-16", 4, 16}})
    {
        const Result r = run(c.notes, c.layers);
        const double perVoice =
            r.voices > 0 ? (r.cpuSeconds - idle.cpuSeconds) * 1e9 / (double(r.voices) * samples) : 0.0;
        std::printf("%s: realtime %.1fx, %.1f ns per voice-sample\n", c.name, kSeconds / r.cpuSeconds, perVoice);
        std::fflush(stdout);
    }
    return 0;
}
