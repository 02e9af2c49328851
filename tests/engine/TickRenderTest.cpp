// The tick render's routing: layers into FX groups or the outputs, solo and mute, and the control tick's
// preview step that never waits on the audio thread.
#include "dsp/effects/FXId.h"
#include "dsp/effects/Glitch.h"
#include "dsp/modules/CFilter_StateVariable.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "engine/OSHelpersFX.h"
#include "VoiceTestEngine.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>
#include <cmath>

#include <cstring>

#include <atomic>
#include <thread>

using VoiceTest::Engine;

namespace
{
float renderPeak(Engine& t, int blocks)
{
    juce::AudioBuffer<float> b(2, 441);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int i = 0; i < blocks; ++i)
    {
        b.clear();
        t.processor->processBlock(b, midi);
        peak = std::max(peak, b.getMagnitude(0, 441));
    }
    return peak;
}
std::vector<float> renderNote(Engine& t, int note, int samples)
{
    return t.heldNote(note, 100, samples);
}

// Oscillator 0 turned into a slot of another kind, its generators made the way a preset load makes them.
void makeSlot(Engine& t, Tarq::u8 kind, const char* name)
{
    t.os.preset.osc[0].type = kind;
    std::snprintf(t.os.preset.oscNames[0].name, sizeof(t.os.preset.oscNames[0].name), "%s", name);
    t.os.rebuildOscillatorGenerators(0);
}

// An FM slot whose partials are all harmonics of the note, or a wavetable slot of one frame holding the
// fundamental and a weaker third harmonic.
void makeSynthSlot(Engine& t, Tarq::u8 kind)
{
    if (kind == kOscFM)
    {
        Tarq::FMPreset fm;
        fm.op[1].Freqratio = 100;
        t.os.preset.fm[0] = fm;
        makeSlot(t, kind, "FM/");
        return;
    }
    makeSlot(t, kind, "WT/Harmonics");
    std::vector<float> frame(2048);
    for (int i = 0; i < 2048; ++i)
    {
        const float x = 2.0f * float(M_PI) * float(i) / 2048.0f;
        frame[size_t(i)] = std::sin(x) + 0.3f * std::sin(3.0f * x);
    }
    ASSERT_NE(t.os.oscillators[0].wavetableMain, nullptr);
    for (auto* g : {t.os.oscillators[0].wavetableMain.get(), t.os.oscillators[0].wavetableOctave.get()})
        ASSERT_TRUE(g->loadWavetable(frame.data(), 2048, 1));
    t.os.updateFromPreset();
}

double frequencyOf(int note)
{
    return 440.0 * std::exp2((note - 69) / 12.0);
}
} // namespace

TEST(TickRender, SynthesisedSlotKindsPlayAtTheNotesPitch)
{
    struct Case
    {
        const char* name;
        Tarq::u8 kind;
        int note;
        bool octaveOnly; // the main instance at volume 0, the "1Up" instance on
    };
    const Case cases[] = {
        {"FM", kOscFM, 57, false},
        {"FM", kOscFM, 69, false},
        {"wavetable", kOscWavetable, 64, false},
        {"wavetable", kOscWavetable, 76, false},
        {"wavetable octave instance", kOscWavetable, 64, true},
    };
    for (const auto& c : cases)
    {
        Engine t;
        if (c.octaveOnly)
        {
            t.os.preset.osc[0].volume = 0;
            t.os.preset.osc[0].octaveUpOn = 1;
            t.os.preset.osc[0].octaveUpVolume = 127;
        }
        makeSynthSlot(t, c.kind);
        ASSERT_EQ(t.os.oscillators[0].vaMain, nullptr) << c.name << ": the slot holds its own kind only";
        ASSERT_EQ(t.os.layerSounding[0].count, 1) << c.name;

        const auto x = renderNote(t, c.note, 8192);
        ASSERT_EQ(t.voiceCount(), 1) << c.name;
        EXPECT_TRUE(TestAudio::allFinite(x.data(), int(x.size()))) << c.name;
        EXPECT_GT(TestAudio::peak(x.data(), int(x.size())), 0.01f) << c.name << " note " << c.note;
        const double f = TestAudio::peakFrequency(x.data(), int(x.size()), 44100.0);
        EXPECT_NEAR(f / frequencyOf(c.note + (c.octaveOnly ? 12 : 0)), 1.0, 0.01)
            << c.name << " note " << c.note << " sounds at " << f;
    }
}

