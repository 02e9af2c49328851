// The processor as a host sees it: buses, parameters, MIDI, blocks, state.
#include "engine/OrvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Returns a processor that is ready for processBlock(). Rate and block size are set before
// prepareToPlay(), as a host does.
std::unique_ptr<OrvelAudioProcessor> makeProcessor(double rate = 48000.0, int block = 512)
{
    auto p = std::make_unique<OrvelAudioProcessor>();
    p->setRateAndBufferSizeDetails(rate, block);
    p->prepareToPlay(rate, block);
    return p;
}

// Gives null when no parameter has exactly this name. The callers use the result at once, so the
// names they pass must match letter for letter.
juce::AudioProcessorParameter* parameterNamed(OrvelAudioProcessor& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName(64) == name)
            return param;
    return nullptr;
}
} // namespace

TEST(OrvelAudioProcessor, BusesAndHostParameters)
{
    auto p = makeProcessor();
    EXPECT_EQ(p->getName(), "Orvel");
    EXPECT_EQ(p->getBusCount(true), 0);
    ASSERT_EQ(p->getBusCount(false), 1);
    EXPECT_EQ(p->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p->getTotalNumOutputChannels(), 2);
    const auto& params = p->getParameters();
    ASSERT_EQ(params.size(), 45);
    // The parameter IDs are the plain indices "0" to "44". Hosts store automation by ID, so
    // inserting or reordering parameters would break saved projects.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ(dynamic_cast<juce::AudioProcessorParameterWithID*>(params[i])->getParameterID(), juce::String(i));
    EXPECT_EQ(params[3]->getName(64), "delay mix");
    // Half of 127 is 63.5, and the text shows 63, without the fraction.
    EXPECT_EQ(params[3]->getText(0.5f, 16), "63");
    // This is the step count JUCE uses for a continuous parameter.
    EXPECT_EQ(params[36]->getNumSteps(), 0x7fffffff);
}

TEST(OrvelAudioProcessor, ControllersMoveTheirParameters)
{
    auto p = makeProcessor(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // The events use different values and positions: cutoff goes to the bottom, the others to the
    // top. 0x3FFF is 16383, the highest 14-bit pitch wheel value.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 0), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 1);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 0x3FFF), 2);
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, 127), 3);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 95, 127), 4); // a preset-step controller: no parameter
    p->processBlock(buffer, midi);
    // The processor consumes its input: events left in the buffer would be passed on to the host
    // as MIDI output.
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_FLOAT_EQ(parameterNamed(*p, "main cutoff")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(parameterNamed(*p, "mod wheel")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(parameterNamed(*p, "pitchbend wheel")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(parameterNamed(*p, "aftertouch")->getValue(), 1.0f);
}

TEST(OrvelAudioProcessor, StateRoundTripsAndUnappliedBlobsComeBackUnchanged)
{
    auto a = makeProcessor();
    parameterNamed(*a, "delay mix")->setValue(1.0f);
    parameterNamed(*a, "macro 2")->setValue(0.75f);
    juce::MemoryBlock state;
    a->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    // A fresh processor, so the values checked below can only have come from the state block.
    auto b = makeProcessor();
    b->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_FLOAT_EQ(parameterNamed(*b, "delay mix")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(parameterNamed(*b, "macro 2")->getValue(), 0.75f);

    const char garbage[] = "not a state of ours";
    // A block the engine cannot read is kept and handed back byte for byte on the next save. The
    // size includes the terminating zero, 20 bytes in all.
    b->setStateInformation(garbage, int(sizeof(garbage)));
    juce::MemoryBlock back;
    b->getStateInformation(back);
    EXPECT_EQ(back, juce::MemoryBlock(garbage, sizeof(garbage)));
    // A pending programme blob does not leak into a full-state save.
    b->setCurrentProgramStateInformation(garbage, int(sizeof(garbage)));
    juce::MemoryBlock full;
    b->getStateInformation(full);
    EXPECT_NE(full, juce::MemoryBlock(garbage, sizeof(garbage)));
    // Neither unreadable block has disturbed the parameters restored before.
    EXPECT_FLOAT_EQ(parameterNamed(*b, "delay mix")->getValue(), 1.0f);
}

TEST(OrvelAudioProcessor, RendersEveryRateAndBlockSizeFinite)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (int block : {1, 64, 512, 8192})
        {
            auto p = makeProcessor(rate, block);
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            // Covers about 50 ms but at least two blocks, so that note-on and note-off fall into
            // different ones. At 48000 and 512 that is 2400 / 512 = 4 blocks; at 22050 and 8192
            // the division gives 0, so 2 are used.
            const int blocks = std::max(2, int(rate * 0.05) / block);
            for (int i = 0; i < blocks; ++i)
            {
                midi.clear();
                if (i == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
                // The release sits on the last sample of the block, the highest valid position;
                // with a block of 1 that is position 0.
                if (i == blocks - 1)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 60), block - 1);
                buffer.clear();
                p->processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 0; k < block; ++k)
                        ASSERT_TRUE(std::isfinite(buffer.getSample(ch, k)));
            }
            p->releaseResources();
        }
}

TEST(OrvelAudioProcessor, OversizeHostBlockIsRenderedInPieces)
{
    auto p = makeProcessor(48000.0, 64);
    // The host sends 1000 samples after announcing 64. The note at 900 lies far beyond the
    // prepared size, so its position must be carried over into a later piece.
    juce::AudioBuffer<float> buffer(2, 1000);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 900);
    p->processBlock(buffer, midi);
    for (int k = 0; k < 1000; ++k)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, k)));
}
