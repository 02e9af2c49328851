// The effect chains as a musician hears them: a preset written by one instance is loaded into another as a
// host loads a program, and the rendered audio shows what the chains' stored settings, modulation, notes,
// latency compensation and bypass do.
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/Glitch.h"
#include "dsp/effects/Impulse.h"
#include "dsp/effects/Puncher.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "foundation/Paths.h"
#include "foundation/TextUtilities.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

using namespace Tarq;

namespace
{
constexpr int kBlock = 512;
// One bar of 1/8 at the 120 BPM the processor assumes without a host tempo, at 44.1 kHz.
constexpr int kEighth = 11025;

using Edit = std::function<void(OS_PRESET&)>;

// The init sound reduced to a plain saw: no layer filter, no main-matrix routing, an empty main chain and
// an envelope that opens and closes at once.
void plainSound(OS_PRESET& p)
{
    LAY_PRESET& layer = p.layers[0];
    layer.filters[0].enable = 0;
    layer.amp.declick = 0;
    layer.amp.attack = 0;
    layer.amp.hold = 0;
    layer.amp.decay = 0;
    layer.amp.sustain = 127;
    layer.amp.release = 0;
    layer.amp.volume = 90;
    p.modMatrix[0].enable = 0;
    p.mainFxGroup().chain.prop.count = 0;
}

void chainOf(OS_PRESET& p, int group, std::initializer_list<const char*> names)
{
    FX_CHAIN_PROP& prop = p.fxGroups[group].chain.prop;
    std::memset(prop.entries, 0, sizeof prop.entries);
    int n = 0;
    for (const char* name : names)
        copyStringZeroed(prop.entries[n++], name, kChainEntryLength);
    prop.count = i8(n);
}

void route(OS_PRESET& p, int layer, int group)
{
    p.layers[layer].properties.fxGroup = i8(group);
    p.fxGroups[group].properties.active = 1;
}

// A second layer that sounds nothing but keeps its group fed (an unfed group is switched off on load).
void silentLayer(OS_PRESET& p, int layer, int group)
{
    p.layers[layer] = p.layers[0];
    p.layers[layer].amp.volume = 0;
    route(p, layer, group);
}

// The group's chain runs a glitch alone, fully wet, a pattern 1/8 long, each step read as drawn.
GLITCH_PRESET& glitchIn(OS_PRESET& p, int group, bool keyTriggered)
{
    chainOf(p, group, {"glitch"});
    GLITCH_PRESET& g = p.fxGroups[group].chain.glitch;
    g.enable = 1;
    g.midiTrigger = keyTriggered ? 1 : 0;
    g.dry = 0;
    g.wet = 127;
    g.lengthChoice = 0; // 1/8
    g.depth = 127;
    g.shift = 0;
    g.smooth = 1;
    return g;
}

// A flat pattern at the top: the read head one pattern length behind.
void oneLengthBehind(GLITCH_PATTERN& pattern)
{
    const ShapePoint flat[2] = {{0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    std::memcpy(pattern.steps, flat, sizeof flat);
    pattern.settings[0] = 2;
    pattern.settings[1] = 0;
}

void setMainSlot(OS_PRESET& p, int slot, int source, const char* destination, int depth)
{
    MODMATRIX_SLOT& s = p.modMatrix[slot];
    s.src = i8(source);
    s.depth = i8(depth);
    copyStringZeroed(s.destination, destination, i32(sizeof s.destination));
    s.enable = 1;
    s.curve = 0;
    s.bipolar = 0;
}

juce::MemoryBlock presetMadeBy(const Edit& edit)
{
    OrvelAudioProcessor author;
    OS& e = author.getEngine();
    e.initPreset(true);
    plainSound(e.preset);
    edit(e.preset);
    juce::MemoryBlock blob;
    author.getCurrentProgramStateInformation(blob);
    return blob;
}

struct Stereo
{
    std::vector<float> left, right;
};

// A processor at a host rate that loads the preset as a program, before or after the host prepares it.
struct Instrument
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();
    double rate;

    Instrument(const Edit& edit, double hostRate = 44100.0, int latencyMode = 1, bool loadFirst = false)
        : rate(hostRate)
    {
        os.instance.sound.latencyMode = u8(latencyMode);
        const juce::MemoryBlock blob = presetMadeBy(edit);
        if (loadFirst) load(blob);
        processor->setRateAndBufferSizeDetails(rate, kBlock);
        processor->prepareToPlay(rate, kBlock);
        if (!loadFirst) load(blob);
    }
    ~Instrument() { processor->releaseResources(); }

    void load(const juce::MemoryBlock& blob)
    {
        processor->setCurrentProgramStateInformation(blob.getData(), int(blob.getSize()));
        EXPECT_FALSE(os.isBusyLoading());
    }

    struct Event
    {
        int at;
        juce::MidiMessage message;
    };
    // Renders whole blocks through processBlock; the events land at their sample positions.
    Stereo play(double seconds, std::vector<Event> events, const std::function<void()>& afterBlock = {})
    {
        const int total = int(seconds * rate);
        Stereo out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int start = 0; start < total; start += kBlock)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.at >= start && e.at < start + kBlock) midi.addEvent(e.message, e.at - start);
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.left.insert(out.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
            out.right.insert(out.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
            if (afterBlock) afterBlock();
        }
        return out;
    }
    int at(double seconds) const { return int(seconds * rate); }
};

juce::MidiMessage on(int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn(1, note, juce::uint8(velocity));
}
juce::MidiMessage off(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}

float peakIn(const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = std::max(0, from); i < std::min(int(x.size()), to); ++i)
        p = std::max(p, std::fabs(x[size_t(i)]));
    return p;
}

