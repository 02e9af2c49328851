// Notes to voices: stealing, glide and legato, pedal and release triggers, pitch bend, zones, probability and
// oscillator choice, observed on the engine's voices and on recording modules put in place of layer modules.
#include "VoiceTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

using VoiceTest::Engine;
using VoiceTest::RecordingModule;

// Follows one voice from key down to its return. The recording module stands in for the layer's
// first filter and counts the note starts it receives per voice index.
TEST(NotePath, NoteOnStartsOneGatedVoiceAndNoteOffReleasesIt)
{
    Engine t;
    RecordingModule filter;
    t.os.layers[0].currentFilter[0] = &filter;
    t.noteOn(60, 90);
    ASSERT_EQ(t.voiceCount(), 1);
    NoteVoice* v = t.voiceOf(60);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gate, 1);
    EXPECT_FLOAT_EQ(v->velocity, 90.0f / 127.0f);
    EXPECT_FLOAT_EQ(v->pitch, 60.0f);
    EXPECT_EQ(filter.count('n', v->index), 1);
    t.ticks(2);
    // The filter takes cutoff, resonance and saturation every tick.
    EXPECT_GE(filter.last(0, v->index), 0.0f);
    EXPECT_LE(filter.last(0, v->index), 1.0f);
    // The age counts ticks, and two have run since the note started.
    EXPECT_EQ(v->age, 2);
    t.noteOff(60);
    // The gate drops at once, but the voice stays active while its envelope releases. That is why
    // the pointer is still used here and the count reaches 0 only after rendering.
    EXPECT_EQ(v->gate, 0);
    EXPECT_EQ(t.os.layers[0].ampEnvelope.voices[v->index].stage, Tarq::CModSource_DAHDSR::kRelease);
    t.blocks(20); // the release ends, the render returns the voice
    EXPECT_EQ(t.voiceCount(), 0);
}

// Stealing does not free a voice immediately: it closes the gate and sets the target gain to 0,
// and the voice still counts as active while it fades. Two held notes at a limit of 2 plus a new
// one therefore make three active voices, one of them stolen.
TEST(NotePath, VoiceStealingAtTheLimit)
{
    struct Case
    {
        const char* name;
        int limit;
        std::vector<int> held;     // played in order, a tick apart
        std::vector<int> released; // then released
        bool stopAll;              // every voice already fading out
        int lowerLimitTo;          // 0: keep
        int stolenNote;            // -1: none stolen by the new note
        int activeAfter;
    };
    // In the last case four voices are held when the limit drops to 1. The new note steals only
    // the oldest, so five are active, not one.
    const Case cases[] = {
        {"all gated: the oldest", 2, {60, 62}, {}, false, 0, 60, 3},
        {"a released one before an older gated one", 2, {60, 62}, {62}, false, 0, 62, 3},
        {"all already stolen: nothing more, the new voice starts", 1, {60}, {}, true, 0, -1, 2},
        {"a lowered limit steals one voice only", 4, {60, 62, 64, 65}, {}, false, 1, 60, 5},
    };
    for (const auto& c : cases)
    {
        Engine t;
        t.os.preset.properties.voices = Tarq::u16(c.limit);
        for (int n : c.held)
        {
            t.noteOn(n);
            // The tick between notes gives the voices different ages, without which "the oldest"
            // would not be defined.
            t.ticks(1);
        }
        for (int n : c.released)
            t.noteOff(n);
        if (c.stopAll) t.os.stopLayerVoices(0);
        if (c.lowerLimitTo > 0) t.os.preset.properties.voices = Tarq::u16(c.lowerLimitTo);
        // Remembers which voices were fading before the new note, so that only those it steals are
        // counted. They are told apart by note number, which works because the notes held within a
        // case are distinct.
        std::vector<int> stolenBefore;
        for (auto* v : t.voices())
            if (v->stolen) stolenBefore.push_back(v->note);
        t.noteOn(70);
        int newlyStolen = 0, stolenNote = -1;
        for (auto* v : t.voices())
            if (v->stolen && std::find(stolenBefore.begin(), stolenBefore.end(), v->note) == stolenBefore.end())
            {
                ++newlyStolen;
                stolenNote = v->note;
                EXPECT_EQ(v->gate, 0) << c.name;
                EXPECT_EQ(v->targetGains[0], 0.0f) << c.name;
            }
        EXPECT_EQ(newlyStolen, c.stolenNote < 0 ? 0 : 1) << c.name;
        EXPECT_EQ(stolenNote, c.stolenNote) << c.name;
        EXPECT_EQ(t.voiceCount(), c.activeAfter) << c.name;
        EXPECT_NE(t.voiceOf(70), nullptr) << c.name;
    }
}

