// Sample-based oscillator slots in voices: the variation and zones a voice starts on, the settings of the sample
// player, time-stretching, cloud, retro and grain generators each tick, and their render.
#include "engine/OS.h"
#include "engine/SlotModulation.h"
#include "engine/VoiceDestinations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Tarq;
namespace VD = VoiceDestinations;

namespace
{
// Shifting a 32-bit draw right by 17 leaves 0 to 32767, so the int is never negative and otherThan
// can take it modulo n.
int draw15(NoiseGenerator& r) noexcept
{
    return int(r.next() >> 17);
}

// A random value in 0..n-1 other than `last` (a draw equal to it takes the next one).
int otherThan(NoiseGenerator& r, int n, int last) noexcept
{
    const int x = draw15(r) % n;
    return x == last ? (x + 1) % n : x;
}

// Variations picked by velocity: velocity 0 in the falling mode would otherwise ask for variation n.
int byVelocity(int n, float share) noexcept
{
    return std::clamp(int(float(n) * share), 0, n - 1);
}
} // namespace

// Each modulation part is cut to whole keys before it is added, so parts worth 0.6 keys each move
// the zone by nothing. updateSampleOscillator cuts its transpose steps part by part too. The clamp
// holds the result to the keys 0 to 127.
int OS::sampleZoneIndex(int k, int L, int vi, int note) noexcept
{
    constexpr int tr = VD::oscillatorOwn("Tr");
    const int layerTr = VD::layerId(L, VD::layerOwn("Tr"));
    const int z = note + preset.osc[k].transpose + int(127.0f * destinations.getAll(VD::globalOscillatorId(k, tr))) +
                  int(127.0f * destinations.getVoice(VD::layerOscillatorId(L, k, tr), vi)) +
                  int(127.0f * (destinations.getVoice(layerTr, vi) + destinations.getAll(layerTr)));
    return std::clamp(z, 0, 127);
}

