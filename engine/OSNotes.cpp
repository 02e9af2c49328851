// Note-on, voice start, note-off, pedal, pitch bend and controllers, and the pattern and sequencer note output.
#include "engine/Microtuning.h"
#include "engine/OS.h"
#include "engine/VoiceDestinations.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace Tarq;
namespace VD = VoiceDestinations;

namespace
{
// 60 x the glide length in beats; 0, 8 and 16 glide not at all.
constexpr f32 kGlideTable[24] = {1e-6f, 3.75f,  7.5f,   15.0f, 30.0f, 60.0f, 120.0f, 240.0f,
                                 1e-6f, 2.5f,   5.0f,   10.0f, 20.0f, 40.0f, 80.0f,  160.0f,
                                 1e-6f, 5.625f, 11.25f, 22.5f, 45.0f, 90.0f, 180.0f, 360.0f};

// Values ready for a voice: startVoice combines them into a pitch, so note 60 with cents -10
// becomes 59.9.
struct Tuned
{
    int note;
    int cents;
};

Tuned tuned(const Tolven& t, int note, int detune) noexcept
{
    // The tuned pair comes back packed in one integer: note in the low byte, cents in the next,
    // both signed. 0xF63C unpacks to note 60 and cents -10, because 0xF6 read as a signed byte is
    // -10.
    const i32 v = t.getTunedNote(note, detune);
    return {int(i8(v & 0xFF)), int(i8((v >> 8) & 0xFF))};
}

float unit(NoiseGenerator& r) noexcept
{
    return float(r.nextUnit());
}

// Coarse integer draw for scaling without floats. The start-phase code treats it as a 15-bit
// fraction: a draw of 16384 times a width of 40, shifted right by 15, gives 20.
int draw15(NoiseGenerator& r) noexcept
{
    return int(r.next() >> 17);
}

// Both ends of each range count as inside. Callers pass the note after scale mapping but before
// tuning.
bool inRanges(const TolvenChannel& t, int note, int velocity) noexcept
{
    return note >= t.lowestKey && note <= t.highestKey && velocity >= t.lowestVelocity && velocity <= t.highestVelocity;
}

// Dividing the result by the tempo gives seconds: speed 5 reads 60, which at tempo 120 is half a
// second. The clamp keeps a speed byte outside the table from reading past it.
float glideLength(const PORTAMENTO_PRESET& g) noexcept
{
    return kGlideTable[std::clamp(int(g.speed), 0, 23)];
}
} // namespace

// The sound-wide arpeggiator wins over the layer's own whenever it is enabled; null means the
// layer plays its keys directly.
const ARP_PRESET* OS::layerArp(int layer) const noexcept
{
    if (preset.arp.enable != 0) return &preset.arp;
    const ARP_PRESET& own = preset.layers[layer].arp;
    return own.enable != 0 ? &own : nullptr;
}

// Same precedence as layerArp, with one exception: arpeggiator mode 6 switches glide off entirely.
// legatoGlide and releaseLayerNote pick their glide record without that exception.
const PORTAMENTO_PRESET* OS::layerGlide(int layer) const noexcept
{
    const ARP_PRESET* arp = layerArp(layer);
    if (arp != nullptr && arp->mode == 6) return nullptr;
    if (preset.portamento.enable != 0) return &preset.portamento;
    const PORTAMENTO_PRESET& own = preset.layers[layer].portamento;
    return own.enable != 0 ? &own : nullptr;
}

// Puts every voice slot back to its idle state after the base class has cleared its pool.
void OS::initEventPool()
{
    Tolven::initEventPool();
    for (int i = 0; i < kNoteEventPoolSize; ++i)
    {
        // Assigning a blank NoteVoice also wipes its links, so index and record are set again
        // straight away. startVoice relies on slot i belonging to pool event i and to
        // voiceRecords[i].
        voiceStates[i] = NoteVoice{};
        voiceStates[i].index = i16(i);
        voiceStates[i].record = &voiceRecords[i];
    }
    generatorRenderCount = 0;
    // The editor's displays stop showing the voices now, not at the next tick.
    for (auto& bits : soundingVoices)
        bits.store(0, std::memory_order_release);
    shownVoiceCount.store(0, std::memory_order_relaxed);
    // The cleared pool ends every voice without the render seeing it: free their time-stretchers too.
    for (int i = 0; i < kNoteEventPoolSize; ++i)
        releaseTimestretchVoice(i);
}

// Draws one random number per call, so each call is a separate roll. With no modulation a draw of
// 0.5 becomes 49: a probability of 50 passes and 49 does not. Probability 0 fails on every draw,
// since the comparison is strict. Modulation adds up to 127 per unit.
bool OS::passesLayerProbability(int layer) noexcept
{
    const float m = destinations.getAll(VD::layerId(layer, VD::layerOwn("Prp")));
    const int threshold = int(m * 127.99f) + int(preset.layers[layer].properties.probability);
    return threshold > int(unit(random) * 99.9f);
}

// Scale mode 1 maps both kinds of notes, 2 only played keys and 3 only pattern notes. A layer
// marked exempt keeps the note unchanged in all of them.
static int mapNote(const OS& os, int layer, int note, bool patternNote) noexcept
{
    const SCALE_PRESET& s = os.instance.scale;
    const bool applies = patternNote ? (s.enable == 1 || s.enable == 3) : (s.enable == 1 || s.enable == 2);
    if (!applies || os.preset.layers[layer].properties.scaleExempt != 0) return note;
    return applyScaleToNote(note, s.param1, s.param2, reinterpret_cast<const std::int8_t*>(s.noteMap));
}