double rmsIn(const std::vector<float>& x, int from, int to)
{
    double s = 0.0;
    from = std::max(0, from);
    to = std::min(int(x.size()), to);
    for (int i = from; i < to; ++i)
        s += double(x[size_t(i)]) * x[size_t(i)];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

// Where the signal first reaches a quarter of its peak in [from, to), between samples.
double onsetIn(const std::vector<float>& x, int from, int to)
{
    const float level = 0.25f * peakIn(x, from, to);
    for (int i = std::max(1, from); i < std::min(int(x.size()), to); ++i)
        if (std::fabs(x[size_t(i)]) >= level && level > 0.0f)
        {
            const float a = std::fabs(x[size_t(i - 1)]), b = std::fabs(x[size_t(i)]);
            return double(i - 1) + (b > a ? double(level - a) / double(b - a) : 1.0);
        }
    return -1.0;
}

// The lag of `late` behind `early` to a fraction of a sample: the onsets give it within a few samples, the
// cross-correlation around them refines it (the saw repeats, so the search stays within its period).
double lagOf(const std::vector<float>& early, const std::vector<float>& late, int window)
{
    const double a = onsetIn(early, 0, window), b = onsetIn(late, 0, window + 6000);
    if (a < 0.0 || b < 0.0) return -1e9;
    const int coarse = int(std::lround(b - a)), start = int(a) - 200;
    auto correlation = [&](int lag)
    {
        double s = 0.0;
        for (int i = std::max(0, start); i < start + 4096 && i + lag < int(late.size()); ++i)
            if (i + lag >= 0) s += double(early[size_t(i)]) * late[size_t(i + lag)];
        return s;
    };
    int best = coarse;
    double bestValue = correlation(coarse);
    for (int lag = coarse - 8; lag <= coarse + 8; ++lag)
        if (const double c = correlation(lag); c > bestValue)
        {
            best = lag;
            bestValue = c;
        }
    const double l = correlation(best - 1), r = correlation(best + 1), d = l - 2.0 * bestValue + r;
    return double(best) + (d < 0.0 ? 0.5 * (l - r) / d : 0.0);
}

} // namespace

TEST(FxChainPlayback, DelayEchoesAtItsStoredTimeWithItsStoredFeedback)
{
    for (const int feedback : {100, 60})
    {
        Instrument instrument(
            [&](OS_PRESET& p)
            {
                chainOf(p, kMainFxGroup, {"delay"});
                DELAY_PRESET& d = p.mainFxGroup().chain.delay;
                d.enable = 1;
                copyStringZeroed(d.mode, "mono", i32(sizeof d.mode));
                d.sync = 1;
                d.time = 15; // 1/8
                d.feedback = i8(feedback);
                d.mix = 64;
                d.highCut = 127;
                d.lowCut = 0;
                d.modulation = 0;
            });
        const Stereo x = instrument.play(1.6, {{0, on(60)}, {441, off(60)}});
        const double t0 = onsetIn(x.left, 0, 4000);
        ASSERT_GE(t0, 0.0);
        float echo[3];
        double at[3];
        for (int k = 1; k <= 3; ++k)
        {
            const int around = int(t0) + k * kEighth;
            echo[k - 1] = peakIn(x.left, around - 2000, around + 3000);
            at[k - 1] = onsetIn(x.left, around - 2000, around + 3000);
        }
        // The echoes repeat at the stored time; the wet path's modulation stage adds its few ms once.
        EXPECT_NEAR(at[1] - at[0], double(kEighth), 45.0) << "feedback " << feedback;
        EXPECT_NEAR(at[2] - at[1], double(kEighth), 45.0) << "feedback " << feedback;
        EXPECT_GE(at[0] - t0, double(kEighth) - 45.0);
        EXPECT_LE(at[0] - t0, double(kEighth) + 0.015 * 44100.0);
        const float gain = 0.95f * float(feedback) / 127.0f;
        EXPECT_NEAR(echo[1] / echo[0], gain, 0.04f) << "feedback " << feedback;
        EXPECT_NEAR(echo[2] / echo[1], gain, 0.04f) << "feedback " << feedback;
    }
}

