/*
 * Pins down the base module's start values, the ratios it derives from sample rate and tuning, its
 * MIDI scaling, its name lookup and the two kinds of parameter buffer. Where the base calls a
 * virtual method, a small recording subclass supplies it, so the test sees what the base passes
 * on.
 */
#include "framework/IDSPModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct RecordingModule : Tarq::IDSPModule
{
    void setParameter(int index, float value) override { received.push_back({index, value}); }
    const char* getParameterName(int index) override
    {
        static const char* names[] = {"CUTOFF", "RESONANCE", "SATURATION", nullptr};
        // Index 3 and anything outside the table give nullptr, so a search for an unknown name
        // finds an end.
        return (index >= 0 && index < 4) ? names[index] : nullptr;
    }
    std::vector<std::pair<int, float>> received;
};
} // namespace

TEST(DSPModuleInterface, ConstructionAndRates)
{
    Tarq::IDSPModule m;
    EXPECT_EQ(m.sampleRate, 0.0f);
    EXPECT_EQ(m.rateRatio, 1.0f);
    EXPECT_EQ(m.controlRate, 1000.0f);
    EXPECT_NEAR(m.noteZeroIncrement, 9.2696162955e-5, 1e-15);
    EXPECT_FALSE(m.init()); // the base alone is never initialised
    m.setSampleRate(48000.0f);
    // This is 44100 / 48000, so the ratio falls as the rate rises.
    EXPECT_FLOAT_EQ(m.rateRatio, 0.91875f);
    m.setTuning(432.0);
    EXPECT_NEAR(m.tuningRatio, 0.98181818, 1e-7);
    m.setTuning(440.0);
    EXPECT_DOUBLE_EQ(m.tuningRatio, 1.0);

    std::vector<float> scratch(16 * 256);
    m.setBuffers(scratch.data(), 256);
    // The scratch memory is cut into sixteen slices of 256 samples, so the last starts at 15 * 256
    // = 3840.
    EXPECT_EQ(m.buffers[15], scratch.data() + 3840);
    EXPECT_EQ(m.getBipolarValue(3), -1.0f);
}

TEST(DSPModuleInterface, MidiParameterAndNames)
{
    RecordingModule m;
    for (int value : {127, 0, 64})
        m.setParameterMidi(2, value);
    ASSERT_EQ(m.received.size(), 3u);
    EXPECT_EQ(m.received[0].second, 1.0f);
    EXPECT_EQ(m.received[1].second, 0.0f);
    EXPECT_EQ(m.received[2].second, 64.0f * 0.007874016f);

    EXPECT_EQ(m.findParameter("cutoff"), 0);
    EXPECT_EQ(m.findParameter("Saturation"), 2);
    EXPECT_EQ(m.findParameter("drive"), -1);
    Tarq::IDSPModule unnamed;
    EXPECT_EQ(unnamed.findParameter("cutoff"), -1);
}

TEST(DSPModuleInterface, ParameterBuffers)
{
    Tarq::ParamBuffer buffer;
    buffer.setVoiceParameter(7, 5, 0.25f);
    for (int v = 0; v < 129; ++v)
        EXPECT_EQ(buffer.getValue(v), v == 5 ? 0.25f : 0.0f);
    // Derived from the stored value as 2 * 0.25 - 1.
    EXPECT_EQ(buffer.getBipolarValue(5), -0.5f);
    buffer.reset();
    EXPECT_EQ(buffer.getValue(5), 0.0f);

    Tarq::ParamBuffer1 single;
    single.value = 0.3f;
    single.bipolarValue = 0.9f;
    // A per-voice write must leave the single value alone: voices 0, 127 and 128 still read 0.3.
    single.setVoiceParameter(0, 0, 0.7f);
    for (int v : {0, 127, 128})
    {
        EXPECT_EQ(single.getValue(v), 0.3f);
        EXPECT_EQ(single.getBipolarValue(v), 0.9f); // stored, not derived from the value
    }
}