TEST(TickRender, LayerRouting)
{
    struct Case
    {
        const char* name;
        int group;
        bool groupOn;
        bool muted;
        bool soloOther;
        bool audible;
    };
    const Case cases[] = {
        {"main group", 16, true, false, false, true},
        {"a group that is on", 3, true, false, false, true},
        {"a group that is off", 3, false, false, false, false},
        {"muted", 16, true, true, false, false},
        {"another layer soloed", 16, true, false, true, false},
        {"no group", -1, true, false, false, false},
        {"a group byte out of range mixes nowhere", 40, true, false, false, false},
        {"a large negative group byte", -100, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        Engine t;
        t.layer.properties.fxGroup = Tarq::i8(c.group);
        if (c.group >= 0 && c.group < 16) t.os.preset.fxGroups[c.group].properties.active = c.groupOn ? 1 : 0;
        t.layer.properties.mute = c.muted ? 1 : 0;
        if (c.soloOther)
        {
            t.os.preset.layers[1].properties.enable = 1;
            t.os.preset.layerSoloMask = 1u << 1;
        }
        t.noteOn(60);
        const float peak = renderPeak(t, 5);
        EXPECT_EQ(peak > 1e-3f, c.audible) << c.name << " peak " << peak;
        EXPECT_EQ(t.voiceCount(), 1) << c.name << ": the voice plays whether heard or not";
    }
}

// A lone voice whose layer goes straight to the outputs is mixed there without its layer's pair, unless the scopes
// need the pair: both ways give the same samples, also while a second voice joins and leaves.
TEST(TickRender, ALoneVoiceSoundsAsThroughItsLayersPair)
{
    auto play = [](bool scopes)
    {
        Engine t;
        t.os.visualisersEnabled = scopes;
        t.os.editorOpen = scopes ? 1 : 0;
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        std::vector<float> out;
        auto render = [&](int blocks)
        {
            for (int i = 0; i < blocks; ++i)
            {
                b.clear();
                t.processor->processBlock(b, midi);
                for (int c = 0; c < 2; ++c)
                    out.insert(out.end(), b.getReadPointer(c), b.getReadPointer(c) + 441);
            }
        };
        t.noteOn(60);
        render(4);
        t.noteOn(67);
        render(3);
        t.noteOff(67);
        render(6);
        t.noteOff(60);
        render(10);
        return out;
    };
    const auto direct = play(false), throughPair = play(true);
    ASSERT_EQ(direct.size(), throughPair.size());
    EXPECT_GT(TestAudio::peak(direct.data(), int(direct.size())), 0.01f);
    EXPECT_EQ(0, std::memcmp(direct.data(), throughPair.data(), direct.size() * sizeof(float)));
}

TEST(TickRender, DeclickShapesTheOnset)
{
    for (int declick : {0, 127})
    {
        Engine t;
        t.layer.amp.declick = Tarq::i8(declick);
        t.noteOn(60);
        t.ticks(1);
        float left[44] = {}, right[44] = {};
        float* outs[2] = {left, right};
        t.os.render(outs, 44); // one tick
        const NoteVoice* v = t.voiceOf(60);
        ASSERT_NE(v, nullptr);
        if (declick == 0)
            EXPECT_FLOAT_EQ(v->currentGains[0], v->targetGains[0]) << "declick 0 jumps to the target";
        else
            EXPECT_LT(v->currentGains[0], 0.9f * v->targetGains[0]) << "declick 127 ramps";
    }
}

TEST(PreviewNotes, StartTimeAndStop)
{
    Engine t;
    t.os.playPreviewNote(255, 72, 3);
    int queued = 0;
    for (const auto& s : t.os.previewNotes)
        queued += s.note >= 0 ? 1 : 0;
    EXPECT_EQ(queued, 1) << "one playable layer, one slot";
    t.ticks(2);
    EXPECT_EQ(t.voiceCount(), 0);
    t.ticks(1);
    ASSERT_EQ(t.voiceCount(), 1) << "a delay of 3 starts in the third tick";
    NoteVoice* v = t.voiceOf(72);
    ASSERT_NE(v, nullptr);
    t.ticks(189);
    EXPECT_EQ(v->stolen, 0);
    t.ticks(1);
    EXPECT_EQ(v->stolen, 1) << "cut after 190 ticks";

    // A stop while a preview sounds cuts every voice, the keyboard's too.
    t.noteOn(60);
    t.os.playPreviewNote(0, 64, 0);
    t.ticks(1);
    t.os.stopPreviewNotes();
    t.ticks(1);
    for (auto* voice : t.voices())
        EXPECT_EQ(voice->stolen, 1);
    for (int i = 0; i < 40; ++i)
        t.os.addPreviewNote(0, 60, 0);
    int used = 0;
    for (const auto& s : t.os.previewNotes)
        used += s.note >= 0 ? 1 : 0;
    EXPECT_EQ(used, 32) << "notes beyond the 32 slots are dropped";
}

TEST(PreviewNotesThreaded, ABusyPreviewLockSkipsTheStepInsteadOfWaiting)
{
    Engine t;
    t.os.previewLockEnabled = true;
    t.os.playPreviewNote(0, 72, 0);
    std::atomic<int> stage{0};
    std::thread editor(
        [&]
        {
            t.os.previewLock.enter();
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
            t.os.previewLock.exit();
            stage = 3;
        });
    while (stage.load() != 1)
        std::this_thread::yield();
    t.ticks(3); // would hang here if the tick waited
    EXPECT_EQ(t.voiceCount(), 0);
    stage = 2;
    while (stage.load() != 3)
        std::this_thread::yield();
    editor.join();
    t.ticks(1);
    EXPECT_EQ(t.voiceCount(), 1);
}

TEST(PreviewNotes, ArpPosition)
{
    Engine t;
    EXPECT_EQ(t.os.getLayerArpPosition(0), -1.0f) << "no held notes, window closed";
    t.layer.arp.enable = 1;
    t.layer.arp.mode = 0;
    t.layer.arp.length = 0;
    t.os.updateFromPreset();
    EXPECT_EQ(t.os.getShownArpPosition(0), -1.0f);
    t.noteOn(60);
    t.ticks(10);
    EXPECT_GE(t.os.getLayerArpPosition(0), 0.0f);
    EXPECT_GE(t.os.getGlobalArpPosition(), 0.0f);
    EXPECT_EQ(t.os.getShownArpPosition(0), -1.0f) << "no editor reads the copy, so no tick leaves one";
    t.os.editorOpen = 1;
    t.ticks(1);
    // The editor's marks read the copy each tick leaves, never the pattern player the tick moves.
    EXPECT_EQ(t.os.getShownArpPosition(0), t.os.getLayerArpPosition(0));
    EXPECT_EQ(t.os.getShownGlobalArpPosition(), t.os.getGlobalArpPosition());
    EXPECT_EQ(t.os.getShownArpPosition(-1), -1.0f);
    EXPECT_EQ(t.os.getShownArpPosition(Tarq::kNumLayers), -1.0f);
}

// The editor's activity lights: a note sets its layer's and its oscillators' counters, each tick counts them
// down to 0 and no further, and a later note sets them again.
TEST(TickRender, ActivityCountsDownToZero)
{
    Engine t;
    t.noteOn(60);
    const int start = t.os.layerActivity(0);
    ASSERT_GT(start, 0);
    ASSERT_EQ(t.os.oscillatorActivity(0), start);
    ASSERT_EQ(t.os.layerOscillatorActivity(0, 0), start);
    t.ticks(10);
    EXPECT_EQ(t.os.layerActivity(0), start - 10);
    EXPECT_EQ(t.os.oscillatorActivity(0), start - 10);
    EXPECT_EQ(t.os.layerOscillatorActivity(0, 0), start - 10);
    EXPECT_EQ(t.os.layerActivity(1), 0) << "a layer without a note";
    t.ticks(start);
    EXPECT_EQ(t.os.layerActivity(0), 0);
    EXPECT_EQ(t.os.oscillatorActivity(0), 0);
    t.noteOn(64);
    EXPECT_EQ(t.os.layerActivity(0), start);
    t.ticks(1);
    EXPECT_EQ(t.os.layerActivity(0), start - 1);
}

// Voices that render side by side while every slot still waits for its start keep playing: a chord stays
// silent through the delay, then sounds with all its voices.
TEST(TickRender, AChordWhoseSlotsStartLateWaitsForThem)
{
    Engine t;
    for (auto& osc : t.os.preset.osc)
        osc.startDelay = 40;
    t.os.updateFromPreset();
    for (int note : {48, 55, 60, 64})
        t.noteOn(note);
    EXPECT_LT(renderPeak(t, 1), 1e-6f) << "the slots have not started";
    EXPECT_EQ(t.voiceCount(), 4);
    EXPECT_GT(renderPeak(t, 10), 0.01f);
    EXPECT_EQ(t.voiceCount(), 4);
}

#include "support/AllocationCounter.h"

TEST(TickRender, PlayingAllocatesNothing)
{
    for (Tarq::u8 kind : {Tarq::u8(kOscVirtualAnalog), Tarq::u8(kOscFM), Tarq::u8(kOscWavetable)})
    {
        Engine t;
        if (kind != kOscVirtualAnalog) makeSynthSlot(t, kind);
        t.os.preset.osc[0].octaveUpOn = 1;
        t.layer.arp.enable = 1;
        t.layer.arp.mode = 5;
        t.layer.arp.length = 0;
        t.os.preset.layers[1] = t.layer;
        t.os.preset.layers[1].arp.enable = 0;
        t.os.updateFromPreset();
        // MIDI buffers filled beforehand: the host's side of the block is not the engine's.
        std::vector<juce::MidiBuffer> script(60);
        for (int i = 0; i < 16; ++i)
            script[size_t(i)].addEvent(juce::MidiMessage::noteOn(1, 40 + 2 * i, juce::uint8(100)), i * 20);
        script[30].addEvent(juce::MidiMessage::pitchWheel(1, 0x3000), 5);
        script[31].addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
        for (int i = 0; i < 8; ++i)
            script[size_t(40 + i)].addEvent(juce::MidiMessage::noteOff(1, 40 + 2 * i), 0);
        script[50].addEvent(juce::MidiMessage::allNotesOff(1), 0);
        t.blocks(2); // first blocks may set things up
        {
            AllocationCounter probe;
            int* escaping = new int(1);
            asm volatile("" : : "g"(escaping) : "memory"); // keeps the pair from being optimised away
            delete escaping;
            ASSERT_EQ(probe.count, 1) << "the counter sees allocations";
        }
        EXPECT_EQ(t.allocationsWhilePlaying(script), 0) << "slot kind " << int(kind);
    }
}

// The engine's two subsonic filters get its rate through the effect list; only "subsonic-pre" hears the mix,
// ahead of the main chain.
TEST(TickRender, SubsonicPreFilterRunsOnTheMix)
{
    Engine t;
    EXPECT_TRUE(t.os.subsonicPre.isAllocated());
    EXPECT_TRUE(t.os.subsonicPost.isAllocated());
    EXPECT_EQ(t.os.subsonicPre.getSampleRate(), t.os.getInternalRate());
    makeSynthSlot(t, kOscWavetable);
    const auto x = renderNote(t, 60, 4096);
    ASSERT_GT(TestAudio::peak(x.data(), int(x.size())), 0.01f);
    float pre = 0.0f, post = 0.0f;
    for (int k = 0; k < 8; ++k)
    {
        pre = std::max(pre, std::fabs(t.os.subsonicPre.state[k]));
        post = std::max(post, std::fabs(t.os.subsonicPost.state[k]));
    }
    EXPECT_GT(pre, 0.0f);
    EXPECT_EQ(post, 0.0f);
}

// Applying a preset renders every group's drawn glitch patterns into its glitch tables.
TEST(TickRender, GlitchTablesComeFromThePresetPatterns)
{
    Engine t;
    auto& pattern = t.os.currentPreset->fxGroups[3].chain.glitch.patterns[5];
    const Tarq::ShapePoint ramp[2] = {{0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    std::memcpy(pattern.steps, ramp, sizeof ramp);
    pattern.settings[0] = 2;
    pattern.settings[1] = 0;
    OSHelpers::FX::updateGlitchPatterns(t.os);
    auto* glitch = dynamic_cast<Tarq::fx::Glitch*>(t.os.fxChains[3].effect(Tarq::FXId::kGlitch));
    ASSERT_NE(glitch, nullptr);
    const float* table = glitch->pattern(5);
    for (int j : {0, 1024, 2048, 4095})
        EXPECT_NEAR(table[1 + j], float(j) / 4096.0f, 1e-5f) << j;
    EXPECT_EQ(table[0], table[4096]);
    EXPECT_EQ(table[4097], table[1]);
}

// A layer's meter peaks and its scope are fed only while the editor is open on a page that shows them.
TEST(TickRender, LayerScopesAreFedOnlyWhileShown)
{
    Engine t;
    t.noteOn(60);
    const auto& playing = t.os.layers[0];
    const auto& unused = t.os.layers[5];
    t.blocks(2);
    EXPECT_EQ(playing.outputDisplay.getNumReady(), 0);
    EXPECT_EQ(playing.outputPeak[0], -1.0f);

    t.os.visualisersEnabled = true;
    t.os.editorOpen = 1;
    t.blocks(2);
    EXPECT_EQ(playing.outputDisplay.getNumReady(), 2 * 441);
    EXPECT_GT(playing.outputPeak[0], 0.01f);
    EXPECT_EQ(unused.outputDisplay.getNumReady(), 2 * 441) << "a layer that does not play shows silence";
    EXPECT_EQ(unused.outputPeak[0], 0.0f);
    std::vector<float> shown(2 * 441);
    t.os.layers[5].outputDisplay.pop(shown.data(), int(shown.size()));
    EXPECT_EQ(TestAudio::peak(shown.data(), int(shown.size())), 0.0f);
}

TEST(TickRender, ModifierAmountsReachEveryVoiceInTheTickAfterTheirChange)
{
    // The modifier parts of a voice's update are worked out once per layer and tick: a changed amount must
    // reach every held voice in the very next tick, and going back must give the old values exactly.
    Engine t;
    FILTER_PRESET& f = t.layer.filters[0];
    f.enable = 1;
    f.cutoff = 90;
    f.envAmount = 0;
    t.os.updateFromPreset();
    auto* svf = dynamic_cast<Tarq::CFilter_StateVariable*>(t.os.layers[0].currentFilter[0]);
    ASSERT_NE(svf, nullptr);
    for (int note : {48, 60, 67})
        t.noteOn(note);
    t.ticks(3);
    struct Reading
    {
        float cutoff, right;
    };
    auto read = [&]
    {
        std::vector<Reading> r;
        for (NoteVoice* v : t.voices())
            r.push_back({svf->voiceState(v->index).modulation.effective[0],
                         v->targetGains[1] / (v->targetGains[0] + v->targetGains[1])});
        return r;
    };
    const auto plain = read();
    ASSERT_EQ(plain.size(), 3u);

    t.os.preset.filterMod.enable = 1;
    t.os.preset.filterMod.cutoff = -64;
    t.os.preset.ampMod.enable = 1;
    t.os.preset.ampMod.pan = 100;
    t.ticks(1);
    const auto modified = read();
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_LT(modified[i].cutoff, plain[i].cutoff - 0.1f) << i;
        EXPECT_GT(modified[i].right, plain[i].right + 0.05f) << i;
    }

    t.os.preset.filterMod.cutoff = 0;
    t.os.preset.ampMod.pan = 0;
    t.ticks(1);
    const auto back = read();
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_EQ(back[i].cutoff, plain[i].cutoff) << i;
        EXPECT_EQ(back[i].right, plain[i].right) << i;
    }
}

TEST(TickRender, ALayerWithoutVoicesStartsItsNextVoiceWithTheSettingsItWasGivenMeanwhile)
{
    // The tick passes over a layer that has no voice; a drive changed meanwhile must still reach its next
    // voice at the start (the voice's distortion starts from the layer's drive). Both engines play the same
    // two notes; one has the new drive all along, the other gets it once the first note has ended. Only the
    // first note's residue in the mix's subsonic filter may tell the second notes apart (a stale drive moves
    // the onset by about 1e-2).
    auto play = [](Engine& t, int note, int blocks, int releaseAfter)
    {
        juce::AudioBuffer<float> b(2, 441);
        std::vector<float> left;
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 123);
            if (i == releaseAfter) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            b.clear();
            t.processor->processBlock(b, midi);
            left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + 441);
        }
        return left;
    };
    Engine changed, reference;
    for (Engine* t : {&changed, &reference})
        t->layer.properties.fxGroup = Tarq::kMainFxGroup; // the held main chain: no effect tail links the notes
    reference.layer.amp.drive = 110;
    reference.os.updateFromPreset();
    changed.os.updateFromPreset();
    for (Engine* t : {&changed, &reference})
    {
        play(*t, 60, 30, 5);
        ASSERT_EQ(t->voiceCount(), 0);
    }
    changed.layer.amp.drive = 110; // as an edit or automation changes the record between blocks
    changed.blocks(5);
    reference.blocks(5);
    const auto a = play(changed, 64, 20, 100), b = play(reference, 64, 20, 100);
    EXPECT_GT(*std::max_element(b.begin(), b.end()), 0.01f);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4f) << "sample " << i;
}