// Carries on where the table above stops: right after the theft both voices are active, and ten
// blocks later only the new one is left.
TEST(NotePath, StolenVoicesFadeAndEnd)
{
    Engine t;
    t.os.preset.properties.voices = 1;
    t.noteOn(60);
    t.blocks(2);
    t.noteOn(62);
    EXPECT_EQ(t.voiceCount(), 2);
    t.blocks(10);
    ASSERT_EQ(t.voiceCount(), 1);
    EXPECT_EQ(t.voices()[0]->note, 62);
}

// Plays 60 and then 67 with glide on, in each of the three modes. Poly mode starts a second voice
// at the old pitch, while the mono modes move the existing voice and differ in whether its modules
// are started again.
TEST(NotePath, GlideAndLegato)
{
    struct Case
    {
        const char* name;
        int mode;
        int voicesAfterSecond;
        bool retriggers;          // the held voice's envelopes start again
        float startPitchOfSecond; // for a new voice; -1 when none started
    };
    const Case cases[] = {
        {"poly glide: the new voice starts at the last pitch", 0, 2, false, 60.0f},
        {"mono retrigger: the voice glides and restarts", 1, 1, true, -1.0f},
        {"mono legato: the voice glides only", 2, 1, false, -1.0f},
    };
    for (const auto& c : cases)
    {
        Engine t;
        std::unique_ptr<Tarq::IDSPModule> distortion = std::make_unique<RecordingModule>();
        auto* recorder = static_cast<RecordingModule*>(distortion.get());
        // The swap hands the recorder to the engine and keeps the layer's own module in the local
        // pointer. The raw pointer stays valid because the engine now owns the recorder; the swap
        // at the end of the loop puts the original back.
        std::swap(t.os.layers[0].distortion, distortion);
        t.layer.portamento.enable = 1;
        t.layer.portamento.mode = Tarq::i8(c.mode);
        t.layer.portamento.speed = 4; // a beat
        t.noteOn(60);
        t.ticks(5);
        NoteVoice* first = t.voiceOf(60);
        ASSERT_NE(first, nullptr) << c.name;
        const int firstIndex = first->index;
        t.noteOn(67);
        EXPECT_EQ(t.voiceCount(), c.voicesAfterSecond) << c.name;
        // Counts starts for the first voice's index only. In poly mode the second note goes to
        // another voice, so the count stays 1 there too.
        EXPECT_EQ(recorder->count('n', firstIndex), c.retriggers ? 2 : 1) << c.name;
        // A start pitch of -1 marks the mono cases, in which no second voice exists and the first
        // one is followed instead.
        if (c.startPitchOfSecond >= 0.0f)
        {
            NoteVoice* second = t.voiceOf(67);
            ASSERT_NE(second, nullptr) << c.name;
            EXPECT_FLOAT_EQ(second->pitch, c.startPitchOfSecond) << c.name;
            EXPECT_FLOAT_EQ(second->targetPitch, 67.0f) << c.name;
            EXPECT_GT(second->glideRate, 0.0f) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ(first->targetPitch, 67.0f) << c.name;
            const float before = first->pitch;
            t.ticks(10);
            // At 7 semitones in 500 ticks the pitch moves 0.014 per tick, so ten ticks bring it to
            // about 60.14: on its way, but not past the target.
            EXPECT_GT(first->pitch, before) << c.name;
            EXPECT_LE(first->pitch, 67.0f) << c.name;
            // A beat at 120 BPM is 500 ticks: 7 semitones take that long.
            t.ticks(600);
            EXPECT_FLOAT_EQ(first->pitch, 67.0f) << c.name;
            // Key 60 was never released, so letting go of 67 sends the glide back to it with the
            // gate still open.
            t.noteOff(67); // back to the key still held
            EXPECT_FLOAT_EQ(first->targetPitch, 60.0f) << c.name;
            EXPECT_EQ(first->gate, 1) << c.name;
        }
        std::swap(t.os.layers[0].distortion, distortion);
    }
}

