// Keys held while a preset is loaded play on, with the sound just loaded.
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Tarq;

namespace
{
constexpr int kBlock = 512;
constexpr int kChord[5] = {48, 55, 60, 64, 67};

struct Player
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    juce::AudioBuffer<float> buffer{2, kBlock};

    Player()
    {
        processor->setRateAndBufferSizeDetails(44100.0, kBlock);
        processor->prepareToPlay(44100.0, kBlock);
    }
    ~Player() { processor->releaseResources(); }

    float block(juce::MidiBuffer midi = {})
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
        return buffer.getRMSLevel(0, 0, kBlock);
    }
    void pressChord()
    {
        juce::MidiBuffer midi;
        for (int note : kChord)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        block(midi);
    }
    // Mean level of blocks first..last (counted from now), in dB.
    double levelDb(int first, int last)
    {
        double sum = 0.0;
        for (int b = 0; b <= last; ++b)
        {
            const float rms = block();
            if (b >= first) sum += double(rms) * rms;
        }
        return 10.0 * std::log10(sum / (last - first + 1) + 1e-20);
    }
    void load(const juce::MemoryBlock& state)
    {
        processor->setCurrentProgramStateInformation(state.getData(), int(state.getSize()));
    }
};
} // namespace

TEST(HeldNotesAcrossLoad, AHeldChordPlaysOnWithTheLoadedSound)
{
    // The new sound: the default one, quieter by a third of its layer volume.
    juce::MemoryBlock quieter;
    {
        Player source;
        auto& amp = source.processor->getEngine().preset.layers[0].amp;
        amp.volume = i8(amp.volume / 3);
        source.processor->getEngine().updateFromPreset();
        source.processor->getCurrentProgramStateInformation(quieter);
    }
    // What the new sound gives for the chord pressed after its load.
    Player reference;
    reference.load(quieter);
    reference.pressChord();
    const double expected = reference.levelDb(10, 30);

    Player held;
    held.pressChord();
    const double before = held.levelDb(10, 30);
    held.load(quieter);
    // The blocks right after the load carry the chord again; no key was pressed since.
    for (int b = 0; b < 3; ++b)
        held.block();
    EXPECT_GT(held.levelDb(0, 5), expected - 12.0) << "the held chord stopped at the load";
    const double after = held.levelDb(4, 24);
    EXPECT_NEAR(after, expected, 2.0);
    EXPECT_LT(after, before - 4.0) << "still the old sound";
}