// A layer's free-running step source keeps time while the layer has no voice, whether the layer can play or is
// switched off: the tick's layer pass may skip a silent layer only when nothing of it runs on its own.
TEST(TickRender, FreeRunningLayerSourcesKeepTimeWithoutVoices)
{
    for (const bool playable : {true, false})
    {
        Engine t;
        LAY_PRESET& lay = t.layer;
        lay.properties.enable = playable ? 1 : 0;
        lay.stepLfos[0].trigger = 0; // runs on its own; a note takes over where it stands
        MODMATRIX2_SLOT& slot = lay.modMatrix[0];
        std::snprintf(slot.source, sizeof(slot.source), "step1");
        std::snprintf(slot.destination, sizeof(slot.destination), "Cut");
        slot.depth = 64;
        slot.enable = 1;
        t.os.updateFromPreset();
        ASSERT_EQ(lay.properties.playable != 0, playable);
        ASSERT_TRUE(t.os.layers[0].stepEnabled[0]);
        const auto& source = t.os.layers[0].stepSource[0];
        const float before = source.getPosition(Tarq::IDSPModule::kGlobalVoice);
        t.blocks(3);
        const float after = source.getPosition(Tarq::IDSPModule::kGlobalVoice);
        EXPECT_NE(after, before) << (playable ? "playable" : "switched off");
        EXPECT_EQ(t.voiceCount(), 0);
    }
}