// Starts one voice on the generators the slot has: it picks a variation, then the zones in that
// variation, then moves them by the zone shift. currentVariation, holdTimer and sampleShift belong
// to the slot and not to the voice, so what one note leaves there affects the next, whichever
// voice plays it.
void OS::startSampleGenerators(ORVEL_OSCILLATOR& o, int k, NoteVoice& v, int z, float start1, float start2,
                               float range) noexcept
{
    const OSC_PRESET& osc = preset.osc[k];
    const int vi = v.index;
    const int L = v.record->layer;

    // Variation: the slot's stored position p persists across notes.
    const int n = std::max(0, std::min(o.variationCount, int(o.zoneCounts.size())));
    // Taking the smaller of the two counts above keeps r inside zoneCounts. With fewer than two
    // variations r stays 0 and the stored position is left alone.
    int r = 0;
    if (n >= 2)
    {
        const int p = std::abs(o.currentVariation) % n;
        const float velocity = float(v.velocityByte) / 128.0f;
        switch (osc.variation)
        {
        // A note that finds the timer at 0 draws at random, and notes that come while it still
        // runs step on in order. Each note sets it back to 250, so the order holds as long as
        // notes keep coming in time.
        case 0:
            r = o.holdTimer == 0 ? otherThan(random, n, p) : (p + 1) % n;
            o.holdTimer = 250;
            oscillatorTimersLive |= u64(1) << k;
            break;
        // This mode plays the stored position and stores the following one, so after
        // resetVariationCounters the first note gets variation 0. The other modes store what they
        // picked.
        case 1:
            r = p;
            break;
        // The pattern step of the layer picks the variation; when layerArp gives null, r stays 0.
        case 3:
            if (layerArp(L) != nullptr) r = std::abs(layerPlay[L].pattern.generator.step) % n;
            break;
        case 4:
            r = byVelocity(n, velocity);
            break;
        case 5:
            r = otherThan(random, n, p);
            break;
        // Walks backwards and wraps: with n = 4 a stored 0 gives 3, then 2, 1 and 0.
        case 6:
            r = (p == 0 ? n : p) - 1;
            break;
        case 7:
            r = byVelocity(n, 1.0f - velocity);
            break;
        default:
            break;
        }
        o.currentVariation = osc.variation == 1 ? (p + 1) % n : r;
        // Moves on past variations without zones, at most n steps, so the loop ends even when all
        // are empty. The position was stored before this, so the skip does not alter the sequence.
        for (int tries = 0; tries < n && o.zoneCountOf(r) == 0; ++tries)
            r = (r + 1) % n;
    }

    // Zones of the note and of the octave instance, then the zone shift.
    const SampleZone* main = o.zoneForKey(r, o.timestretch != nullptr ? std::clamp(int(v.note), 0, 127) : z);
    const SampleZone* octave = o.zoneForKey(r, std::min(z, 115) + 12);
    int shift = 0;
    if (main != nullptr)
    {
        // A value of 2 or -2 gives width 5, for shifts from -2 to 2.
        const int a = osc.variationShiftValue, width = 2 * std::abs(a) + 1;
        if (a != 0 && osc.variationShiftMode == 0)
            shift = a;
        else if (a != 0 && osc.variationShiftMode == 1)
        {
            // sampleShift holds 0..width-1 here and is centred only for use; otherThan keeps two
            // notes in a row from drawing the same shift.
            o.sampleShift = otherThan(random, width, o.sampleShift);
            shift = o.sampleShift - std::abs(a);
        }
        else if (a != 0 && osc.variationShiftMode == 2)
        {
            // Steps through the shifts in order: with a value of 2, successive notes get -2, -1,
            // 0, 1, 2 and then -2 again. The modulo takes in a counter left by a wider setting.
            const int counter = std::abs(o.sampleShift) % width;
            shift = counter - std::abs(a);
            o.sampleShift = (counter + 1) % width;
        }
        constexpr int sft = VD::oscillatorOwn("Sft");
        // Modulation shifts zones even when the preset's own shift is 0; both sums are added
        // before the cut to whole zones.
        shift += int(127.0f * (destinations.getAll(VD::globalOscillatorId(k, sft)) +
                               destinations.getVoice(VD::layerOscillatorId(L, k, sft), vi)));
    }
    // Moves within the variation's zone list and stops at its ends: index 3 of 5 zones with a
    // shift of 4 becomes index 4. A zone that zoneIndexOf does not find stays as it is.
    auto shifted = [&](const SampleZone* zone, int variation) noexcept
    {
        const int at = o.zoneIndexOf(variation, zone);
        if (shift == 0 || at < 0) return zone;
        return o.zoneAt(variation, std::clamp(at + shift, 0, o.zoneCountOf(variation) - 1));
    };
    main = shifted(main, r);
    octave = shifted(octave, r);

    auto begin = [vi, range](auto* g, const SampleZone* zone, float start) noexcept
    {
        if (g == nullptr) return;
        g->noteOn(vi);
        g->startVoice(zone, vi, start, range);
    };
    begin(o.sampleMain.get(), main, start1);
    begin(o.sampleOctave.get(), octave, start2);
    begin(o.timestretch.get(), main, start1);
    begin(o.cloud.get(), main, start1);
    const SampleZone* retro = main;
    // In single mode the key does not choose the zone: it is the middle one of variation 0, moved
    // by the shift. Without a shift, five zones give index 2 and four give index 1; no zones give
    // a null zone.
    if (preset.retro[k].single != 0 && main != nullptr)
    {
        const int count = o.zoneCountOf(0);
        retro = count > 0 ? o.zoneAt(0, std::clamp((count - 1) / 2 + shift, 0, count - 1)) : nullptr;
    }
    begin(o.retroMain.get(), retro, start1);
    begin(o.retroSecond.get(), retro, start1);
    begin(o.grain.get(), main, start1);
}