TEST(FxChainPlayback, ReverbDecayFollowsTheStoredDecay)
{
    double rt60[2] = {};
    const int decays[2] = {20, 60};
    for (int c = 0; c < 2; ++c)
    {
        Instrument instrument(
            [&](OS_PRESET& p)
            {
                chainOf(p, kMainFxGroup, {"reverb"});
                REVERB_PRESET& r = p.mainFxGroup().chain.reverb;
                r.enable = 1;
                copyStringZeroed(r.type, "hall", i32(sizeof r.type));
                r.mix = 127;
                r.decay = i8(decays[c]);
                r.preDelay = 0;
                r.lowCut = 0;
                r.highCut = 127;
                r.modulation = 0;
                r.damping = 127; // its damping is a cutoff: 127 keeps the highs
                r.shimmer = 0;
            },
            44100.0, 1, true);
        const Stereo x = instrument.play(4.0, {{0, on(60)}, {441, off(60)}});
        // Schroeder's backward integral of the tail's energy (after the early sound, from 0.15 s on): its fall
        // from -5 dB to -25 dB, times three.
        const size_t from = 6615;
        std::vector<double> remaining(x.left.size() + 1, 0.0);
        for (size_t i = x.left.size(); i-- > from;)
            remaining[i] = remaining[i + 1] + double(x.left[i]) * x.left[i];
        auto when = [&](double db)
        {
            for (size_t i = from; i < x.left.size(); ++i)
                if (TestAudio::toDb(std::sqrt(remaining[i] / remaining[from])) < db) return double(i) / 44100.0;
            return -1.0;
        };
        ASSERT_GT(remaining[from], 0.0);
        rt60[c] = 3.0 * (when(-25.0) - when(-5.0));
    }
    // The hall's decay law: 13.8 s x (byte / 127)^2 + 0.2 s.
    for (int c = 0; c < 2; ++c)
    {
        const double v = double(decays[c]) / 127.0;
        EXPECT_NEAR(rt60[c], 13.8 * v * v + 0.2, 0.2 * (13.8 * v * v + 0.2)) << "stored decay " << decays[c];
    }
}

TEST(FxChainPlayback, EqualiserBandGainShowsInTheSpectrum)
{
    // The 9th harmonic of a 110 Hz saw sits at the band; the 1st and the 40th far outside it.
    std::vector<double> level[2];
    for (int gain : {0, 120})
    {
        Instrument instrument(
            [&](OS_PRESET& p)
            {
                chainOf(p, kMainFxGroup, {"eq1"});
                EQ_BAND& band = p.mainFxGroup().chain.eqBands[0];
                band.enable = 1;
                band.type = 5; // peak
                band.freq = 990;
                band.gain = i16(gain); // tenths of a dB
                band.q = 127;
            });
        const Stereo x = instrument.play(1.0, {{0, on(45)}});
        const int n = 16384;
        const auto amp = TestAudio::amplitudeSpectrum(x.left.data() + 20000, n, true);
        for (double hz : {110.0, 990.0, 4400.0})
        {
            const int bin = int(std::lround(hz * n / 44100.0));
            double a = 0.0;
            for (int k = bin - 3; k <= bin + 3; ++k)
                a = std::max(a, amp[size_t(k)]);
            level[gain == 0 ? 0 : 1].push_back(TestAudio::toDb(a));
        }
    }
    EXPECT_NEAR(level[1][1] - level[0][1], 12.0, 1.5) << "at the band";
    EXPECT_NEAR(level[1][0] - level[0][0], 0.0, 1.5) << "an octave and more below it";
    EXPECT_NEAR(level[1][2] - level[0][2], 0.0, 1.5) << "two octaves above it";
}

TEST(FxChainPlayback, GroupLfoSweepsTheFilterAtItsRate)
{
    for (const int depth : {0, 60})
    {
        Instrument instrument(
            [&](OS_PRESET& p)
            {
                route(p, 0, 2);
                chainOf(p, 2, {"filter"});
                FX_GROUP_PRESET& g = p.fxGroups[2];
                g.chain.filter.enable = 1;
                copyStringZeroed(g.chain.filter.type, "lp24", i32(sizeof g.chain.filter.type));
                g.chain.filter.cutoff = 50;
                g.chain.filter.resonance = 0;
                g.lfos[0].shape = 0;
                g.lfos[0].speed = 20;
                g.lfos[0].sync = 0;
                g.lfos[0].depth = 127;
                MODMATRIX2_SLOT& slot = g.modSlots[0];
                copyStringZeroed(slot.source, "LFO1", i32(sizeof slot.source));
                copyStringZeroed(slot.destination, "fltCut", i32(sizeof slot.destination));
                slot.depth = i8(depth);
                slot.enable = 1;
                slot.curve = 0;
                slot.bipolar = 1;
            });
        const Stereo x = instrument.play(4.5, {{0, on(72)}});
        // The level every 10 ms from 0.5 s on, as deviations from its mean.
        std::vector<double> env;
        for (int i = instrument.at(0.5); i + 441 <= int(x.left.size()); i += 441)
            env.push_back(rmsIn(x.left, i, i + 441));
        const auto [low, high] = std::minmax_element(env.begin(), env.end());
        if (depth == 0)
        {
            EXPECT_LT(*high / *low, 1.25) << "without the routing the level stays put";
            continue;
        }
        ASSERT_GT(*high / *low, 2.0) << "the LFO sweeps the cutoff";
        double mean = 0.0;
        for (double v : env)
            mean += v / double(env.size());
        // The first repetition between 0.1 s and 1 s: the shortest lag that correlates nearly as well as any.
        std::vector<double> correlation(101, 0.0);
        for (int lag = 10; lag <= 100; ++lag)
        {
            for (size_t i = 0; i + size_t(lag) < env.size(); ++i)
                correlation[size_t(lag)] += (env[i] - mean) * (env[i + size_t(lag)] - mean);
            correlation[size_t(lag)] /= double(env.size() - size_t(lag));
        }
        const double best = *std::max_element(correlation.begin(), correlation.end());
        int bestLag = 10;
        while (bestLag < 100 && !(correlation[size_t(bestLag)] > 0.8 * best &&
                                  correlation[size_t(bestLag)] >= correlation[size_t(bestLag + 1)]))
            ++bestLag;
        const double lfoHz = 99.975 * (20.0 / 127.0) * (20.0 / 127.0) + 0.025; // the free-rate law
        EXPECT_NEAR(100.0 / double(bestLag), lfoHz, 0.15);
    }
}