// Layers playing one oscillator slot: the slot's pictures of each layer read that layer's newest voice as the
// generator took it at the tick, whichever layer the tick reached last. Past the slot's few records, a further
// layer goes without until a record falls free.
TEST(TickRender, ASlotSharedByLayersPublishesEachLayersNewestVoice)
{
    constexpr int kLayers = Tarq::PublishedOscillatorSlot::kRecords + 1;
    const auto play = [](Engine& t, int note, bool on)
    {
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, note, juce::uint8(100)) : juce::MidiMessage::noteOff(1, note), 0);
        b.clear();
        t.processor->processBlock(b, midi);
        t.blocks(3);
    };
    // The layers whose newest voice the slot's pictures show live.
    const auto liveLayers = [](Engine& t, int note)
    {
        std::vector<int> live;
        for (int layer = 0; layer < kLayers; ++layer)
        {
            const int voice = t.os.newestLayerVoice[size_t(layer)].load();
            Tarq::PublishedOscillatorVoice::Values values;
            if (voice < 0 || !t.os.readOscillatorVoice(0, voice, values)) continue;
            EXPECT_EQ(values.voice, voice);
            EXPECT_NEAR(values.note, float(note), 0.5f) << "layer " << layer;
            live.push_back(layer);
        }
        return live;
    };
    for (Tarq::u8 kind : {Tarq::u8(kOscVirtualAnalog), Tarq::u8(kOscFM), Tarq::u8(kOscWavetable)})
    {
        SCOPED_TRACE(int(kind));
        Engine t;
        t.os.editorOpen = 1; // the pictures are published only while an editor shows them
        if (kind != kOscVirtualAnalog) makeSynthSlot(t, kind);
        for (int layer = 1; layer < kLayers; ++layer)
        {
            t.os.preset.layers[layer] = t.layer;
            t.os.preset.layers[layer].properties.enable = layer == 1 ? 1 : 0;
        }
        // Two layers: each keeps its own live picture.
        t.os.updateFromPreset();
        play(t, 60, true);
        EXPECT_EQ(liveLayers(t, 60), (std::vector<int>{0, 1}));

        // One layer more than the slot has records: all but one stay live, and reading never fails otherwise.
        play(t, 60, false);
        t.blocks(100);
        ASSERT_EQ(t.voiceCount(), 0);
        for (int layer = 2; layer < kLayers; ++layer)
            t.os.preset.layers[layer].properties.enable = 1;
        t.os.updateFromPreset();
        play(t, 62, true);
        for (int layer = 0; layer < kLayers; ++layer)
            ASSERT_GE(t.os.newestLayerVoice[size_t(layer)].load(), 0) << "layer " << layer;
        EXPECT_EQ(int(liveLayers(t, 62).size()), Tarq::PublishedOscillatorSlot::kRecords);

        // The others gone quiet, the layer that went without takes a record they left.
        play(t, 62, false);
        t.blocks(100);
        ASSERT_EQ(t.voiceCount(), 0);
        const int last = kLayers - 1;
        for (int layer = 0; layer < last; ++layer)
            t.os.preset.layers[layer].properties.enable = 0;
        t.os.updateFromPreset();
        play(t, 64, true);
        EXPECT_EQ(liveLayers(t, 64), (std::vector<int>{last}));
    }
}