// Runs for a voice each tick and hands its pitch, gains and modulation sums to the generators the
// slot has. setParameters carries preset values for all voices and is called just under push; the
// voice calls carry what differs per voice and run every time.
void OS::updateSampleOscillator(NoteVoice& v, int o, float vibrato) noexcept
{
    ORVEL_OSCILLATOR& slot = oscillators[o];
    if (!slot.hasSampleGenerator()) return;
    const VoiceRecord& r = *v.record;
    const int L = r.layer;
    const int vi = v.index;
    const OSC_PRESET& osc = preset.osc[o];
    const bool layerModulated = destinations.anyInRegion(ModDestinationMap::layerRegion(L));
    const bool oscillatorModulated = destinations.anyInRegion(1);

    const SlotModulation mod{destinations, L, o, vi, layerModulated, oscillatorModulated};
    // Without any modulation every sum is 0 + 0 (+ 0): no look-up is needed.
    const bool modulated = oscillatorModulated || layerModulated;
    auto M2 = [&](int j) noexcept { return modulated ? mod.two(j) : 0.0f; };
    auto M4 = [&](int j, int own) noexcept { return modulated ? mod.four(j, own) : 0.0f; };

    const int gainByte = preset.layers[L].properties.gain;
    // The gain byte acts through the square of (1 + h): 127 gives h = 3 and a factor of 16, 0
    // gives 1, and -127 gives 0.
    const float h = gainByte > 0 ? float(gainByte) * 3.0f / 127.0f : float(gainByte) / 127.0f;
    const float a = (activeOscillatorMask >> o & 1) != 0 ? 1.0f : 0.0f;
    const float kt = float(osc.keyTracking) * 0.01f;
    const float detune = M4(VD::oscillatorOwn("Dtn"), VD::layerOwn("Dtn")) + 48.0f * mod.layerSum(VD::layerOwn("Ptch"));
    const int steps = int(127.0f * mod.all(VD::oscillatorOwn("Tr"))) + int(127.0f * mod.layerSum(VD::layerOwn("Tr"))) +
                      int(127.0f * mod.own(VD::oscillatorOwn("Tr")));
    const float played = v.pitch + vibrato + mainModulation.pitchBendAmount;
    const float offset = 60.0f + float(osc.transpose) + detune + float(steps) + float(osc.detune) * 0.01f;
    // Key tracking scales the distance from key 60: a played 72 at 50 percent gives 66 when
    // nothing else is added.
    const float p = std::clamp((played - 60.0f) * kt + offset + r.randomDetune[o][0], 0.0f, 127.0f);
    const bool octaveOn = osc.octaveUpOn != 0;
    // Taking 48 instead of 60 lifts the pitch by 12 times the tracking, a full octave at 100
    // percent. With the octave off q is the plain tracked note, and retroSecond is the one
    // generator that still gets it.
    const float q = octaveOn ? std::clamp((played - 48.0f) * kt + offset + r.randomDetune[o][1], 0.0f, 127.0f)
                             : (played - 60.0f) * kt + 60.0f;
    const float gMain = a * (1.0f + h) * (1.0f + h) * r.gains[o][0];
    const float gOct = a * (1.0f + h) * (1.0f + h) * r.gains[o][1];
    // A sample tempo of 0 would give an endless speed: the pitch card then follows the note.
    const bool tempoCard = osc.pitchOn != 0 && osc.bpm > 0;
    const double cardRatio = tempoCard ? double(tempo) / double(osc.bpm) : 1.0;

    // Shared settings: drive, asymmetry, fold, AM depth and AM tune follow volume and pan in every kind but the
    // sample player, which keeps its own order. They are the same for every voice: worked out on the slot's
    // first voice of the tick only.
    const bool push = slot.settingsStamp != tickStamp;
    slot.settingsStamp = tickStamp;
    // These stay 0 for later voices of the tick, so their values count just under push.
    float vol = 0.0f, volOct = 0.0f, pan0 = 0.0f;
    float shared[5] = {};
    if (push)
    {
        vol = a * float(osc.volume) / 127.0f;
        volOct = a * float(osc.octaveUpVolume) / 127.0f;
        pan0 = std::clamp(float(osc.pan) / 128.0f + 0.5f, 0.0f, 1.0f);
        shared[0] = float(osc.drive) / 127.0f;
        shared[1] = float(osc.asymmetry) / 127.0f;
        shared[2] = float(osc.fold) / 127.0f;
        shared[3] = float(osc.amDepth) / 127.0f;
        shared[4] = float(osc.amRate) / 2400.0f;
    }
    const float voicePost[5] = {
        M4(VD::oscillatorOwn("Drv"), VD::layerOwn("Drv")), M4(VD::oscillatorOwn("Asymdrv"), VD::layerOwn("Asymdrv")),
        M4(VD::oscillatorOwn("Fold"), VD::layerOwn("Fold")), M4(VD::oscillatorOwn("AmDpt"), VD::layerOwn("AmDpt")),
        M4(VD::oscillatorOwn("AmTun"), VD::layerOwn("AmTun"))};
    const float mVol = M2(VD::oscillatorOwn("Vol")), mPan = M2(VD::oscillatorOwn("Pan"));

    // Volume, pan and the five post settings at 0..6, the per-voice sums at 0..2 and 4..8, each run in one call.
    auto common = [&](auto& g, float volume, float gain, float volumeSum) noexcept
    {
        if (push)
        {
            const float slotValues[7] = {volume, pan0, shared[0], shared[1], shared[2], shared[3], shared[4]};
            g.setParameters(0, 7, slotValues);
        }
        const float sums[3] = {gain, volumeSum, mPan};
        g.setVoiceParameters(vi, 0, 3, sums);
        g.setVoiceParameters(vi, 4, 5, voicePost);
    };

    auto player =
        [&](CGenerator_SamplePlayer* g, float pitch, bool withSettings, float volume, float gain, float volumeSum) noexcept
    {
        if (g == nullptr) return;
        // With the tempo card on, the note's pitch is not passed: a tempo of 120 against a sample
        // bpm of 100 gives a ratio of 1.2.
        if (tempoCard)
            g->setPlaybackRatio(vi, cardRatio);
        else
            g->setNote(vi, pitch);
        if (!withSettings) return;
        if (push)
        {
            // Volume and pan at 0 and 1; unison detune and width, then the five post settings, at 5..11.
            const float mix[2] = {volume, pan0};
            const float rest[7] = {float(osc.unisonDetune) / 127.0f,
                                   float(osc.unisonWidth) / 127.0f,
                                   shared[0],
                                   shared[1],
                                   shared[2],
                                   shared[3],
                                   shared[4]};
            g->setParameters(0, 2, mix);
            g->setParameters(5, 7, rest);
        }
        const float sums[10] = {gain,
                                volumeSum,
                                mPan,
                                M2(VD::oscillatorOwn("UniDet")),
                                M2(VD::oscillatorOwn("UniWdt")),
                                voicePost[0],
                                voicePost[1],
                                voicePost[2],
                                voicePost[3],
                                voicePost[4]};
        g->setVoiceSums(vi, sums);
    };
    player(slot.sampleMain.get(), p, true, vol, gMain, mVol);
    // The octave instance sounds only while it is on: its speed is set again when it comes on.
    player(octaveOn ? slot.sampleOctave.get() : nullptr, q, octaveOn, volOct, gOct,
           slot.sampleOctave != nullptr && octaveOn ? M2(VD::oscillatorOwn("Up")) : 0.0f);

    if (TimestretchingGenerator* g = slot.timestretch.get())
    {
        g->octaveFold = osc.oneOctave != 0;
        // This ratio is the inverse of cardRatio: bpm 100 at tempo 120 gives about 0.83.
        g->setPlaybackRatio(vi, double(osc.bpm) / double(tempo));
        g->setNote(vi, p);
        if (push)
        {
            const float values[] = {
                vol,       pan0,      shared[0], float(osc.timestretchFactor), float(osc.timestretchOrder), shared[1],
                shared[2], shared[3], shared[4]};
            g->setParameters(0, 9, values);
        }
        // Entry 3 only holds a place: the two calls below send 0..2 and 4..9, so an entry's index
        // is also the number of its voice input.
        const float sums[] = {gMain,        mVol,
                              mPan,         0.0f,
                              voicePost[0], 36.0f * M4(VD::oscillatorOwn("TsFact"), VD::layerOwn("TsFact")),
                              voicePost[1], voicePost[2],
                              voicePost[3], voicePost[4]};
        g->setVoiceParameters(vi, 0, 3, sums);
        g->setVoiceParameters(vi, 4, 6, sums + 4);
    }

    // The cloud and grain preset records are passed generically; a record needs autoSpeed and
    // sync. The common settings end at 6 and speed goes to 16 and 17, which leaves 7..15 to the
    // cloud's own values.
    auto cloudLike = [&](CloudGenerator* g, const auto& record) noexcept
    {
        if (g == nullptr) return;
        g->setNote(vi, p);
        common(*g, vol, gMain, mVol);
        if (push)
        {
            const float speed[2] = {float(record.autoSpeed) * 0.001f, float(record.sync)};
            g->setParameters(16, 2, speed);
        }
    };
    if (CloudGenerator* g = slot.cloud.get())
    {
        const CLOUD_PRESET& c = preset.cloud[o];
        cloudLike(g, c);
        if (push)
        {
            const i8 bytes[] = {c.grainLength,      c.grainShape,      c.pitchVariation,    c.octaveVariationChance,
                                c.balanceVariation, c.volumeVariation, c.positionVariation, c.reverseChance};
            float cloudValues[9] = {float(c.density)};
            for (int i = 0; i < 8; ++i)
                cloudValues[1 + i] = float(bytes[i]) / 127.0f;
            g->setParameters(7, 9, cloudValues);
        }
        // Voice inputs 9..19 in the order of the cloud's destinations; speed sits at 17.
        static constexpr int indices[] = {9, 10, 17, 11, 12, 13, 14, 15, 16, 18, 19};
        // Relies on the eleven cloud destinations being numbered in a row from CldDens, in both
        // the oscillator's and the layer's list; the third one goes to input 17.
        constexpr int first = VD::oscillatorOwn("CldDens"), firstLayer = VD::layerOwn("CldDens");
        // Starts from zeros and is sent each time, so sums of an earlier tick do not linger once
        // modulation is gone.
        float inputs[11] = {};
        if (modulated)
            for (int i = 0; i < 11; ++i)
                inputs[indices[i] - 9] = M4(first + i, firstLayer + i);
        g->setVoiceParameters(vi, 9, 11, inputs);
    }
    if (GrainGenerator* g = slot.grain.get())
    {
        cloudLike(g, preset.grain[o]);
        const float grainOffset = M4(VD::oscillatorOwn("GrnOffs"), VD::layerOwn("GrnOffs"));
        g->setVoiceParameters(vi, 18, 1, &grainOffset);
    }

    const RETRO_PRESET& retro = preset.retro[o];
    // Only a retro generator reads these two sums.
    const bool retroOn = slot.retroMain != nullptr || slot.retroSecond != nullptr;
    const float bits = retroOn ? M4(VD::oscillatorOwn("RetBits"), VD::layerOwn("RetBits")) : 0.0f;
    const float rate = retroOn ? M4(VD::oscillatorOwn("RetRate"), VD::layerOwn("RetRate")) : 0.0f;
    auto retroOne = [&](RetroGenerator* g, float pitch, float volume, float gain, float volumeSum) noexcept
    {
        if (g == nullptr) return;
        g->setNote(vi, pitch);
        common(*g, volume, gain, volumeSum);
        if (push)
        {
            // Bits 4 to 16 map to 0 to 1, so 8 gives 1/3; a rate of 9 gives 1.
            const float retroValues[3] = {(float(retro.bits) - 4.0f) / 12.0f, float(retro.rate) * (1.0f / 9.0f),
                                       retro.mono != 0 ? 1.0f : 0.0f};
            g->setParameters(7, 3, retroValues);
        }
        const float sums[2] = {bits, rate};
        g->setVoiceParameters(vi, 9, 2, sums);
    };
    retroOne(slot.retroMain.get(), p, vol, gMain, mVol);
    retroOne(slot.retroSecond.get(), q, volOct, gOct,
             slot.retroSecond != nullptr ? M2(VD::oscillatorOwn("Up")) : 0.0f);

    // Like the synth kinds' pictures, the sample pictures are published only while an editor shows them.
    if (editorOpen.load(std::memory_order_relaxed) != 0 &&
        newestLayerVoice[size_t(L)].load(std::memory_order_relaxed) == vi)
        publishSampleVoice(o, L, vi, p);
}

