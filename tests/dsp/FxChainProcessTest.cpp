// Block processing of a chain: order, on/off, instance switches, silence and tails, band split, latency.
#include "FxChainRig.h"

#include <gtest/gtest.h>

using namespace Tarq;
using FxChainTest::Rig;
using FxChainTest::rms;
using FxChainTest::Stereo;

namespace
{
// insert1: tool at +3.5 dB; insert2: tube with much drive, fully wet.
void gainThenSaturator(Rig& rig)
{
    auto& a = rig.preset->inserts[0];
    a.prop = {1, 28};
    a.types[28].values[2] = 64;
    auto& b = rig.preset->inserts[1];
    b.prop = {1, 19};
    b.types[19].values[0] = 0;
    b.types[19].values[1] = 127;
    b.types[19].values[2] = 0;
    b.types[19].values[3] = 127;
    b.types[19].values[4] = 127;
    rig.chain->applyPreset(rig.map);
    rig.chain->updateModulation(rig.map);
}

Stereo render(Rig& rig, Stereo s)
{
    rig.run(s);
    return s;
}
} // namespace

TEST(FxChainProcess, SlotsRunInListOrder)
{
    const Stereo in = FilterTest::sine(220.0f, 8820, 0.5f);
    Rig forward, backward, first, second;
    for (Rig* r : {&forward, &backward, &first, &second})
        gainThenSaturator(*r);
    forward.names({"insert1", "insert2"});
    backward.names({"insert2", "insert1"});
    first.names({"insert1"});
    second.names({"insert2"});

    const Stereo f = render(forward, in), b = render(backward, in);
    const Stereo byHand = render(second, render(first, in));
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(f.left[i], byHand.left[i], 1e-6f) << i;
    double difference = 0.0;
    for (size_t i = 4410; i < in.size(); ++i)
        difference += std::fabs(f.left[i] - b.left[i]);
    EXPECT_GT(difference / 4410.0, 0.01);
}

TEST(FxChainProcess, SlotsSwitchedOffOrOffForTheInstancePassAudio)
{
    // The chain filter at its lowest cutoff removes a 5 kHz tone; switched off in any way it leaves it alone.
    struct Case
    {
        const char* what;
        u8 enable;
        u8 instanceSwitch;
        bool filtered;
    };
    const Case cases[] = {
        {"on", 1, 0, true},
        {"record off", 0, 0, false},
        {"instance switch", 1, 2, false},
        {"other instance bits", 1, 1, true},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.preset->filter.enable = c.enable;
        rig.preset->filter.cutoff = 0;
        setText(rig.preset->filter.type, "lp24");
        reinterpret_cast<u8*>(&rig.instance)[16] = c.instanceSwitch;
        rig.names({"filter"});
        rig.chain->applyPreset(rig.map);
        rig.chain->updateModulation(rig.map);
        Stereo s = FilterTest::sine(5000.0f, 8820, 0.5f);
        const double before = rms(s.left, 4410, 8820);
        rig.run(s);
        const double gain = rms(s.left, 4410, 8820) / before;
        if (c.filtered)
            EXPECT_LT(gain, 0.01) << c.what;
        else
            EXPECT_NEAR(gain, 1.0, 1e-6) << c.what;
        EXPECT_EQ(rig.chain->getLatency(), 0.0f) << c.what;
    }
}

TEST(FxChainProcess, BypassAndEmptyChainLeaveTheSignal)
{
    Rig rig;
    rig.preset->prop.hold = 1;
    EXPECT_TRUE(rig.chain->isBypassed());
    rig.preset->prop.hold = 0;
    EXPECT_FALSE(rig.chain->isBypassed());
    rig.names({});
    Stereo s = FilterTest::noise(1000, 0.5f);
    const auto in = s.left;
    rig.run(s);
    EXPECT_EQ(s.left, in);
}