// Trigger modes decide which event starts a voice: 0 the key going down, 1 the key coming up, 2
// the pedal going down, 3 the pedal coming up. The expected numbers are running totals, so a
// repeated pedal message that changes nothing repeats the previous total.
TEST(NotePath, PedalAndReleaseTriggers)
{
    struct Case
    {
        const char* name;
        int trigger;
        std::vector<char> actions;    // 'D' pedal down, 'U' pedal up, 'n' note 64 on, 'f' note 64 off
        std::vector<int> startsAfter; // voices started after each action
    };
    const Case cases[] = {
        {"pedal down fires on its transition only", 2, {'D', 'D', 'U', 'D'}, {1, 1, 1, 2}},
        {"pedal up fires when the pedal comes up", 3, {'D', 'U', 'U', 'D', 'U'}, {0, 1, 1, 1, 2}},
        {"a key's release plays the note", 1, {'n', 'f'}, {0, 1}},
        {"note-on mode ignores the pedal", 0, {'D', 'U'}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        Engine t;
        t.layer.properties.trigMode = Tarq::i8(c.trigger);
        int started = 0;
        for (size_t i = 0; i < c.actions.size(); ++i)
        {
            const int before = t.voiceCount();
            switch (c.actions[i])
            {
            case 'D':
                t.os.sustainChanged(0, true);
                break;
            case 'U':
                t.os.sustainChanged(0, false);
                break;
            case 'n':
                t.noteOn(64, 77);
                break;
            case 'f':
                t.noteOff(64);
                break;
            }
            // The difference in active voices equals the voices started, because nothing is
            // rendered between actions and so no voice can end.
            started += t.voiceCount() - before;
            EXPECT_EQ(started, c.startsAfter[i]) << c.name << " after action " << i;
        }
        if (c.trigger == 1)
        {
            // In this mode the voice starts at note-off, which is given no velocity here, so the
            // 77 must have been kept from the note-on.
            NoteVoice* v = t.voiceOf(64);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->velocityByte, 77) << "the release voice takes the note-on velocity";
        }
        if (c.trigger == 2 || c.trigger == 3)
        {
            // A pedal has no key of its own; the voice it starts plays note 60.
            EXPECT_NE(t.voiceOf(60), nullptr) << c.name;
        }
    }
}

// The wheel runs from 0 to 1 and rests at 0.5. Each side scales to its own range: 0.25 is half way
// down, so a down range of -12 gives -6. The amount moves towards that target by a limited step
// per tick, which the speed sets.
TEST(NotePath, PitchBendRangeAndGlide)
{
    struct Case
    {
        const char* name;
        int up, down, speed, enable;
        float wheel;
        int ticks;
        float expected;
    };
    // Forty ticks are enough to arrive: at 0.1 per tick they cover 4 semitones for a target of 2,
    // and at 1 per tick they cover 40 for -12. The five-tick cases stop on the way, so they
    // measure the step itself, 5 times 0.1 and 5 times 1.
    const Case cases[] = {
        {"full up", 2, -12, 0, 1, 1.0f, 40, 2.0f},
        {"full down uses the down range", 2, -12, 127, 1, 0.0f, 40, -12.0f},
        {"half way down", 2, -12, 127, 1, 0.25f, 40, -6.0f},
        {"switched off", 2, -12, 0, 0, 1.0f, 40, 0.0f},
        {"0.1 semitone per tick at speed 0", 2, -12, 0, 1, 1.0f, 5, 0.5f},
        {"1 semitone per tick at speed 127", 24, -12, 127, 1, 1.0f, 5, 5.0f},
    };
    for (const auto& c : cases)
    {
        Engine t;
        t.os.preset.pitchBend.up = Tarq::i8(c.up);
        t.os.preset.pitchBend.down = Tarq::i8(c.down);
        t.os.preset.pitchBend.speed = Tarq::i8(c.speed);
        t.os.preset.pitchBend.enable = Tarq::u8(c.enable);
        t.os.pitchBend(0, c.wheel);
        t.ticks(c.ticks);
        EXPECT_NEAR(t.os.mainModulation.pitchBendAmount, c.expected, 1e-4f) << c.name;
    }
    // A fresh engine with its bend settings untouched. Only the return to 0 is checked, so the
    // result does not depend on the range.
    Engine t;
    t.os.pitchBend(0, 1.0f);
    t.ticks(100);
    t.os.pitchBend(0, 0.5f);
    t.ticks(100);
    EXPECT_NEAR(t.os.mainModulation.pitchBendAmount, 0.0f, 1e-5f) << "the wheel at rest glides back to 0";
}

