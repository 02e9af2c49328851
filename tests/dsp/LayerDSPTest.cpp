/*
 * Checks how the layer bundle drives its filters, routing, modulation sources and envelopes. Spy
 * filters replace the real ones where the order of calls or the mix matters: they write their
 * calls into a shared journal and render a constant. The other tests use the bundle's own modules.
 * In the end-to-end test each tick updates the layer, then the voice's sources, envelope and
 * filter slots, and only then renders the voice, so a block hears the settings of its own tick.
 */
#include "dsp/generators/CGenerator_SamplePlayer.h"
#include "dsp/modules/LayerDSP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Tarq::LayerDSP;

namespace
{
// Records the calls the bundle makes and, when rendering, writes a constant.
struct SpyFilter : Tarq::IDSPModule
{
    explicit SpyFilter(std::string* journal, std::string name, float level = 0.0f)
        : log(journal), id(std::move(name)), constant(level)
    {
    }
    void allocate() override { *log += id + ".allocate "; }
    void deallocate() override { *log += id + ".deallocate "; }
    void setMode(int mode) override { *log += id + ".mode" + std::to_string(mode) + " "; }
    // Overwrites the input, so what the bundle puts out depends only on the routing and mix gains.
    void process(float** pair, int n, int) override
    {
        for (int i = 0; i < n; ++i)
            pair[0][i] = pair[1][i] = constant;
    }
    // Not owned: the string has to outlive the spy.
    std::string* log;
    std::string id;
    float constant;
};

// Puts a spy in place of each filter kind in both slots. Slot 0 renders 1 and slot 1 renders 10,
// which lets a mix be read off the output. Journal entries start with "slot:kind".
struct SpiedBundle
{
    SpiedBundle()
    {
        for (int slot = 0; slot < 2; ++slot)
            for (int kind = 0; kind < Tarq::kNumLayerFilterKinds; ++kind)
            {
                spies[slot][kind] = std::make_unique<SpyFilter>(
                    &journal, std::to_string(slot) + ":" + std::to_string(kind), slot == 0 ? 1.0f : 10.0f);
                // The bundle gets plain pointers while the spies array keeps ownership.
                bundle.filterByKind[slot][kind] = spies[slot][kind].get();
            }
        // The current filter must be a spy as well, because the first setup deallocates whatever
        // is current and the test expects to see that in the journal.
        bundle.currentFilter[0] = bundle.filterByKind[0][0];
        bundle.currentFilter[1] = bundle.filterByKind[1][0];
    }
    // The order of these members matters: they are destroyed from the bottom up, so the bundle
    // goes first, then the spies it points to, and the journal they write to last.
    std::string journal;
    std::unique_ptr<SpyFilter> spies[2][Tarq::kNumLayerFilterKinds];
    LayerDSP bundle;
};
} // namespace

TEST(LayerDSP, FilterTypesAndKindSwitch)
{
    struct Case
    {
        int type, kind, mode;
    };
    // The kind is the group a type falls into and the mode its place in that group: 27 is the
    // fourth type from 24 on, so kind 2, mode 3. Numbers outside 0 to 38, here 39 and -3, fall
    // back to kind 0, mode 0.
    for (const Case c : {Case{0, 0, 0}, Case{11, 0, 11}, Case{12, 1, 0}, Case{27, 2, 3}, Case{29, 3, 1}, Case{37, 4, 7},
                         Case{38, 5, 0}, Case{39, 0, 0}, Case{-3, 0, 0}})
    {
        const auto t = LayerDSP::filterType(c.type);
        EXPECT_EQ(t.kind, c.kind) << c.type;
        EXPECT_EQ(t.mode, c.mode) << c.type;
    }

    SpiedBundle s;
    EXPECT_EQ(s.bundle.currentKind[0], -1);
    // The first setup always allocates; the new kind is made and set before the old one goes (the lock covers the
    // swap).
    s.bundle.setupFilter(0, 38, 0, 0, nullptr);
    EXPECT_EQ(s.journal, "0:5.allocate 0:5.mode0 0:0.deallocate ");
    EXPECT_EQ(s.bundle.currentFilter[0], s.bundle.filterByKind[0][5]);
    s.bundle.setupFilter(0, 5, 0, 0, nullptr);
    // Drops the calls of the switch back to kind 0, so the journal shows only what the next setup
    // does.
    s.journal.clear();
    // Same kind: only the mode, which the layer's next tick sets on the thread that runs the filter.
    s.bundle.setupFilter(0, 7, 0, 0, nullptr);
    EXPECT_EQ(s.journal, "");
    // Two ticks but a single journal entry: the first one uses up the pending mode.
    s.bundle.tickLayer({});
    s.bundle.tickLayer({});
    EXPECT_EQ(s.journal, "0:0.mode7 ");
    s.journal.clear();
    s.bundle.setupFilter(0, 11, 0, 0, nullptr);
    s.bundle.setupFilter(0, 12, 0, 0, nullptr);
    s.bundle.tickLayer({});
    EXPECT_EQ(s.journal, "0:1.allocate 0:1.mode0 0:0.deallocate ") << "a mode never ticked in goes with its kind";
    s.bundle.setupFilter(1, 24, 64, 127, nullptr);
    // The envelope amounts are bytes scaled by 1/127: 64 becomes about 0.504 and 127 becomes 1.
    EXPECT_FLOAT_EQ(s.bundle.filterEnvelope[1].getParameter(0), 64 * 0.007874016f);
    EXPECT_FLOAT_EQ(s.bundle.filterEnvelope[1].getParameter(2), 1.0f);
}