TEST(FxChainProcess, TailsHoldTheChainOpenThenItTurnsSilent)
{
    Rig rig;
    // The vowel filter (its tail is its model's) and the otter compressor.
    rig.preset->vowelFilter.enable = 1;
    rig.preset->otter.enable = 1;
    rig.names({"vowel filter", "otter"});
    rig.chain->applyPreset(rig.map);
    EXPECT_TRUE(rig.chain->silence.isSilent());
    const int tail =
        1 + rig.chain->effect(FXId::kVowelFilter)->getTailSamples() + rig.chain->effect(FXId::kOtter)->getTailSamples();

    Stereo loud = FilterTest::sine(300.0f, 441, 0.5f);
    rig.run(loud);
    EXPECT_FALSE(rig.chain->silence.isSilent());
    // After the output falls below the threshold the hold runs out after the tails.
    int quietFrom = -1, silentAt = -1;
    for (int block = 0; block < 4000 && silentAt < 0; ++block)
    {
        Stereo quiet(44);
        rig.run(quiet);
        float peak = 0.0f;
        for (size_t i = 0; i < 44; ++i)
            peak = std::max({peak, std::fabs(quiet.left[i]), std::fabs(quiet.right[i])});
        if (peak >= SilenceDetector::kThreshold)
            quietFrom = -1;
        else if (quietFrom < 0)
            quietFrom = block;
        if (rig.chain->silence.isSilent()) silentAt = block;
    }
    ASSERT_GE(silentAt, 0);
    ASSERT_GE(quietFrom, 0);
    EXPECT_NEAR(double(silentAt - quietFrom) * 44.0, double(tail), 88.0);
}

TEST(FxChainProcess, BandSplitLeavesTheOuterBandsAroundADistortion)
{
    // A fully wet, hard-driven distortion between crossovers near 48.7 Hz and 3.84 kHz: tones well outside
    // pass at their level (the crossovers sum flat), a tone inside is changed.
    struct Case
    {
        float hz;
        bool split;
        bool unchanged;
    };
    const Case cases[] = {{20.0f, true, true},
                          {14000.0f, true, true},
                          {1000.0f, true, false},
                          {20.0f, false, false},
                          {14000.0f, false, false}};
    for (const auto& c : cases)
    {
        Rig rig;
        auto& slot = rig.preset->inserts[0];
        slot.prop = {1, 5};
        auto& v = slot.types[5].values;
        v[0] = 0;   // dry
        v[1] = 127; // wet
        v[2] = 64;  // band
        v[3] = 127; // drive
        v[4] = 127; // gain
        rig.preset->prop.fxProps[0] = {u8(c.split ? 1 : 0), 20, 100, 0};
        rig.names({"insert1"});
        rig.chain->applyPreset(rig.map);
        rig.chain->updateModulation(rig.map);
        Stereo s = FilterTest::sine(c.hz, 44100, 0.25f);
        const double before = rms(s.left, 22050, 44100);
        rig.run(s);
        const double gain = rms(s.left, 22050, 44100) / before;
        if (c.unchanged)
            EXPECT_NEAR(gain, 1.0, 0.1) << c.hz;
        else
            EXPECT_GT(std::fabs(gain - 1.0), 0.1) << c.hz << " split " << c.split;
    }
}