// The raw key is first recorded for the effect chains, then transposed and offered to each layer
// through that layer's own tracker. Per layer the key feeds the arpeggiator, starts a voice, or
// bends the sounding voices to the new pitch. noteOff has to undo the same steps with the same key
// values.
void OS::noteOn(i32, i32 note, i32 velocity, i32 detune, i32 offset)
{
    // A note started outside a block (driven on its own) still plays the latest oscillator and arpeggiator setup.
    takeOverPendingSetups();
    auto restartMainLfos = [this]
    {
        for (int i = 0; i < 4; ++i)
            if (preset.userLfos[i].trigger != 0) mainModulation.mainLfos[i].noteOn(0);
    };
    // The global tracker is keyed by the untransposed note, as noteOff looks it up. A repeated
    // note-on for a key still held is not counted twice, and the chains do not hear it again.
    if (!globalHeldNotes.heldNotes.contains(NoteKey{i8(note), 0}))
    {
        globalHeldNotes.noteDown(i8(note), 0, u8(velocity));
        shownHeldNoteCount.store(globalHeldNotes.heldCount, std::memory_order_relaxed);
        if (globalHeldNotes.heldCount == 1)
        {
            startFxChainsOnFirstNote();
            restartMainLfos();
        }
        for (auto& chain : fxChains)
            chain.noteOn(note, velocity);
    }
    // While a chain's glitch follows the keys, the lowest octave plays it and no voice.
    if (anyFxChainNoteControlled() && isNoteInFxTriggerRange(note))
    {
        // The layers' trackers never see this key, which is why noteOff repeats the same test
        // before it releases anything in the layers.
        retriggerWindow = -1.0f;
        return;
    }

    note = std::clamp(int(note), 0, 127);
    // The shift is remembered per raw key, so a release finds the right note even if the octave
    // setting changed while the key was down. Key 60 pressed with a shift of 12 plays 72, and its
    // release reads keyShift[60] again.
    keyShift[note] = loadShared(octaveTranspose);
    note = std::clamp(note + keyShift[note], 0, 127);
    // A negative value means closed. noteOff opens the window when the last key goes up in arpMode
    // 1; a key pressed while it is open continues the running patterns and gates instead of
    // restarting them.
    const bool windowClosed = retriggerWindow < 0.0f;
    int heldBefore = 0, heldNow = 0;
    for (int L = 0; L < kNumLayers; ++L)
    {
        LAY_PRESET& lay = preset.layers[L];
        const LAY_PROPERTIES& props = lay.properties;
        TolvenChannel& tracker = layerTracker(L);
        LayerPlayState& play = layerPlay[L];
        LayerDSP& dsp = layers[L];
        // Each layer may be exempt from the scale, so the mapped note, and with it the tracker
        // key, can differ between layers.
        const int mapped = std::clamp(mapNote(*this, L, note, false), 0, 127);
        const Tuned t = tuned(*this, mapped, detune);
        // Both values must be read before noteDown, which adds this very key and would make the
        // note look held already.
        const bool alreadyHeld = tracker.heldNotes.contains(NoteKey{i8(mapped), i8(detune)});
        const int before = tracker.heldCount;
        // Recorded even when the layer is not playable or the key is outside its ranges, so the
        // held counts cover every key that reached the layer.
        tracker.noteDown(i8(mapped), i8(detune), u8(velocity));
        heldNow += tracker.heldCount;

        if (loadShared(props.playable) != 0 && inRanges(tracker, mapped, velocity))
        {
            // A muted layer goes on tracking keys, modulators and pattern state; only the start of
            // voices and the gate restart are held back.
            const u8 feature = preset.featureMatrix[L].mute;
            if (before == 0)
            {
                const int group = props.fxGroup;
                if (feature == 0 && windowClosed && group >= 0 && group < kNumFxChains)
                    fxChains[group].restartTranceGate();
                if (windowClosed)
                {
                    // Notes the layer's sequencer still has sounding are ended before a new phrase
                    // begins, so they cannot hang over into it.
                    SequencePlayerEvents flushed;
                    NoteEventPlayer::flush(flushed, play.events);
                    playSequencerEvents(L, flushed, false);
                }
                // The shared voice has to start before any real voice: voices whose modulators do
                // not retrigger copy their state from it.
                triggerLayerModulators(IDSPModule::kGlobalVoice, dsp, lay);
                for (int which = 0; which < 2; ++which)
                {
                    // Each LFO has a pair of modules: the odd index runs once for the whole layer,
                    // the even index runs per voice and is started in triggerLayerModulators.
                    dsp.lfoRateEnvelope[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
                    dsp.lfoDepthEnvelope[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
                    dsp.lfo[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
                }
            }

            const ARP_PRESET* arp = layerArp(L);
            const PORTAMENTO_PRESET* glide = layerGlide(L);
            if (arp != nullptr && !alreadyHeld)
            {
                PatternPlayer& p = play.pattern;
                if (before == 0 && tracker.heldCount > 0)
                {
                    // Mode 5 may have several chord voices sounding, so the whole layer is
                    // released; the other modes have just the pattern's current note to end.
                    if (arp->mode == 5)
                        releaseLayerVoices(L);
                    else if (p.note >= 0)
                    {
                        const Tuned pt = tuned(*this, p.note, 0);
                        releaseLayerNoteVoices(L, pt.note, pt.cents);
                    }
                    // In arpMode 0 the pattern restarts with every new phrase. Otherwise it
                    // restarts only if the window had closed, so a quick change of hand position
                    // keeps the pattern in step.
                    if (instance.sound.arpMode == 0 || windowClosed) startPatternPlayer(L, velocity, offset);
                }
                else if (arp->mode == 5 && p.firstStep != 0 && p.note >= 0 && props.trigMode == 0)
                {
                    releaseLayerNoteVoices(L, t.note, t.cents);
                    if (feature == 0 && passesLayerProbability(L))
                    {
                        // With the setting on, each key brings its own velocity; with it off, the
                        // velocity that started the pattern applies.
                        const int v = instance.sound.settings7[0] != 0 ? velocity : p.velocity;
                        if (NoteVoice* voice =
                                startVoice(p.tracker != nullptr ? &tracker : nullptr, L, t.note, v, t.cents))
                        {
                            // Later keys are delayed further, less the time the chord has already
                            // been running. With strum 10, the second added key (c = 2), a
                            // halfBeatCount of 3 and a draw that adds nothing, the delay is 2 * 10
                            // - 3 + 1 = 18.
                            const int c = ++p.strumCount;
                            const int s = p.strum;
                            voice->record->startDelay = c * (s + ((draw15(random) * s) >> 17)) - p.halfBeatCount + 1;
                        }
                    }
                }
                if (instance.sound.settings7[0] != 0) p.velocity = i8(velocity);
                // The held keys have changed, so the playing order is rebuilt from them.
                p.generator.buildNoteOrder();
            }
            else if (glide == nullptr || glide->mode <= 0 || before == 0)
            {
                // Only trigger mode 0 sounds on key press; modes 1, 2 and 3 wait for the release,
                // pedal down and pedal up.
                if (props.trigMode == 0)
                {
                    // A voice already playing this pitch is released first, so repeating a key
                    // does not stack gated voices that a single release would have to end.
                    releaseLayerNoteVoices(L, t.note, t.cents);
                    if (feature == 0 && passesLayerProbability(L)) startVoice(&tracker, L, t.note, velocity, t.cents);
                }
            }
            else if (feature == 0 && props.trigMode == 0)
            {
                // In a glide mode above 0 with another key held, no voice is started: the gated
                // voices move to the new pitch. Mode 1 also restarts their envelopes.
                legatoGlide(L, t.note, t.cents, glide->mode == 1);
            }
        }
        heldBefore += before;
    }
    // Sums over all layers, so this runs once for the first key of a phrase and not once per
    // layer.
    if (heldBefore == 0 && heldNow != 0 && windowClosed)
    {
        if (preset.fxGroups[kMainFxGroup].chain.tranceGate.enable != 0) fxChains[kMainFxGroup].restartTranceGate();
        restartMainLfos();
    }
    // The window serves one key press only; whatever this note did, the next one finds it closed.
    retriggerWindow = -1.0f;
}

// Called by noteOn when the global held count reaches one. In other arpMode values than 0 the
// gates are left alone here, because noteOn restarts them only when the retrigger window has
// closed.
void OS::startFxChainsOnFirstNote() noexcept
{
    for (int g = 0; g < kNumFxChains; ++g)
    {
        FxChain& chain = fxChains[g];
        if (preset.fxGroups[g].chain.tranceGate.enable != 0 && instance.sound.arpMode == 0) chain.restartTranceGate();
        chain.onFirstNoteOn();
        for (auto& lfo : chain.lfos)
            lfo.noteOn(0);
    }
}

// With the global voice it restarts all envelopes and step sources and leaves the LFOs to the
// caller. With a real voice each module either starts fresh or takes over the global voice's
// present state, as its trigger byte says.
void OS::triggerLayerModulators(int v, LayerDSP& dsp, const LAY_PRESET& lay) noexcept
{
    if (v == IDSPModule::kGlobalVoice)
    {
        for (auto& m : dsp.multistageEnvelope)
            m.noteOn(v);
        for (auto& s : dsp.stepSource)
            s.noteOn(v);
        return;
    }
    // The editor writes the trigger bytes meanwhile.
    for (int k = 0; k < LayerDSP::kNumMultistage; ++k)
    {
        if (loadShared(lay.envelopes[k].trigger) == 1)
            dsp.multistageEnvelope[k].noteOn(v);
        else
            dsp.multistageEnvelope[k].copyVoice(IDSPModule::kGlobalVoice, v);
    }
    for (int k = 0; k < LayerDSP::kNumSteps; ++k)
    {
        if (loadShared(lay.stepLfos[k].trigger) == 1)
            dsp.stepSource[k].noteOn(v);
        else
            dsp.stepSource[k].copyVoice(IDSPModule::kGlobalVoice, v);
    }
    for (int which = 0; which < 2; ++which)
    {
        dsp.lfoRateEnvelope[2 * which].noteOn(v);
        dsp.lfoDepthEnvelope[2 * which].noteOn(v);
        dsp.lfo[2 * which].noteOn(v);
    }
}

// Returns null, with nothing allocated or stolen, when no oscillator would sound, and null as well
// when the pool is exhausted. The note and cents passed in must already be tuned, because they are
// stored as the identity that releaseLayerNoteVoices compares. A caller that wants a delayed start
// writes startDelay into the returned voice's record afterwards.
NoteVoice* OS::startVoice(TolvenChannel* tracker, int L, int note, int velocity, int cents) noexcept
{
    // Pedal and release triggers start voices outside a note-on: the slots' latest setups go first.
    takeOverOscillatorSetups();
    // Settings still waiting for this layer are applied now, so the voice does not begin with the
    // previous ones.
    if ((layerSettingsPending >> L & 1) != 0) tickLayerSettings(L);
    const LAY_PRESET& lay = preset.layers[L];
    LayerPlayState& play = layerPlay[L];
    const LayerSounding& sounding = layerSounding[L];
    const int n = loadShared(sounding.count);
    velocity = std::clamp(velocity, 0, 127);
    const int keyIndex = std::clamp(note, 0, 127);

    // 1. Which oscillators the trigger mode lets sound.
    u64 mask = 0;
    // Mode 0 allows every oscillator, 1 picks one at random and 2 steps through the list in turn.
    // Other values leave the mask empty, so the note ends at the check in step 2.
    switch (lay.properties.oscMode)
    {
    case 0:
        mask = ~u64(0);
        break;
    case 1:
        // The test for an empty list also guards the modulo against zero. With three entries a
        // draw of 20000 picks index 2. The pick is stored, so mode 2 would carry on from it.
        play.roundRobin = n > 0 ? draw15(random) % n : 0;
        if (n > 0) mask = u64(1) << loadShared(sounding.slots[play.roundRobin]);
        break;
    case 2:
        // With three entries the index runs 0, 1, 2 and back to 0; the modulo also pulls back an
        // index left over from a longer list.
        play.roundRobin = n > 0 ? (play.roundRobin + 1) % n : 0;
        if (n > 0) mask = u64(1) << loadShared(sounding.slots[play.roundRobin]);
        break;
    default:
        break;
    }

    const float layerTranspose = destinations.getAll(VD::layerId(L, VD::layerOwn("Tr")));
    // The sounding list holds the layer's sources that have content and stay out of the oscillator matrix.
    const u64 playable = loadShared(sounding.mask) & mask;
    auto mayPlay = [&](int k) noexcept { return (playable >> k & 1) != 0; };
    auto zoneIndex = [&](int k) noexcept
    {
        // Oscillator and layer modulation are truncated to whole semitones separately before they
        // are added: 0.1 gives int(12.7) = 12 each, so two of them give 24 and not 25.
        const int z = note + preset.osc[k].transpose +
                      int(127.0f * destinations.getAll(VD::globalOscillatorId(k, VD::oscillatorOwn("Tr")))) +
                      int(127.0f * layerTranspose);
        return std::clamp(z, 0, 127);
    };

    // 2. Nothing to do when no oscillator can sound.
    bool any = false;
    // Checked ahead of the voice limit, so that a silent note cannot steal a sounding voice. The
    // loop stops at the first oscillator that qualifies.
    for (int k = 0; k < kNumOscillators && !any; ++k)
    {
        const ORVEL_OSCILLATOR& o = oscillators[k];
        const bool sounds = o.synthesis != 0 ? o.hasSynthGenerator()
                                             : o.hasSampleGenerator() && o.zoneForKey(0, zoneIndex(k)) != nullptr;
        any = mayPlay(k) && o.velocityGain[velocity] * o.keyGain[keyIndex] > 0.0f && sounds;
    }
    if (!any) return nullptr;

    // 3. Voice limit: steal the oldest released voice, else the oldest.
    const int limit = preset.properties.voices != 0 ? int(preset.properties.voices) : kNoteEventPoolSize;
    const int active = activeVoiceCount();
    if (active >= limit && active > 0)
    {
        NoteVoice* victim = nullptr;
        // The first pass considers only voices whose key is up; the second runs only if the first
        // found none and accepts held ones too. Voices already marked as stolen are skipped in
        // both, so two quick notes take two different victims.
        for (int pass = 0; pass < 2 && victim == nullptr; ++pass)
            for (int i = 0; i < active; ++i)
            {
                NoteVoice& v = activeVoice(i);
                if (v.stolen != 0 || (pass == 0 && v.gate != 0)) continue;
                if (victim == nullptr || v.age > victim->age) victim = &v;
            }
        if (victim != nullptr)
        {
            // The victim is not freed here: it is marked and its gains are sent to zero, so it
            // fades out while the new voice takes another slot.
            victim->gate = 0;
            victim->stolen = 1;
            victim->targetGains[0] = victim->targetGains[1] = 0.0f;
        }
    }

    // 4.-5. A fresh voice.
    TolvenNoteEvent* event = allocNoteEvent();
    // A full pool drops the note; the victim chosen above stays marked all the same.
    if (event == nullptr) return nullptr;
    NoteVoice& v = voiceStates[event->poolIndex];
    const int vi = v.index;
    v.event = event;
    v.gate = 1;
    v.stolen = 0;
    v.age = 0;
    // Slots are reused, so the gains of the previous voice are cleared and the new one rises from
    // silence.
    v.currentGains[0] = v.currentGains[1] = 0.0f;
    v.targetGains[0] = v.targetGains[1] = 0.0f;
    v.tracker = tracker;
    v.note = i8(note);
    v.cents = i8(cents);
    v.velocityByte = i8(velocity);
    v.velocity = float(velocity) / 127.0f;
    v.pitch = float(note) + float(cents) * 0.01f;
    VoiceRecord& r = *v.record;
    r.layer = i8(L);
    // Cleared because the slot may hold an old delay; callers add theirs after this function
    // returns.
    r.startDelay = 0;
    // Kept for releaseVoice, which walks these bits to find the FM generators to release.
    r.oscillatorMask = mask;

    // 6.-9. Gains, random detunes, start phases and note-ons of every oscillator.
    const float randomPitch = destinations.getAll(VD::global("rndPch"));
    for (int k = 0; k < kNumOscillators; ++k)
    {
        // Zeroed before the first skip, so an oscillator that does not take part cannot keep gains
        // from the slot's last voice.
        r.gains[k][0] = r.gains[k][1] = 0.0f;
        if (!mayPlay(k)) continue;
        ORVEL_OSCILLATOR& o = oscillators[k];
        // Sample-based slots need a zone for the note in their first variation.
        const bool sampled = o.synthesis == 0 && o.hasSampleGenerator();
        const int zone = sampled ? sampleZoneIndex(k, L, vi, note) : 0;
        // The same condition as in step 2, now applied to each oscillator, since one playable
        // oscillator was enough to get here.
        if (sampled ? o.zoneForKey(0, zone) == nullptr : o.synthesis == 0 || !o.hasSynthGenerator()) continue;
        const OSC_PRESET& osc = preset.osc[k];
        const float vg = o.velocityGain[velocity];
        const float main = vg * o.keyGain[keyIndex];
        // The octave copy sounds twelve keys higher and reads the key gain there. Note 60 uses
        // entry 72, and the clamp keeps note 120 at entry 127.
        const float octave = vg * o.keyGain[std::clamp(note, -12, 115) + 12];
        // Gains are squared after velocity and key scaling: a combined 0.5 ends up as 0.25.
        r.gains[k][0] = main * main;
        r.gains[k][1] = octave * octave;
        const float detuneAmount = std::clamp(randomPitch + 0.01f * float(osc.randomDetune), 0.0f, 1.0f);
        // Maps the draw to both sides of zero: with an amount of 0.4 a draw of 0.75 gives +0.2.
        // Main and octave copy get separate draws, so they drift apart.
        r.randomDetune[k][0] = detuneAmount * (2.0f * unit(random) - 1.0f);
        r.randomDetune[k][1] = detuneAmount * (2.0f * unit(random) - 1.0f);
        // The octave copy counts only while it is switched on, though its gain is computed either
        // way.
        if (r.gains[k][0] > 0.0f || (osc.octaveUpOn != 0 && r.gains[k][1] > 0.0f))
        {
            startActivity(oscillatorActivityIndex(k), 200);
            startActivity(layerOscillatorActivityIndex(L, k), 200);
        }

        const int low = osc.phaseMin, high = osc.phaseMax;
        float start1 = 0.0f, start2 = 0.0f, range = 0.0f;
        // Phases are set in percent and become fractions of a cycle. Mode 0 is random, or the low
        // bound plus a range to spread over when unison is on; mode 1 follows velocity; mode 2 is
        // fixed at the low bound. Only mode 0 hands on a nonzero range.
        switch (osc.phaseMode)
        {
        case 0:
            range = float(high - low) * 0.01f;
            if (osc.unisonMode != 0)
                start1 = start2 = float(low) * 0.01f;
            else
            {
                // With bounds 20 and 60 a draw of 16384 adds 16384 * 40 >> 15 = 20, so the phase
                // is 0.40. The second draw gives the octave copy its own phase.
                start1 = float(low + ((draw15(random) * (high - low)) >> 15)) * 0.01f;
                start2 = float(low + ((draw15(random) * (high - low)) >> 15)) * 0.01f;
            }
            break;
        case 1:
            // Bounds 20 and 60 at velocity 64 give 20 + (40 * 64 >> 7) = 40, a phase of 0.40.
            // Velocity 127 adds 39, so the upper bound is just missed.
            start1 = start2 = float(low + (((high - low) * velocity) >> 7)) * 0.01f;
            break;
        case 2:
            start1 = start2 = float(low) * 0.01f;
            break;
        default:
            break;
        }
        if (o.vaMain != nullptr)
        {
            o.vaMain->setStartPhase(vi, start1, range);
            o.vaMain->noteOn(vi);
        }
        if (o.vaOctave != nullptr)
        {
            o.vaOctave->setStartPhase(vi, start2, range);
            o.vaOctave->noteOn(vi);
        }
        if (o.wavetableMain != nullptr)
        {
            // Here the phases follow the note-on, while the vaMain and vaOctave generators above
            // receive theirs before it; each order is to be kept when this is edited.
            o.wavetableMain->noteOn(vi);
            o.wavetableMain->setUnisonPhases(vi, start1, range);
        }
        if (o.wavetableOctave != nullptr)
        {
            o.wavetableOctave->noteOn(vi);
            o.wavetableOctave->setUnisonPhases(vi, start2, range);
        }
        if (o.fm != nullptr) o.fm->noteOn(vi);
        if (sampled) startSampleGenerators(o, k, v, zone, start1, start2, range);
    }

    // 13. The layer's filters, envelopes, distortion and modulators.
    LayerDSP& dsp = layers[L];
    // Everything the layer owns per voice is started under the same index vi that the oscillators
    // used, since releaseVoice later addresses the envelopes by it.
    dsp.currentFilter[0]->noteOn(vi);
    dsp.filterEnvelope[0].noteOn(vi);
    dsp.currentFilter[1]->noteOn(vi);
    dsp.filterEnvelope[1].noteOn(vi);
    dsp.distortion->noteOn(vi);
    dsp.ampEnvelope.noteOn(vi);
    triggerLayerModulators(vi, dsp, lay);

    // 14. Per-voice random values.
    auto c01 = [](float x) noexcept { return std::clamp(x, 0.0f, 1.0f); };
    // One draw per voice, kept in its record: the setting and its modulation give the depth, the
    // draw gives this voice's share of it.
    r.filterRandom[0] =
        c01(float(lay.filters[0].random) / 127.0f + destinations.getAll(VD::layerId(L, VD::layerOwn("FltRnd1")))) *
        unit(random);
    r.filterRandom[1] =
        c01(float(lay.filters[1].random) / 127.0f + destinations.getAll(VD::layerId(L, VD::layerOwn("FltRnd2")))) *
        unit(random);
    // Subtracting 0.5 centres the draw, so full depth pans a voice by at most half in either
    // direction.
    r.randomPan = c01(float(lay.amp.randomPan) / 127.0f + destinations.getAll(VD::layerId(L, VD::layerOwn("AmpRnd")))) *
                  (unit(random) - 0.5f);
    float spread = float(lay.amp.spread) / 127.0f + destinations.getAll(VD::layerId(L, VD::layerOwn("AmpSpr")));
    // The sound-wide spread is added to the layer's own only while the second bit of ampModFlags
    // is clear.
    if (preset.ampMod.enable != 0 && (instance.sound.ampModFlags & 2) == 0)
        spread += float(preset.ampMod.spread) / 127.0f + destinations.getAll(VD::global("spread"));
    const int b = play.alternation;
    // Successive voices fall on opposite sides: a spread of 0.6 gives -0.3 for alternation 0 and
    // +0.3 for 1. A negative spread swaps the sides.
    r.stereoSpread = std::clamp(spread, -1.0f, 1.0f) * (float(b) - 0.5f);
    // Key 64 is the centre. With tracking at 127, key 89 gives 127 * 25 / 6350 = 0.5.
    r.keyPan = float(lay.amp.panKeyTracking) * (1.0f / 6350.0f) * float(note - 64);
    r.spikeTime = FLT_MIN;
    r.spikeGain = 1.0f;
    r.voiceRandom = unit(random);
    r.alternation = float(b);
    // Flips between 0 and 1 for the layer's next voice, after this voice has stored its own value.
    play.alternation = b ^ 1;

    // 15. Glide from the layer's last pitch in polyphonic glide mode.
    v.targetPitch = v.pitch;
    v.glideRate = 0.0f;
    const PORTAMENTO_PRESET* glide = layerGlide(L);
    // Only glide mode 0 slides new voices; the higher modes move existing voices in legatoGlide.
    if (glide != nullptr && glide->mode == 0)
    {
        const float last = play.lastGlidePitch;
        v.pitch = last;
        // Pitch change per control tick. From 60 to 72 with a table value of 60, tempo 120 and a
        // control rate of 1000, the glide takes 60 * 1000 / 120 = 500 ticks, so the rate is 12 /
        // 500 = 0.024. It carries no sign; the direction follows from pitch and targetPitch.
        v.glideRate = std::fabs((v.targetPitch - last) / (glideLength(*glide) * controlRate / tempo));
        // The target is stored, not the pitch reached so far, so the next voice starts from this
        // note even if its glide is cut short.
        play.lastGlidePitch = v.targetPitch;
    }
    startActivity(layerActivityIndex(L), 200);
    return &v;
}

// Moves every gated voice of the layer to a new note without starting one. noteOn uses it for a
// key added to held ones, releaseLayerNote for the return to a key still down.
void OS::legatoGlide(int L, int note, int cents, bool retrigger) noexcept
{
    const PORTAMENTO_PRESET* glide = preset.portamento.enable != 0             ? &preset.portamento
                                     : preset.layers[L].portamento.enable != 0 ? &preset.layers[L].portamento
                                                                               : nullptr;
    // Without a glide record the shortest table entry is used, which makes the move practically
    // immediate.
    const float length = glide != nullptr ? glideLength(*glide) : kGlideTable[0];
    LayerDSP& dsp = layers[L];
    for (int i = 0; i < activeVoiceCount(); ++i)
    {
        NoteVoice& v = activeVoice(i);
        if (v.gate == 0 || v.record->layer != L) continue;
        // The voice takes on the identity of the new key, so the release of that key finds it; the
        // old key no longer matches.
        v.note = i8(note);
        v.cents = i8(cents);
        v.targetPitch = float(note) + float(cents) * 0.01f;
        // Measured from the present pitch, which may lie in the middle of an earlier glide, so the
        // voice does not jump.
        v.glideRate = std::fabs((v.targetPitch - v.pitch) / (length * controlRate / tempo));
        layerPlay[L].lastGlidePitch = v.targetPitch;
        // Unlike triggerLayerModulators, this restarts all envelopes and step sources whatever
        // their trigger bytes say.
        if (retrigger)
        {
            const int vi = v.index;
            dsp.filterEnvelope[0].noteOn(vi);
            dsp.filterEnvelope[1].noteOn(vi);
            dsp.distortion->noteOn(vi);
            dsp.ampEnvelope.noteOn(vi);
            for (auto& m : dsp.multistageEnvelope)
                m.noteOn(vi);
            for (auto& s : dsp.stepSource)
                s.noteOn(vi);
            for (int which = 0; which < 2; ++which)
            {
                dsp.lfoRateEnvelope[2 * which].noteOn(vi);
                dsp.lfoDepthEnvelope[2 * which].noteOn(vi);
                dsp.lfo[2 * which].noteOn(vi);
            }
        }
        // The rate is zero when the voice is already at the target pitch, and then there is no
        // movement to report.
        if (v.glideRate != 0.0f) startActivity(layerActivityIndex(L), 150);
    }
}

// Sends the voice into its release stages. It leaves the gate alone: callers clear it first, which
// also keeps a voice from being released twice.
void OS::releaseVoice(NoteVoice& v) noexcept
{
    LayerDSP& dsp = layers[v.record->layer];
    const int vi = v.index;
    dsp.filterEnvelope[0].noteOff(vi);
    dsp.filterEnvelope[1].noteOff(vi);
    dsp.ampEnvelope.noteOff(vi);
    // FM operators run their own release stages.
    for (u64 bits = v.record->oscillatorMask; bits != 0; bits &= bits - 1)
        if (FMGenerator* fm = oscillators[__builtin_ctzll(bits)].fm.get()) fm->noteOff(vi);
    for (auto& m : dsp.multistageEnvelope)
        m.noteOff(vi);
}

void OS::releaseLayerVoices(int L) noexcept
{
    for (int i = 0; i < activeVoiceCount(); ++i)
    {
        NoteVoice& v = activeVoice(i);
        if (v.gate != 0 && v.record->layer == L)
        {
            v.gate = 0;
            releaseVoice(v);
        }
    }
}

// Matches the tuned note and cents exactly as startVoice stored them, so callers must tune the key
// in the same way first. More than one voice can match, and all of them are released.
void OS::releaseLayerNoteVoices(int L, int note, int cents) noexcept
{
    for (int i = 0; i < activeVoiceCount(); ++i)
    {
        NoteVoice& v = activeVoice(i);
        if (v.gate != 0 && v.record->layer == L && v.note == i8(note) && v.cents == i8(cents))
        {
            v.gate = 0;
            releaseVoice(v);
        }
    }
}

// Ends voices by fading their gains like a stolen voice, without running release stages. Voices
// that are already released but still sounding are included.
void OS::stopLayerVoices(int L) noexcept
{
    for (int i = 0; i < activeVoiceCount(); ++i)
    {
        NoteVoice& v = activeVoice(i);
        if (v.stolen == 0 && v.record->layer == L)
        {
            v.gate = 0;
            v.stolen = 1;
            v.targetGains[0] = v.targetGains[1] = 0.0f;
        }
    }
}

// Mirrors noteOn: the layers are released under the transposed and mapped note, the global tracker
// and the chains under the raw key.
void OS::noteOff(i32, i32 note, i32 velocity, i32 detune, i32)
{
    // A note that plays a key-triggered glitch started no voice, so it releases none.
    if (!(anyFxChainNoteControlled() && isNoteInFxTriggerRange(note)))
    {
        const int key = std::clamp(int(note), 0, 127);
        // Uses the shift stored when the key went down, not the present octave setting.
        const int n = std::clamp(key + keyShift[key], 0, 127);
        for (int L = 0; L < kNumLayers; ++L)
            releaseLayerNote(L, std::clamp(mapNote(*this, L, n, false), 0, 127), detune, velocity);
    }

    if (globalHeldNotes.heldNotes.contains(NoteKey{i8(note), 0}))
    {
        for (auto& chain : fxChains)
            chain.noteOff(note);
        // The chains hear the release before the count is lowered, and the test for the last key
        // relies on the lowered count.
        globalHeldNotes.noteUp(i8(note), 0);
        shownHeldNoteCount.store(globalHeldNotes.heldCount, std::memory_order_relaxed);
        if (globalHeldNotes.heldCount == 0)
        {
            for (auto& chain : fxChains)
                chain.onAllNotesOff();
            // A key pressed before the window closes continues the pattern instead of restarting
            // it; see windowClosed in noteOn.
            if (instance.sound.arpMode == 1) retriggerWindow = 0.25f;
        }
    }
}

// Takes the key from the layer's tracker and then decides what follows: the pattern goes on or
// ends, the voices glide back to a held key, a release trigger sounds, or the voice is simply
// released.
void OS::releaseLayerNote(int L, int note, int detune, int velocity) noexcept
{
    TolvenChannel& T = layerTracker(L);
    const LAY_PRESET& lay = preset.layers[L];
    const NoteKey key{i8(note), i8(detune)};
    const u8* recorded = T.heldNotes.find(key);
    // Read before noteUp, which may drop the entry. The release trigger plays with the velocity of
    // the key press; an unrecorded key counts as 0.
    const int v = recorded != nullptr ? int(*recorded) : 0;
    T.noteUp(i8(note), i8(detune));
    const int left = T.heldCount;
    const Tuned t = tuned(*this, note, detune);
    LayerDSP& dsp = layers[L];
    // The shared envelopes enter their release only when the layer's last key is gone.
    if (left == 0)
        for (auto& m : dsp.multistageEnvelope)
            m.noteOff(IDSPModule::kGlobalVoice);

    // The range check takes the release velocity, while the triggered voice itself sounds with the
    // recorded one.
    const bool releaseTrigger =
        loadShared(lay.properties.playable) != 0 && lay.properties.trigMode == 1 && inRanges(T, note, velocity);
    if (const ARP_PRESET* arp = layerArp(L))
    {
        PatternPlayer& p = layerPlay[L].pattern;
        p.generator.buildNoteOrder();
        // Keys remaining in the order keep the pattern running, so nothing is released here.
        if (p.generator.orderCount > 0) return;
        releaseLayerVoices(L);
        if (arp->mode == 6) return;
        if (releaseTrigger && passesLayerProbability(L))
        {
            // The note is started and released at once, so it sounds through its release stages
            // only.
            playPatternNote(p, L, 0, preset.featureMatrix[L].mute != 0);
            releaseLayerVoices(L);
        }
        return;
    }

    const PORTAMENTO_PRESET* glide = preset.portamento.enable != 0 ? &preset.portamento
                                     : lay.portamento.enable != 0  ? &lay.portamento
                                                                   : nullptr;
    if (glide != nullptr && glide->mode > 0 && left != 0)
    {
        // The tracker's last key is read after noteUp, so it is one that is still counted. The
        // return never restarts envelopes, even in glide mode 1.
        const Tuned back = tuned(*this, T.last.note, T.last.id);
        legatoGlide(L, back.note, back.cents, false);
        return;
    }
    if (releaseTrigger && preset.featureMatrix[L].mute == 0 && passesLayerProbability(L))
    {
        releaseLayerNoteVoices(L, t.note, t.cents);
        startVoice(&T, L, t.note, v, t.cents);
        return;
    }
    releaseLayerNoteVoices(L, t.note, t.cents);
}

// Trigger mode 2 sounds when the pedal goes down, 3 when it comes up. Both play note 60 at full
// velocity, as a pedal carries no pitch.
void OS::sustainChanged(i32, bool down)
{
    // The pedal state is kept per layer, so the pedal triggers fire on its transitions only.
    const u8 state = down ? 1 : 0;
    for (int L = 0; L < kNumLayers; ++L)
    {
        LayerPlayState& play = layerPlay[L];
        // Repeated controller messages with the same state stop here, so a pedal that sends many
        // values triggers once.
        if (play.pedalDown == state) continue;
        play.pedalDown = state;
        layerTracker(L).sustainDown = state;
        const LAY_PROPERTIES& props = preset.layers[L].properties;
        if (loadShared(props.playable) == 0 || preset.featureMatrix[L].mute != 0 || props.trigMode != (down ? 2 : 3)) continue;
        if (passesLayerProbability(L))
        {
            // Ends the voice of the previous pedal trigger, so successive strokes do not pile up
            // gated voices.
            releaseLayerNoteVoices(L, 60, 0);
            startVoice(&layerTracker(L), L, 60, 127, 0);
        }
    }
}

void OS::pitchBend(i32 channel, f32 value)
{
    Tolven::pitchBend(channel, value);
    if (channel == 0) preset.pitchBendWheel = value;
}

// After the base class has handled the message, channel 0 alone drives learning, preset selection
// and the silence messages.
void OS::controlChange(i32 channel, i32 controller, f32 value)
{
    Tolven::controlChange(channel, controller, value);
    if (channel != 0) return;
    if (controllersEnabled())
    {
        if (u8* target = midiLearnTarget.load())
        {
            // Volume (7), expression (11) and the sustain pedal (64) keep their usual roles and
            // cannot be learnt, nor can controllers below 2 or the channel mode messages from 120
            // up.
            if (controller != 64 && controller != 11 && controller != 7 && controller >= 2 && controller <= 119)
            {
                // Dropped from its earlier target first, so one controller does not end up driving
                // two; the map is rebuilt once the new byte is in place.
                unassignController(controller);
                // The editor reads the learnt bytes while it saves the map: they go over as atomic stores.
                storeShared(*target, u8(controller));
                rebuildControllerMap(false);
                // A target the editor chose meanwhile stays pending.
                midiLearnTarget.compare_exchange_strong(target, nullptr);
                midiLearnDone.store(1, std::memory_order_release);
            }
        }
        const auto& learned = instance.midiLearn.controllers;
        const int codes[5] = {EventFIFO::kRandomPreset, EventFIFO::kPreviousPreset, EventFIFO::kNextPreset,
                              EventFIFO::kPreviousFolder, EventFIFO::kNextFolder};
        for (int i = 0; i < 5; ++i)
            if (loadShared(learned[i]) == controller)
            {
                // The request is queued because this runs on the audio thread. The first matching
                // slot ends the search, even when the preference is off.
                if (presetSelectPref != nullptr && loadShared(*presetSelectPref)) eventFifo.pushFromAudioThread(codes[i]);
                break;
            }
    }
    // In MIDI 120 is all sound off, and 123 to 127 are all notes off and the mode changes that
    // imply it.
    if (controller == 120 || (controller >= 123 && controller <= 127))
    {
        // The keys go with the voices, as if each were released: a key held before would otherwise never
        // count as pressed again, and the chains would never hear their first note after the silence.
        if (globalHeldNotes.heldCount > 0)
        {
            // The count may exceed what the list can store, so the loop stops at its capacity. The
            // list is read before the reset below empties it.
            for (int i = 0; i < std::min(globalHeldNotes.heldCount, TolvenChannel::kMaxHeld); ++i)
                for (auto& chain : fxChains)
                    chain.noteOff(globalHeldNotes.heldList[i].note);
            for (auto& chain : fxChains)
                chain.onAllNotesOff();
        }
        globalHeldNotes.reset();
        shownHeldNoteCount.store(0, std::memory_order_relaxed);
        for (int L = 0; L < kNumLayers; ++L)
        {
            PatternPlayer& p = layerPlay[L].pattern;
            p.generator.reset();
            SequencePlayerEvents flushed;
            NoteEventPlayer::flush(flushed, layerPlay[L].events);
            playSequencerEvents(L, flushed, false);
            // Cleared last, because release-triggered notes in playSequencerEvents still scale
            // their velocity by this player's.
            p.clear();
        }
        mainModulation.pitchBendAmount = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Pattern and sequencer note output

void OS::startPatternPlayer(int L, int velocity, int offset) noexcept
{
    PatternPlayer& p = layerPlay[L].pattern;
    const float m = destinations.getAll(VD::tail("arpSpd"));
    // Positive modulation speeds the pattern up by its square, negative slows it linearly to an
    // eighth at most: 0.5 gives a factor of 3, -0.5 gives 0.5 and -1 gives 0.125.
    const double f = m >= 0.0f ? 1.0 + 8.0 * double(m) * double(m) : std::max(1.0 - std::fabs(double(m)), 0.125);
    const double K = controlRate, R = internalRate, T = tempo;
    const double stepLength = p.stepLength > 0.0 ? p.stepLength : PatternPlayer::stepTableValue(2);
    // The offset in samples becomes a share of one control tick, at most 1, and that share of a
    // tick's advance is taken off. Offset 0 gives 1.0; half a tick at an advance of 0.01 per tick
    // gives 0.995.
    p.stepPhase = 1.0 - std::min(K * double(offset) / R, 1.0) * f * T / (stepLength * K);
    p.gatePhase = 0.0;
    // Marks that no step has played yet; playPatternNote and releasePatternNote skip a negative
    // note.
    p.note = -1;
    p.velocity = i8(velocity);
    p.restart = p.running = p.firstStep = 1;
    p.tracker = &layerTracker(L);
    p.halfBeatCount = p.strumCount = p.halfBeatToggle = p.swingCount = 0;
    p.halfBeatPhase = 0.0;
    p.generator.restart();
}

// Plays one step, either the single current note or all notes in the order as a strummed chord.
// The notes are mapped and tuned here, so p.note and the order hold unmapped keys.
void OS::playPatternNote(PatternPlayer& p, int L, int startDelay, bool silent) noexcept
{
    TolvenChannel* tracker = const_cast<TolvenChannel*>(p.tracker);
    const int stepVelocity = p.generator.velocity;
    // Scales the step's velocity by the player's: step 127 keeps it whole, and step 63 with a
    // velocity of 100 gives 64 * 100 >> 7 = 50.
    const int velocity = ((stepVelocity + 1) * int(p.velocity)) >> 7;
    if (p.chordMode == 0)
    {
        if (silent || p.note < 0) return;
        const Tuned t = tuned(*this, std::clamp(mapNote(*this, L, p.note, true), 0, 127), 0);
        if (NoteVoice* v = startVoice(tracker, L, t.note, velocity, t.cents)) v->record->startDelay = startDelay + 1;
        return;
    }
    const int c = p.generator.orderCount;
    if (c < 1) return;
    if (silent)
    {
        // A silent chord still takes one random draw per note, so the shared generator moves on.
        for (int i = 0; i < c; ++i)
            random.next();
        return;
    }
    int o = 0;
    for (int i = 0; i < c; ++i)
    {
        // Every other half beat strums the other way: with three notes the order is 2, 1, 0
        // instead of 0, 1, 2.
        const NoteKey held = p.generator.order[p.halfBeatToggle != 0 ? c - 1 - i : i];
        const int n = std::clamp(p.generator.octave + int(held.note), 0, 127);
        const Tuned t = tuned(*this, std::clamp(mapNote(*this, L, n, true), 0, 127), held.id);
        if (NoteVoice* v = startVoice(tracker, L, t.note, velocity, t.cents))
            v->record->startDelay = startDelay + 1 + o;
        // Delays add up from note to note. The step is counted even when a voice failed to start,
        // so the remaining notes keep their places in the strum.
        o += p.strum + ((draw15(random) * p.strum) >> 17);
    }
}

// Repeats the mapping and tuning of playPatternNote to arrive at the pair stored in the voice. A
// chord has no single note to look for, so the whole layer is released.
void OS::releasePatternNote(PatternPlayer& p, int L, bool silent) noexcept
{
    if (silent) return;
    if (p.chordMode != 0)
    {
        releaseLayerVoices(L);
        return;
    }
    if (p.note < 0) return;
    const Tuned t = tuned(*this, std::clamp(mapNote(*this, L, p.note, true), 0, 127), 0);
    releaseLayerNoteVoices(L, t.note, t.cents);
}

// Ends are handled before starts, so a key that stops and starts again in one list is not cut off
// by its own release. With releaseOnly set, no voice is started.
void OS::playSequencerEvents(int L, const SequencePlayerEvents& list, bool releaseOnly) noexcept
{
    const LAY_PROPERTIES& props = preset.layers[L].properties;
    PatternPlayer& p = layerPlay[L].pattern;
    TolvenChannel* tracker = &layerTracker(L);
    auto ticks = [this](const SequencePlayerNote& e) noexcept
    { return int(float(e.swingDelay) * controlRate * 0.001f); };
    auto velocityOf = [&p](const SequencePlayerNote& e) noexcept
    { return ((int(e.velocity) + 1) * int(p.velocity)) >> 7; };
    for (int i = 0; i < list.offCount; ++i)
    {
        const SequencePlayerNote& e = list.off[i];
        const Tuned t = tuned(*this, e.key, 0);
        releaseLayerNoteVoices(L, t.note, t.cents);
        // In trigger mode 1 the end of a sequencer note is what sounds, released at once so that
        // only its release stages are heard.
        if (!releaseOnly && props.trigMode == 1 && passesLayerProbability(L))
        {
            if (NoteVoice* v = startVoice(tracker, L, t.note, velocityOf(e), t.cents)) v->record->startDelay = ticks(e);
            releaseLayerNoteVoices(L, t.note, t.cents);
        }
    }
    if (!releaseOnly && props.trigMode == 0)
        for (int i = 0; i < list.onCount; ++i)
        {
            const SequencePlayerNote& e = list.on[i];
            const Tuned t = tuned(*this, e.key, 0);
            if (passesLayerProbability(L))
                if (NoteVoice* v = startVoice(tracker, L, t.note, velocityOf(e), t.cents))
                    v->record->startDelay = ticks(e);
        }
    if (list.onCount > 0 && p.generator.mode == ArpNoteOrder::kSeq)
    {
        // startPatternPlayer sets restart, so the first step with notes restarts the LFOs and
        // leaves firstStep set; the next one clears firstStep.
        if (p.restart == 0)
        {
            p.firstStep = 0;
            return;
        }
        p.restart = 0;
        restartArpLfos(L);
    }
}

// Only LFOs with trigger 2 follow the pattern, and only their layer-wide modules restart; the
// per-voice ones run on.
void OS::restartArpLfos(int L) noexcept
{
    LayerDSP& dsp = layers[L];
    for (int which = 0; which < 2; ++which)
        if (preset.layers[L].lfos[which].trigger == 2)
        {
            dsp.lfoRateEnvelope[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
            dsp.lfoDepthEnvelope[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
            dsp.lfo[2 * which + 1].noteOn(IDSPModule::kGlobalVoice);
        }
}