TEST(LayerDSP, ParallelRoutingCrossfade)
{
    struct Case
    {
        int mix;
        float expected; // slot 1 renders 1, slot 2 renders 10
    };
    // The crossfade keeps equal power by using the cosine for slot 1 and the sine for slot 2. For
    // mix 64 the angle is 64/127 of a quarter turn, giving 0.703 * 1 + 0.711 * 10, about 7.82.
    for (const Case c : {Case{0, 1.0f}, Case{127, 10.0f},
                         Case{64, float(std::cos(64.0 / 127 * M_PI / 2) + 10 * std::sin(64.0 / 127 * M_PI / 2))}})
    {
        SpiedBundle s;
        s.bundle.setRouting(true, true, true);
        ASSERT_TRUE(s.bundle.parallelRouting);
        std::vector<float> a(64), b(64), sa(64), sb(64);
        float* voice[2] = {a.data(), b.data()};
        float* spare[2] = {sa.data(), sb.data()};
        // Repeated blocks give the mix gains time to settle, and only the last sample is compared.
        // Feeding the output back in does no harm because the spies ignore their input.
        for (int block = 0; block < 60; ++block)
            s.bundle.renderVoice(voice, spare, 64, 3, float(c.mix) / 127.0f, true, true);
        EXPECT_NEAR(a[63], c.expected, 1e-3f) << c.mix;
        EXPECT_NEAR(b[63], c.expected, 1e-3f) << c.mix;
    }
    SpiedBundle serial;
    serial.bundle.setRouting(true, true, false);
    EXPECT_FALSE(serial.bundle.parallelRouting);
}