TEST(FxChainPlayback, MainMatrixSourcesReachTheChains)
{
    // The mod wheel opens the main delay's wet path; group 0's envelope follower opens the main filter, which
    // at cutoff 0 keeps a C6 out.
    struct Case
    {
        const char* what;
        Edit edit;
        std::vector<Instrument::Event> events;
        bool wet; // measured: the echo (true) or the level through the filter (false)
    };
    auto delayByWheel = [](OS_PRESET& p)
    {
        chainOf(p, kMainFxGroup, {"delay"});
        DELAY_PRESET& d = p.mainFxGroup().chain.delay;
        d.enable = 1;
        copyStringZeroed(d.mode, "mono", i32(sizeof d.mode));
        d.sync = 1;
        d.time = 15;
        d.feedback = 0;
        d.mix = 0;
        setMainSlot(p, 1, 1, "xMdlyMix", 64);
    };
    auto filterByFollower = [](int depth)
    {
        return [depth](OS_PRESET& p)
        {
            route(p, 0, 0);
            chainOf(p, 0, {"follower"});
            p.fxGroups[0].chain.envFollower = {1, 80, 0, 24, 0}; // input gain x16
            chainOf(p, kMainFxGroup, {"filter"});
            MAIN_FILTER_PRESET& f = p.mainFxGroup().chain.filter;
            f.enable = 1;
            copyStringZeroed(f.type, "lp24", i32(sizeof f.type));
            f.cutoff = 0;
            setMainSlot(p, 1, 28, "xMfltCut", depth);
        };
    };
    const auto wheel = [](int value) { return Instrument::Event{0, juce::MidiMessage::controllerEvent(1, 1, value)}; };
    const Case cases[] = {
        {"mod wheel down", delayByWheel, {wheel(0), {512, on(60)}, {953, off(60)}}, true},
        {"mod wheel up", delayByWheel, {wheel(127), {512, on(60)}, {953, off(60)}}, true},
        {"follower not routed", filterByFollower(0), {{0, on(84)}}, false},
        {"follower routed", filterByFollower(127), {{0, on(84)}}, false},
    };
    double measured[4] = {};
    for (int c = 0; c < 4; ++c)
    {
        Instrument instrument(cases[c].edit);
        const Stereo x = instrument.play(1.0, cases[c].events);
        if (cases[c].wet)
        {
            const double t0 = onsetIn(x.left, 0, 4000);
            ASSERT_GE(t0, 0.0) << cases[c].what;
            measured[c] = peakIn(x.left, int(t0) + kEighth - 2000, int(t0) + kEighth + 3000) /
                          peakIn(x.left, int(t0), int(t0) + 2000);
        }
        else
            measured[c] = rmsIn(x.left, instrument.at(0.5), instrument.at(1.0));
    }
    EXPECT_LT(measured[0], 0.01) << "no echo with the wheel down";
    EXPECT_GT(measured[1], 0.5) << "the wheel at the top sets the mix near half way";
    EXPECT_GT(measured[3], 20.0 * measured[2]) << "levels " << measured[2] << " and " << measured[3];
}

TEST(FxChainPlayback, KeyTriggeredGlitchTakesTheLowestOctave)
{
    // Pattern 5 holds the read head one pattern length (1/8) behind: while key 5 plays it, note 60 comes
    // out that much later.
    const Edit glitchOnKeys = [](OS_PRESET& p)
    {
        route(p, 0, 1);
        oneLengthBehind(glitchIn(p, 1, true).patterns[5]);
    };
    struct Case
    {
        int key; // -1: none
        int voicesAfterKey;
        double delay;
    };
    for (const Case c : {Case{-1, 0, 0.0}, Case{5, 0, double(kEighth)}, Case{11, 0, 0.0}, Case{12, 1, -1.0}})
    {
        Instrument instrument(glitchOnKeys);
        std::vector<Instrument::Event> events{{instrument.at(0.5), on(60)}};
        if (c.key >= 0) events.push_back({instrument.at(0.2), on(c.key)});
        int voicesBeforeNote = -1;
        int blocks = 0;
        const Stereo x = instrument.play(0.9, events,
                                         [&]
                                         {
                                             if (++blocks == instrument.at(0.4) / kBlock)
                                                 voicesBeforeNote = instrument.os.activeVoiceCount();
                                         });
        EXPECT_EQ(voicesBeforeNote, c.voicesAfterKey) << "key " << c.key;
        if (c.delay < 0.0) continue; // note 12 sounds a voice of its own
        const double onset = onsetIn(x.left, instrument.at(0.3), int(x.left.size()));
        EXPECT_NEAR(onset - instrument.at(0.5), c.delay, 45.0) << "key " << c.key;
    }
}