void OS::publishSampleVoice(int o, int layer, int vi, float note) noexcept
{
    // copyPlayPositions and copyGrainInfo are called with the generators' limits, so the published
    // arrays have to be at least that large.
    static_assert(PublishedOscillatorVoice::kMaxPlayPositions >= SampleGeneratorBase::kMaxPlayPositions);
    static_assert(PublishedOscillatorVoice::kMaxGrains >= CloudGenerator::kNumLanes);
    const ORVEL_OSCILLATOR& slot = oscillators[o];
    PublishedOscillatorVoice::Values live;
    live.voice = vi;
    live.note = note;
    // Read heads from the sample, time-stretch or retro generator, grains from the cloud or grain one.
    SampleGeneratorBase* heads = slot.sampleMain != nullptr    ? static_cast<SampleGeneratorBase*>(slot.sampleMain.get())
                                 : slot.timestretch != nullptr ? static_cast<SampleGeneratorBase*>(slot.timestretch.get())
                                                               : slot.retroMain.get();
    CloudGenerator* cloud = slot.cloud != nullptr ? slot.cloud.get() : slot.grain.get();
    // Heads come first; the grains are looked at when no head generator plays this voice. With
    // neither active, the voice and note are still published.
    if (heads != nullptr && heads->isVoiceActive(vi))
    {
        live.zoneRecord = slot.zoneRecordOf(heads->getVoiceZone(vi));
        if (live.zoneRecord >= 0)
            live.playPositionCount = heads->copyPlayPositions(vi, live.playPositions.data(),
                                                              SampleGeneratorBase::kMaxPlayPositions);
    }
    else if (cloud != nullptr && cloud->isVoiceActive(vi))
    {
        live.zoneRecord = slot.zoneRecordOf(cloud->getVoiceZone(vi));
        if (live.zoneRecord >= 0)
        {
            CloudGenerator::GrainInfo grains[CloudGenerator::kNumLanes];
            live.grainCount = cloud->copyGrainInfo(vi, grains, CloudGenerator::kNumLanes);
            for (int i = 0; i < live.grainCount; ++i)
                live.grains[size_t(i)] = {float(grains[i].position), grains[i].window, grains[i].pan};
        }
    }
    (*publishedOscillatorVoices)[size_t(o)].publish(layer, live, oscillatorVoiceTick);
}