TEST(LayerDSP, ModulationSourcesAndLayerFollowers)
{
    LayerDSP bundle;
    // Pins the order of the source table, which code addresses by number. Index 10, read further
    // down, is the LFO just before lfoOutput[1].
    EXPECT_EQ(bundle.modulationSources[0], &bundle.voiceValue[0]);
    EXPECT_EQ(bundle.modulationSources[7], &bundle.multistageEnvelope[3]);
    EXPECT_EQ(bundle.modulationSources[9], &bundle.stepSource[1]);
    EXPECT_EQ(bundle.modulationSources[11], &bundle.lfoOutput[1]);
    EXPECT_EQ(bundle.modulationSources[16], &bundle.functionResult[4]);

    MULTISTAGE_ENV_PRESET ramp;
    std::memset(&ramp, 0, sizeof ramp);
    ramp.pointCount = 2;
    ramp.points[3] = ramp.points[4] = 1.0f;
    ramp.depth = 127;
    ramp.trigger = 0; // follows the layer
    bundle.msegEnabled[0] = true;
    LayerDSP::LayerTick tick;
    // The tick keeps only a pointer, so the ramp must live as long as ticks use it.
    tick.multistage[0] = &ramp;
    for (int i = 0; i < 4000; ++i)
        bundle.tickLayer(tick);
    // Nothing ran for note 5 before, so its position can only come from index 128, the layer's own
    // entry just past notes 0 to 127. 4000 ticks have brought that to 0.1, or 0.000025 per tick.
    bundle.noteOn(5);
    EXPECT_EQ(bundle.multistageEnvelope[0].getPosition(5), bundle.multistageEnvelope[0].getPosition(128));
    EXPECT_NEAR(bundle.multistageEnvelope[0].getPosition(5), 0.1f, 1e-4f);

    LayerDSP::LfoSettings sine;
    bundle.setupLfo(0, sine);
    bundle.lfoEnabled[0] = true;
    LayerDSP::VoiceSources sources;
    sources.lfo[0].storedRate = 127.0f; // 100 Hz
    sources.lfo[0].storedDepth = 64.0f;
    sources.values[0] = {0.5f, 0.0f};
    bundle.noteOn(2);
    // A few ticks move the sine away from its zero crossing; at y = 0 the comparisons below would
    // prove little.
    for (int i = 0; i < 3; ++i)
        bundle.tickVoiceSources(2, sources, false);
    const float y = bundle.lfo[0].getBipolarValue(2);
    EXPECT_NE(y, 0.0f);
    // Depth 64 scales by 64/127. The unipolar form first moves y from -1..1 to 0..1, so y = 0
    // would give about 0.252, while the bipolar form gives 0 there.
    EXPECT_FLOAT_EQ(bundle.modulationSources[10]->getValue(2), (y * 0.5f + 0.5f) * 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(bundle.modulationSources[10]->getBipolarValue(2), 64.0f / 127.0f * y);
    // The value was set while ticking voice 2, yet note 77 reads it too: this source is shared by
    // the voices.
    EXPECT_EQ(bundle.modulationSources[0]->getValue(77), 0.5f);
}

TEST(LayerDSP, RendersAVoiceEndToEnd)
{
    // A constant sample through the sample player, the layer's filters and distortion, then the amplitude.
    std::vector<Tarq::i16> frames(44104, 16384);
    // 44104 frames are the 44100 of the zone plus two on each side. Starting the data at frame 2
    // leaves readable neighbours before the start and after the loop end.
    Tarq::SampleZone zone;
    zone.length = 44100;
    zone.loopStart = 0;
    zone.loopEnd = 44100;
    zone.flags = Tarq::SampleZone::kLoop;
    zone.data[0] = frames.data() + 2;
    // The player works in this memory without owning it, so it must stay alive and in place while
    // the player renders.
    std::vector<float> scratch(16 * 64);
    Tarq::CGenerator_SamplePlayer player;
    player.setSampleRate(44100.0f);
    player.setBuffers(scratch.data(), 64);

    LayerDSP bundle;
    bundle.applyBuildDefaults();
    bundle.setupFilter(0, 0, 0, 0, nullptr);
    bundle.setupFilter(1, 0, 0, 0, nullptr);
    LayerDSP::LayerTick tick;
    // Times are stored as the cube root of their share of 15 seconds, so cubing this value and
    // multiplying by 15 gives 0.1 s back.
    tick.amp.attack = std::cbrt(0.1f / 15.0f); // 100 ms
    tick.amp.release = std::cbrt(0.05f / 15.0f);
    const int voice = 9;
    player.noteOn(voice);
    player.startVoice(&zone, voice, 0.0f, 0.0f);
    bundle.noteOn(voice);

    std::vector<float> out;
    std::vector<float> l(44), r(44), sl(44), sr(44);
    float* pair[2] = {l.data(), r.data()};
    float* spare[2] = {sl.data(), sr.data()};
    float amp = 0.0f;
    const float zero[5] = {};
    // One pass is 44 frames, about 1 ms, so pass numbers read as milliseconds: 49 is the middle of
    // the attack, 200 the note-off, 230 is 30 ms into the 50 ms release and 299 is well past it.
    for (int t = 0; t < 300; ++t)
    {
        if (t == 200) bundle.noteOff(voice);
        bundle.tickLayer(tick);
        bundle.tickVoiceSources(voice, LayerDSP::VoiceSources{}, false);
        player.setNote(voice, 60.0f);
        amp = bundle.tickAmpEnvelope(voice, zero, false);
        for (int slot = 0; slot < 2; ++slot) // both filters wide open
            bundle.tickFilterSlot(slot, voice, zero, false, [](float, float* p) { p[0] = 1.0f; });
        // The pair still holds the filtered output of the previous tick and has to be emptied
        // before the player renders.
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        player.process(pair, 44, voice);
        bundle.renderVoice(pair, spare, 44, voice, 0.0f, true, true);
        // The bundle returns the amplitude separately, so the test multiplies it in itself, using
        // the last frame of the block.
        out.push_back(l[43] * amp);
    }
    const float level = 2.0f * 0.5f * 0.70710677f;
    EXPECT_NEAR(out[49], level * 0.5f, 0.01f); // half way up the 100 ms attack
    EXPECT_NEAR(out[150], level, 1e-4f);       // sustain at 1
    EXPECT_LT(out[230], level * 0.5f);         // curved release falls fast
    EXPECT_EQ(out[299], 0.0f);
    EXPECT_FALSE(bundle.ampEnvelope.isVoiceActive(voice));
}