TEST(NotePath, KeyAndVelocityZones)
{
    // Keys 60..72 with a fade-in of 2 and a fade-out of 3, velocities 64..127 with a fade-in of 4. A fade of
    // width w rises in w equal steps from just outside the range: 1/(w + 1), 2/(w + 1) ... A voice's gain is the
    // square of its key gain times its velocity gain.
    struct Case
    {
        const char* name;
        int note, velocity;
        float zoneGain;
    };
    // In the last case key 59 is the second of two fade steps, 2/3, and velocity 62 the third of
    // four, 3/5. The product is 0.4 and the voice's gain its square, 0.16.
    const Case cases[] = {
        {"below the key fade-in", 57, 100, 0.0f},
        {"first key of the fade-in", 58, 100, 1.0f / 3.0f},
        {"second key of the fade-in", 59, 100, 2.0f / 3.0f},
        {"at the low key", 60, 100, 1.0f},
        {"at the high key", 72, 100, 1.0f},
        {"first key of the fade-out", 73, 100, 3.0f / 4.0f},
        {"last key of the fade-out", 75, 100, 1.0f / 4.0f},
        {"past the fade-out", 76, 100, 0.0f},
        {"below the velocity fade-in", 66, 59, 0.0f},
        {"first velocity of the fade-in", 66, 60, 1.0f / 5.0f},
        {"last velocity of the fade-in", 66, 63, 4.0f / 5.0f},
        {"at the low velocity", 66, 64, 1.0f},
        {"in both fades", 59, 62, 2.0f / 3.0f * 3.0f / 5.0f},
    };
    for (const auto& c : cases)
    {
        Engine t;
        OSC_PRESET& osc = t.os.preset.osc[0];
        osc.rangesOn = 1;
        osc.keyFadeIn = 2;
        osc.keyLow = 60;
        osc.keyHigh = 72;
        osc.keyFadeOut = 3;
        osc.velocityFadeIn = 4;
        osc.velocityLow = 64;
        osc.velocityHigh = 127;
        osc.velocityFadeOut = 0;
        t.os.updateFromPreset();
        t.noteOn(c.note, c.velocity);
        // A zone gain of 0 starts no voice at all, rather than a silent one.
        ASSERT_EQ(t.voiceCount(), c.zoneGain > 0.0f ? 1 : 0) << c.name;
        if (t.voiceCount() == 1)
        {
            EXPECT_NEAR(t.voices()[0]->record->gains[0][0], c.zoneGain * c.zoneGain, 1e-6f) << c.name;
        }
        // The layer still counts the key as held.
        EXPECT_EQ(t.os.layerTracker(0).heldCount, 1) << c.name;
    }
}

// The first part shows that a note refused by probability is still tracked as held. The second
// part has a layer pick one of its oscillators per note in turn.
TEST(NotePath, ProbabilityAndOscillatorChoice)
{
    {
        Engine t;
        t.layer.properties.probability = 0;
        for (int n = 60; n < 70; ++n)
            t.noteOn(n);
        EXPECT_EQ(t.voiceCount(), 0) << "probability 0 never plays";
        EXPECT_EQ(t.os.layerTracker(0).heldCount, 10) << "but the layer keeps its held notes";
    }
    Engine t;
    // Three source oscillators played in turn: 0, 1, 2, 0 ... starting after the stored position.
    for (int k : {1, 2})
    {
        // Oscillators 1 and 2 become copies of oscillator 0 and join the layer. Their generators
        // are then rebuilt before the preset is taken over.
        t.os.preset.osc[k] = t.os.preset.osc[0];
        t.os.preset.oscNames[k] = t.os.preset.oscNames[0];
        t.layer.sourceOsc.oscillators[k] = 1;
    }
    t.layer.properties.oscMode = 2;
    for (int k : {1, 2})
        t.os.rebuildOscillatorGenerators(k);
    t.os.updateFromPreset();
    // The expected order below only makes sense with three oscillators in the rotation, so the
    // test stops here otherwise.
    ASSERT_EQ(t.os.layerSounding[0].count, 3);
    std::vector<int> chosen;
    for (int i = 0; i < 4; ++i)
    {
        t.noteOn(60 + i);
        const Tarq::u64 mask = t.voiceOf(60 + i)->record->oscillatorMask;
        // The number of trailing zero bits is the index of the lowest oscillator in the mask: a
        // mask of 4 gives 2. The builtin is undefined for 0, so this relies on the voice having an
        // oscillator.
        chosen.push_back(__builtin_ctzll(mask));
    }
    EXPECT_EQ(chosen, (std::vector<int>{1, 2, 0, 1}));
}

// Striking a held key again does not reuse its voice: the old one goes into release and a new one
// starts beside it, which makes two.
TEST(NotePath, ReStruckKeyReleasesItsVoiceFirst)
{
    Engine t;
    t.noteOn(60);
    // Fetched before the second strike, because afterwards two voices carry note 60 and a lookup
    // by note could not tell which is the old one.
    NoteVoice* first = t.voiceOf(60);
    t.noteOn(60);
    EXPECT_EQ(first->gate, 0);
    EXPECT_EQ(t.voiceCount(), 2);
}