TEST(FxChainProcess, LatencyIsSummedAndCompensated)
{
    FxChain chains[2];
    std::unique_ptr<FX_CHAIN_PRESET> presets[2];
    for (int i = 0; i < 2; ++i)
    {
        presets[i] = std::make_unique<FX_CHAIN_PRESET>();
        zeroRecord(*presets[i]);
        FxChainSetup s;
        s.chainPreset = presets[i].get();
        s.index = i;
        chains[i].prepare(s);
    }
    // Chain 1 runs a look-ahead limiter.
    auto& p = *presets[1];
    setText(p.prop.entries[0], "insert1");
    p.prop.count = 1;
    p.inserts[0].prop = {1, 12};
    p.inserts[0].types[12].values[4] = 10; // attack: a look-ahead of about 8 ms
    ModDestinationMap map(98093, 129);
    chains[1].rebuildRouting();
    chains[1].applyPreset(map);
    const float latency = chains[1].getLatency();
    ASSERT_GT(latency, 0.0f);
    EXPECT_LT(latency, FxChain::kMaxCompensationSeconds);
    EXPECT_EQ(chains[0].getLatency(), 0.0f);

    // A compensated chain delays its input by exactly that many samples, in blocks of a tick, in blocks longer
    // than the delay and in one call.
    chains[0].setLatencyCompensation(latency);
    const int expected = int(std::nearbyint(latency * 44100.0f));
    EXPECT_EQ(chains[0].getLatencyCompensationSamples(), expected);
    for (const size_t block : {size_t(44), size_t(1000), size_t(2048)})
    {
        chains[0].resetEffects();
        const Stereo in = FilterTest::noise(2048, 0.5f);
        Stereo s = in;
        for (size_t pos = 0; pos < s.size(); pos += block)
        {
            float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
            chains[0].processLatencyDelay(ch, int(std::min(block, s.size() - pos)));
        }
        for (size_t i = 0; i < s.size(); ++i)
        {
            const float left = i < size_t(expected) ? 0.0f : in.left[i - size_t(expected)];
            const float right = i < size_t(expected) ? 0.0f : in.right[i - size_t(expected)];
            ASSERT_EQ(s.left[i], left) << "block " << block << ", sample " << i;
            ASSERT_EQ(s.right[i], right) << "block " << block << ", sample " << i;
        }
    }

    // Switching the slot off takes its latency out.
    p.inserts[0].prop.enable = 0;
    EXPECT_EQ(chains[1].getLatency(), 0.0f);
    chains[0].setLatencyCompensation(0.0f);

    // Zero leaves the block untouched; too much is limited to the line.
    Stereo t = FilterTest::noise(100, 0.5f);
    const auto in = t.left;
    float* ch[2] = {t.left.data(), t.right.data()};
    chains[0].processLatencyDelay(ch, 100);
    EXPECT_EQ(t.left, in);
    chains[0].setLatencyCompensation(1.0f);
    EXPECT_EQ(chains[0].getLatencyCompensationSamples(), int(44100.0f * FxChain::kMaxCompensationSeconds) + 1);
    chains[0].setLatencyCompensation(-1.0f);
    EXPECT_EQ(chains[0].getLatencyCompensationSamples(), 0);
}

TEST(FxChainProcess, TapsFollowTheGroupPower)
{
    Rig rig;
    rig.names({"insert1"});
    rig.group.active = 1;
    rig.chain->applyPreset(rig.map);
    for (const auto& t : rig.chain->taps)
        for (auto* f : {t.input.get(), t.output.get(), t.difference.get()})
            EXPECT_EQ(f->getCapacity(), 4410);
    rig.chain->taps[2].mode = 1;
    rig.group.active = 0;
    rig.chain->applyPreset(rig.map);
    for (const auto& t : rig.chain->taps)
    {
        EXPECT_EQ(t.mode, 0);
        for (auto* f : {t.input.get(), t.output.get(), t.difference.get()})
            EXPECT_EQ(f->getCapacity(), 4);
    }
}

TEST(FxChainProcess, MeteringAndTapsSeeTheBlock)
{
    Rig rig;
    rig.names({"insert1"});
    rig.group.active = 1;
    rig.chain->applyPreset(rig.map);
    rig.chain->metering = true;
    rig.chain->taps[2].mode = 1;
    Stereo s = FilterTest::sine(440.0f, 2048, 0.5f);
    rig.run(s);
    EXPECT_NEAR(rig.chain->slotPeaks[0].left.load(), 0.5f, 0.01f);
    EXPECT_NEAR(rig.chain->slotPeaks[1].right.load(), 0.5f, 0.01f);
    // With all three taps the difference consumes the input and output peaks as they complete.
    auto& taps = rig.chain->taps[2];
    EXPECT_EQ(taps.input->getNumReady(), 0);
    EXPECT_EQ(taps.output->getNumReady(), 0);
    ASSERT_EQ(taps.difference->getNumReady(), 2048 / 512);
    taps.difference->drop(16);
    // Output only: the output peaks stay for the display.
    taps.mode = 2;
    rig.run(s);
    float peaks[16];
    EXPECT_EQ(taps.output->read(peaks, nullptr, 16), 2048 / 512);
    EXPECT_NEAR(std::abs(peaks[1]), 0.5f, 0.05f); // peaks keep their sign
    EXPECT_EQ(taps.difference->getNumReady(), 0);
}