// Returns how many generators rendered, 0 when the voice has nothing to play here. The voice's own
// gains decide what runs: a main gain of exactly 0 skips all main generators, and the octave pair
// also needs octaveUpOn.
int OS::renderSampleOscillator(ORVEL_OSCILLATOR& o, int k, const NoteVoice& v, float** pair, int n) noexcept
{
    const VoiceRecord& r = *v.record;
    const int vi = v.index;
    const bool main = r.gains[k][0] != 0.0f;
    const bool octave = preset.osc[k].octaveUpOn != 0 && r.gains[k][1] != 0.0f;
    int count = 0;
    auto sound = [&](IDSPModule* g, bool on) noexcept
    {
        if (g == nullptr || !on || !g->isVoiceActive(vi)) return;
        g->process(pair, n, vi);
        ++count;
    };
    sound(o.sampleMain.get(), main);
    sound(o.sampleOctave.get(), octave);
    sound(o.timestretch.get(), main);
    sound(o.cloud.get(), main);
    sound(o.retroMain.get(), main);
    sound(o.retroSecond.get(), octave);
    sound(o.grain.get(), main);
    return count;
}

// An index outside the voices is ignored. The voice is released in every slot with a time-stretch
// generator, since one voice can play several slots.
void OS::releaseTimestretchVoice(int voice) noexcept
{
    if (voice < 0 || voice >= TimestretchingGenerator::kNumVoices) return;
    for (auto& slot : oscillators)
        if (slot.timestretch != nullptr) slot.timestretch->releaseVoice(voice);
}