// A held note's pitch follows a new tuning and the pitch wheel in every synthesised kind: the generators work a
// pitch out again only when it moved, so a move has to reach them all the same.
TEST(TickRender, AHeldNoteFollowsTheTuningAndThePitchWheel)
{
    auto pitchOf = [](Engine& t, const juce::MidiBuffer& first)
    {
        juce::AudioBuffer<float> b(2, 441);
        std::vector<float> left;
        for (int i = 0; i < 30; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 0) midi = first;
            b.clear();
            t.processor->processBlock(b, midi);
            if (i >= 10) left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + 441);
        }
        return TestAudio::peakFrequency(left.data(), 8192, 44100.0); // 20 blocks hold 8192 samples
    };
    for (Tarq::u8 kind : {Tarq::u8(kOscVirtualAnalog), Tarq::u8(kOscFM), Tarq::u8(kOscWavetable)})
    {
        SCOPED_TRACE(int(kind));
        Engine t;
        if (kind == kOscVirtualAnalog)
            makeSlot(t, kind, "OSC/BASIC_SINE");
        else
            makeSynthSlot(t, kind);
        t.os.updateFromPreset();
        t.noteOn(69);
        const double first = pitchOf(t, {});
        ASSERT_GT(first, 100.0);

        t.os.instance.sound.tuning = 466;
        t.os.updateFromPreset();
        const double tuned = pitchOf(t, {});
        EXPECT_NEAR(tuned / first, 466.0 / 440.0, 0.01) << "from " << first << " Hz to " << tuned;

        juce::MidiBuffer bend;
        bend.addEvent(juce::MidiMessage::pitchWheel(1, 0x3FFF), 0);
        EXPECT_GT(pitchOf(t, bend) / tuned, std::exp2(0.5 / 12.0)) << "the wheel bends the held note up";
    }
}