TEST(FxChainPlayback, TranceGateStartsWithTheFirstNote)
{
    // Steps 0-3 of 16 open at 1/16 and 120 BPM: the gate closes half a second after the note, wherever the
    // note falls in the pattern's run.
    const Edit gate = [](OS_PRESET& p)
    {
        route(p, 0, 3);
        chainOf(p, 3, {"tg"});
        TG_PRESET& t = p.fxGroups[3].chain.tranceGate;
        t.enable = 1;
        t.stereo = 0;
        t.mix = 127;
        t.speed = 2;
        t.contour = 127;
        t.length = 16;
        t.width = 0;
        t.shuffle = 0;
        std::memset(t.settings, 0, sizeof t.settings);
        t.settings[1] = 0x0F; // steps 0-3 on
        t.delay = 0;
        t.fadeIn = 0;
        t.loopStart = 0;
        std::fill(std::begin(t.steps), std::end(t.steps), u8(127));
    };
    for (const double noteAt : {0.31, 0.57})
    {
        Instrument instrument(gate);
        const Stereo x = instrument.play(noteAt + 1.0, {{instrument.at(noteAt), on(60)}});
        const int start = instrument.at(noteAt);
        const double open = rmsIn(x.left, start + 441, start + 4410);
        ASSERT_GT(open, 0.01) << "note at " << noteAt;
        int closed = -1;
        for (int i = start; i + 441 <= int(x.left.size()); i += 441)
            if (rmsIn(x.left, i, i + 441) < 0.2 * open)
            {
                closed = i - start;
                break;
            }
        EXPECT_NEAR(double(closed) / instrument.rate, 0.5, 0.025) << "note at " << noteAt;
    }
}

TEST(FxChainPlayback, AllNotesOffLetsGoOfTheKeysTheChainsHold)
{
    // A key-triggered glitch plays its pattern while its key is held; a host's all-notes-off (sent when its
    // transport stops) releases that key too, so the pattern stops and the editor counts no held key.
    Instrument instrument(
        [](OS_PRESET& p)
        {
            route(p, 0, 1);
            chainOf(p, 1, {"glitch"});
            GLITCH_PRESET& g = p.fxGroups[1].chain.glitch;
            g.enable = 1;
            g.midiTrigger = 1;
            g.wet = 127;
        });
    auto* glitch = dynamic_cast<fx::Glitch*>(instrument.os.fxChains[1].effect(FXId::kGlitch));
    ASSERT_NE(glitch, nullptr);
    instrument.play(0.3, {{instrument.at(0.1), on(5)}});
    ASSERT_TRUE(glitch->shown().playing);
    EXPECT_EQ(glitch->shown().pattern, 5);
    EXPECT_EQ(instrument.os.getShownHeldNoteCount(), 1);
    instrument.play(0.1, {{0, juce::MidiMessage::allNotesOff(1)}});
    EXPECT_FALSE(glitch->shown().playing);
    EXPECT_EQ(instrument.os.getShownHeldNoteCount(), 0);
    // The key pressed again starts its pattern again.
    instrument.play(0.1, {{0, on(5)}});
    EXPECT_TRUE(glitch->shown().playing);
    EXPECT_EQ(instrument.os.getShownHeldNoteCount(), 1);
}

TEST(FxChainPlayback, OutputIsLateByTheReportedLatency)
{
    // Group 0 runs a look-ahead limiter that leaves the level alone (10 ms). Note 60 sounds through that group,
    // through group 1 which has no latency of its own, or straight into the main chain.
    enum Path
    {
        latentGroup,
        plainGroup,
        direct
    };
    auto sound = [](Path path, bool limiter)
    {
        return [=](OS_PRESET& p)
        {
            chainOf(p, 0, {"insert1"});
            INSERT_FX_SLOT& slot = p.fxGroups[0].chain.inserts[0];
            slot.prop = {u8(limiter ? 1 : 0), 12};
            const i8 bytes[6] = {64, 127, 10, 36, 0, 84}; // gain, threshold, attack, release, look-ahead type, out
            std::copy(std::begin(bytes), std::end(bytes), slot.types[12].values + 2);
            if (path == latentGroup)
                route(p, 0, 0);
            else
            {
                silentLayer(p, 1, 0);
                if (path == plainGroup)
                {
                    route(p, 0, 1);
                    chainOf(p, 1, {});
                }
            }
        };
    };
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const Path path : {latentGroup, plainGroup, direct})
        {
            Instrument reference(sound(path, false), rate, 0);
            ASSERT_EQ(reference.processor->getLatencySamples(), 0);
            const Stereo dry = reference.play(0.4, {{reference.at(0.1), on(60)}});
            for (const int mode : {0, 1, 2})
            {
                if (mode == 0 && path == latentGroup) continue; // off: the group's own latency is not lined up
                SCOPED_TRACE(testing::Message() << rate << " Hz, path " << int(path) << ", mode " << mode);
                Instrument instrument(sound(path, true), rate, mode, rate != 44100.0);
                const int reported = instrument.processor->getLatencySamples();
                EXPECT_EQ(reported > 0, mode != 0);
                const Stereo late = instrument.play(0.4, {{instrument.at(0.1), on(60)}});
                const double lag = lagOf(dry.left, late.left, instrument.at(0.2));
                // Without resampling the alignment is exact; the host's rate rounds to its nearest sample.
                EXPECT_NEAR(lag, double(reported), rate == 44100.0 ? 0.05 : 1.0);
            }
        }
}

TEST(FxChainPlayback, BypassedChainsPassTheirDrySignalOnly)
{
    // A wet-only delay in group 2 or in the main chain: bypassed, the chain passes exactly what it received.
    struct Case
    {
        const char* what;
        int chain;
        bool bypassed;
    };
    auto sound = [](int chain, bool bypassed)
    {
        return [=](OS_PRESET& p)
        {
            route(p, 0, 2);
            chainOf(p, 2, {});
            if (chain < 0) return;
            chainOf(p, chain, {"delay"});
            DELAY_PRESET& d = p.fxGroups[chain].chain.delay;
            d.enable = 1;
            d.mix = 127;
            d.feedback = 80;
            p.fxGroups[chain].chain.prop.hold = u8(bypassed ? 1 : 0);
        };
    };
    Instrument plain(sound(-1, false));
    const std::vector<Instrument::Event> blip{{0, on(60)}, {4410, off(60)}};
    const Stereo dry = plain.play(0.6, blip);
    ASSERT_GT(peakIn(dry.left, 0, 4410), 0.05f);
    for (const Case c : {Case{"group bypassed", 2, true}, Case{"main chain bypassed", kMainFxGroup, true},
                         Case{"group playing", 2, false}, Case{"main chain playing", kMainFxGroup, false}})
    {
        Instrument instrument(sound(c.chain, c.bypassed));
        const auto processedBefore = instrument.os.fxChains[c.chain].processedBlocks;
        const Stereo x = instrument.play(0.6, blip);
        // A bypassed chain's output would not be heard: it is not run at all.
        const auto processed = instrument.os.fxChains[c.chain].processedBlocks - processedBefore;
        if (c.bypassed)
            EXPECT_EQ(processed, 0u) << c.what;
        else
            EXPECT_GT(processed, 0u) << c.what;
        float difference = 0.0f;
        for (size_t i = 0; i < x.left.size(); ++i)
            difference = std::max(difference, std::fabs(x.left[i] - dry.left[i]));
        // The chain that plays an empty list drops what falls below its silence threshold.
        if (c.bypassed)
            EXPECT_LT(difference, 1.0f / 32768.0f) << c.what;
        else
            EXPECT_GT(difference, 0.05f) << c.what;
    }
}

// The puncher in the main chain's first insert: a loaded sound's intensity and 2-pass are what plays from the first
// block on, also when a second sound is loaded while the first one plays.
TEST(FxChainPlayback, PuncherPlaysALoadedSoundsIntensityAndTwoPass)
{
    constexpr int kPuncher = 29;
    auto sound = [](int intensity, bool twoPass)
    {
        return [=](OS_PRESET& p)
        {
            chainOf(p, kMainFxGroup, {"insert1"});
            INSERT_FX_SLOT& slot = p.mainFxGroup().chain.inserts[0];
            slot.prop = {1, kPuncher};
            slot.types[kPuncher].values[2] = i8(intensity);
            slot.types[kPuncher].values[3] = i8(twoPass ? 127 : 0);
        };
    };
    Instrument instrument(sound(7, true));
    auto* puncher = dynamic_cast<fx::Puncher*>(instrument.os.fxChains[kMainFxGroup].insert(0).effectForType(kPuncher));
    ASSERT_NE(puncher, nullptr);
    const std::vector<Instrument::Event> chord{{0, on(48)}, {0, on(60)}};
    auto played = [&](int stages, bool twoPass, const char* what)
    {
        const Stereo x = instrument.play(0.05, chord);
        EXPECT_GT(peakIn(x.left, 0, int(x.left.size())), 0.01f) << what;
        EXPECT_EQ(puncher->count, stages) << what;
        EXPECT_EQ(puncher->twoPass, twoPass) << what;
        EXPECT_EQ(puncher->mix, 1.0f) << what << ": no fade through the dry signal after a load";
    };
    played(7, true, "first load");
    instrument.load(presetMadeBy(sound(20, false)));
    played(20, false, "second load while playing");
}