TEST(TickRender, EqualPowerPanLeavesNothingOnTheFarSideOfAHardPan)
{
    // Pan byte -64 is left only, 64 right only, 0 the centre at equal gains; between them the shares follow
    // cos and sin of the pan angle.
    struct Case
    {
        Tarq::i8 pan;
        double leftShare, rightShare;
    };
    const Case cases[] = {{-64, 1.0, 0.0}, {64, 0.0, 1.0}, {0, std::sqrt(0.5), std::sqrt(0.5)},
                          {32, std::cos(0.75 * M_PI / 2.0), std::sin(0.75 * M_PI / 2.0)},
                          {-32, std::cos(0.25 * M_PI / 2.0), std::sin(0.25 * M_PI / 2.0)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.pan));
        Engine t;
        t.layer.amp.pan = c.pan;
        t.os.updateFromPreset();
        t.noteOn(60);
        t.ticks(2);
        ASSERT_EQ(t.voices().size(), 1u);
        const auto* v = t.voices()[0];
        const double left = v->targetGains[0], right = v->targetGains[1];
        const double gain = std::sqrt(left * left + right * right);
        ASSERT_GT(gain, 0.0);
        EXPECT_NEAR(left / gain, c.leftShare, 2e-7);
        EXPECT_NEAR(right / gain, c.rightShare, 2e-7);
    }
}