TEST(FxChainPlayback, PlayingThroughTheChainsAllocatesNothing)
{
    Instrument instrument(
        [](OS_PRESET& p)
        {
            route(p, 0, 0);
            FX_GROUP_PRESET& g = p.fxGroups[0];
            chainOf(p, 0, {"insert1", "tg", "filter", "eq1", "delay", "reverb", "glitch", "follower", "ducker"});
            g.chain.inserts[0].prop = {1, 12};
            g.chain.tranceGate.enable = 1;
            g.chain.filter.enable = 1;
            g.chain.eqBands[0].enable = 1;
            g.chain.delay.enable = 1;
            g.chain.reverb.enable = 1;
            g.chain.glitch.enable = 1;
            g.chain.glitch.midiTrigger = 1;
            g.chain.envFollower.enable = 1;
            g.chain.ducker.enable = 1;
            g.lfos[0].speed = 30;
            MODMATRIX2_SLOT& slot = g.modSlots[0];
            copyStringZeroed(slot.source, "LFO1", i32(sizeof slot.source));
            copyStringZeroed(slot.destination, "dlyMix", i32(sizeof slot.destination));
            slot.depth = 40;
            slot.enable = 1;
            chainOf(p, kMainFxGroup, {"delay", "reverb", "insert5"});
            p.mainFxGroup().chain.delay.enable = 1;
            p.mainFxGroup().chain.reverb.enable = 1;
            p.mainFxGroup().chain.inserts[4].prop = {1, 12};
            setMainSlot(p, 1, 1, "xMdlyMix", 64);
            setMainSlot(p, 2, 28, "xMrevMix", 64);
            silentLayer(p, 1, kMainFxGroup);
        },
        44100.0, 2);
    std::vector<Instrument::Event> events;
    for (int i = 0; i < 12; ++i)
        events.push_back({kBlock * (2 + 3 * i), on(i % 2 == 0 ? 3 + i : 48 + i)});
    events.push_back({kBlock * 20, juce::MidiMessage::controllerEvent(1, 1, 100)});
    for (int i = 0; i < 12; ++i)
        events.push_back({kBlock * (40 + 2 * i), off(i % 2 == 0 ? 3 + i : 48 + i)});
    events.push_back({kBlock * 70, juce::MidiMessage::allNotesOff(1)});
    instrument.play(double(kBlock) * 2 / 44100.0, {}); // the first blocks may set things up
    long allocations = 0;
    std::vector<juce::MidiBuffer> script(80);
    for (const auto& e : events)
        script[size_t(e.at / kBlock)].addEvent(e.message, e.at % kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (auto& midi : script)
    {
        buffer.clear();
        AllocationCounter counter;
        instrument.processor->processBlock(buffer, midi);
        allocations += counter.count;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(instrument.os.reportedLatency, 0.0f);
}

namespace
{
// An impulse lookup that stands for a slow disk: it holds until the test lets it go.
struct SlowDisk
{
    static inline juce::WaitableEvent reading{false}, release{false};
    static bool load(const juce::String&, const juce::File&, float, ImpulseData& out)
    {
        reading.signal();
        release.wait(10000);
        if (!out.allocate(4000, true)) return false;
        out.rate = 44100;
        for (int i = 0; i < out.frames; ++i)
            out.left[i] = out.right[i] = i16(20000.0 * std::exp(-i / 800.0) * ((i % 2) != 0 ? 1 : -1));
        return true;
    }
};
} // namespace

// Switching the main chain's convolution on reads its impulse: the held note plays on through the read, which
// takes no lock the audio thread needs, and the response is in once the read is done.
TEST(FxChainPlaybackThreaded, ImpulseReadNeverHoldsTheAudioThread)
{
    // A library with an impulse folder, as the settings of the content root name it.
    test::ScopedHome home("impulse-read");
    const auto library = test::scratchFolder("impulse-read-library");
    library.getChildFile("Impulses").createDirectory();
    Paths::contentRootFolder().createDirectory();
    Paths::contentRootFolder().getChildFile("settings.json")
        .replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
    Instrument instrument([](OS_PRESET& p) { chainOf(p, kMainFxGroup, {"impulse"}); });
    OS& os = instrument.os;
    FxChain& main = os.fxChains[kMainFxGroup];
    main.setImpulseLookup(&SlowDisk::load);
    ASSERT_NE(main.getSetup().impulseFolder, juce::File()) << "the chain reads from the engine's impulse folder";
    auto* impulse = dynamic_cast<fx::Impulse*>(main.effect(FXId::kImpulse));
    ASSERT_NE(impulse, nullptr);
    ASSERT_FALSE(impulse->hasImpulse());
    instrument.play(0.2, {{0, on(57)}});

    os.preset.mainFxGroup().chain.impulse.enable = 1;
    std::thread edit([&os] { os.updateFromPreset(); });
    ASSERT_TRUE(SlowDisk::reading.wait(20000));
    const bool lockFree = os.getEngineLock().tryEnter();
    if (lockFree) os.getEngineLock().exit();
    const Stereo during = instrument.play(0.1, {});
    SlowDisk::release.signal();
    edit.join();
    EXPECT_TRUE(lockFree) << "the engine lock is free while the file is read";
    EXPECT_GT(peakIn(during.left, 0, int(during.left.size())), 0.05f) << "the note sounds through the read";
    EXPECT_TRUE(impulse->hasImpulse());
    EXPECT_TRUE(main.impulseData.isLoaded());
    EXPECT_EQ(main.impulseName, "Synth Verb 1");
}

// A refresh that finds a chain's record as it last applied it leaves the chain alone: an edit that follows such
// refreshes still reaches the sound, and so does turning it back.
TEST(FxChainPlayback, ChainEditsAfterUnchangedRefreshesReachTheSound)
{
    Instrument instrument(
        [](OS_PRESET& p)
        {
            chainOf(p, kMainFxGroup, {"filter"});
            MAIN_FILTER_PRESET& f = p.mainFxGroup().chain.filter;
            f.enable = 1;
            copyStringZeroed(f.type, "lp24", i32(sizeof f.type));
            f.cutoff = 0;
        });
    OS& os = instrument.os;
    MAIN_FILTER_PRESET& f = os.preset.mainFxGroup().chain.filter;
    const Stereo held = instrument.play(0.3, {{0, on(84)}});
    const double closed = rmsIn(held.left, instrument.at(0.1), instrument.at(0.3));
    auto levelAfter = [&](const char* type)
    {
        for (int i = 0; i < 3; ++i)
        {
            os.updateFromPreset(); // nothing changed since the last one
            instrument.play(0.02, {});
        }
        copyStringZeroed(f.type, type, i32(sizeof f.type));
        os.updateFromPreset();
        const Stereo x = instrument.play(0.3, {});
        return rmsIn(x.left, instrument.at(0.1), instrument.at(0.3));
    };
    const double open = levelAfter("hp24");
    const double closedAgain = levelAfter("lp24");
    EXPECT_GT(open, 20.0 * closed) << "levels " << closed << " and " << open;
    EXPECT_GT(open, 20.0 * closedAgain) << "levels " << closedAgain << " and " << open;
}

// An edit that gives a group a glitch record as a whole (a reset group's, a new group's, a glitch added with its
// factory settings or carried over from another group) gives the effect that record's patterns too: the new
// glitch's flat pattern plays the note at once, not one pattern length late as the group's old glitch did.
TEST(FxChainPlayback, AGlitchARoutingEditGivesAGroupPlaysItsOwnPattern)
{
    // Group 1, which the saw plays into, and group 2 hold the read head one pattern length behind; group 3 runs a
    // glitch with the factory's flat pattern. Silent layers keep groups 2 and 3 in the sound.
    const Edit glitches = [](OS_PRESET& p)
    {
        route(p, 0, 1);
        silentLayer(p, 1, 2);
        silentLayer(p, 2, 3);
        for (const int group : {1, 2, 3})
        {
            GLITCH_PRESET& g = glitchIn(p, group, false);
            if (group == 3) continue;
            for (auto& pattern : g.patterns)
                oneLengthBehind(pattern);
        }
    };
    using namespace OSHelpers;
    struct Case
    {
        const char* what;
        std::function<void(OS&)> edit;
    };
    const Case cases[] = {
        {"the group reset, then a glitch added",
         [](OS& e)
         {
             FX::resetFXGroup(e, 1);
             EXPECT_EQ(FX::addEffect(e, 1, FXId::kGlitch, -1), 0);
         }},
        {"the glitch taken out, then a new one added",
         [](OS& e)
         {
             FX::removeEffect(e, 1, FXId::kGlitch);
             EXPECT_EQ(FX::addNewEffect(e, 1, FXId::kGlitch, -1, -1), 0);
         }},
        {"the layer sent to a new group, which is given a glitch",
         [](OS& e)
         {
             // Group 2 unused first, so that the layer's move makes it afresh.
             Layer::setLayerFXGroup(e, 1, kMainFxGroup);
             EXPECT_TRUE(Layer::setLayerFXGroup(e, 0, 2));
             EXPECT_EQ(FX::addEffect(e, 2, FXId::kGlitch, -1), 0);
         }},
        {"the glitch taken out, then another group's carried over",
         [](OS& e)
         {
             FX::removeEffect(e, 1, FXId::kGlitch);
             EXPECT_EQ(FX::moveEffect(e, 3, FXId::kGlitch, 1, -1, false), 0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Instrument instrument(glitches);
        const auto onsetDelay = [&]
        {
            const Stereo x = instrument.play(0.6, {{instrument.at(0.1), on(60)}, {instrument.at(0.5), off(60)}});
            const double onset = onsetIn(x.left, 0, int(x.left.size()));
            instrument.play(0.5, {});
            return onset < 0.0 ? 1e9 : onset - instrument.at(0.1);
        };
        ASSERT_NEAR(onsetDelay(), double(kEighth), 500.0) << "the loaded glitch plays one pattern length late";
        c.edit(instrument.os);
        EXPECT_NEAR(onsetDelay(), 0.0, 500.0) << "the note sounds at once (1e9: not within half a second)";
    }
}
