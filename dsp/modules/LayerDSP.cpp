/*
 * Runs the sound path and the modulation sources of one layer. On the control tick tickLayer has
 * to come first, since it sets the filter modes, envelope times and records that the per-voice
 * ticks rely on; tickVoiceSources then fills one set of source outputs shared by the voices, which
 * holds the values of the voice ticked last. Rendering sends a voice through two filters, in
 * series or side by side, and then through the distortion. Filter setup hands over a new mode as a
 * shared value, but a new kind as a swap of the filter.
 */
#include "dsp/modules/LayerDSP.h"

#include "dsp/primitives/Limit.h"
#include "framework/primitives/MixWithGainRamp.h"
#include "framework/Tolven.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
// Equal to 2^-14: a gain this close to its target counts as settled.
constexpr float kGainEpsilon = 6.1035156e-5f;
// Share of the remaining distance a branch gain covers per sample: from 0 toward 1 it runs 0,
// 0.0075, 0.01494.
constexpr float kBranchCoefficient = 0.0075f;

// Scales a buffer in place with a gain moving toward its target; settled gains act as constants.
float scaleWithGainRamp(float* x, int n, float gain, float target) noexcept
{
    // Returning the target itself ends the approach, which would otherwise only creep closer. A
    // target near 0 clears the buffer and one near 1 leaves it untouched.
    if (std::fabs(target - gain) < kGainEpsilon)
    {
        if (target < kGainEpsilon)
            std::fill(x, x + n, 0.0f);
        else if (std::fabs(1.0f - target) >= kGainEpsilon)
            for (int i = 0; i < n; ++i)
                x[i] *= target;
        return target;
    }
    // The gain is applied before it moves, and the returned value carries on in the next block, so
    // the level does not jump at the block edge.
    for (int i = 0; i < n; ++i)
    {
        x[i] *= gain;
        gain += (target - gain) * kBranchCoefficient;
    }
    return gain;
}
} // namespace

// Splits one stored number into a filter kind and that kind's own mode by subtracting the start of
// its range: 26 lies in 24 to 27 and gives kind 2, mode 2. Numbers outside 0 to 38 are read as 0.
LayerDSP::FilterKindAndMode LayerDSP::filterType(int storedType) noexcept
{
    const int t = (storedType >= 0 && storedType <= 38) ? storedType : 0;
    if (t < 12) return {0, t};
    if (t < 24) return {1, t - 12};
    if (t < 28) return {2, t - 24};
    if (t < 30) return {3, t - 28};
    if (t < 38) return {4, t - 30};
    return {5, 0};
}

// Makes a filter of every kind for both slots up front, so a later change of type builds no new
// filter. The source table points into this object, which must therefore stay at its address.
LayerDSP::LayerDSP()
{
    for (int slot = 0; slot < 2; ++slot)
        for (int kind = 0; kind < kNumLayerFilterKinds; ++kind)
        {
            filters[slot][kind] = makeLayerFilter(LayerFilterKind(kind));
            filterByKind[slot][kind] = filters[slot][kind].get();
        }
    currentFilter[0] = filterByKind[0][0];
    currentFilter[1] = filterByKind[1][0];
    distortion = makeLayerDistortion();

    for (int k = 0; k < 4; ++k)
        modulationSources[k] = &voiceValue[k];
    // Places 4 to 7 lie before the steps at 8, and two more before the LFO outputs at 10: a
    // kNumMultistage above 4 or a kNumSteps above 2 would make entries overwrite each other.
    for (int k = 0; k < kNumMultistage; ++k)
        modulationSources[4 + k] = &multistageEnvelope[k];
    for (int k = 0; k < kNumSteps; ++k)
        modulationSources[8 + k] = &stepSource[k];
    modulationSources[10] = &lfoOutput[0];
    modulationSources[11] = &lfoOutput[1];
    for (int k = 0; k < 5; ++k)
        modulationSources[12 + k] = &functionResult[k];
}

LayerDSP::~LayerDSP() = default;

void LayerDSP::applyBuildDefaults()
{
    filterEnvelope[0].setParameter(7, 1.0f);
    filterEnvelope[1].setParameter(7, 1.0f);
    ampEnvelope.setParameter(7, 1.0f);
    // Reaches every kind in both slots, not just the current filters, so a kind swapped in later
    // has the value too.
    for (auto& slot : filterByKind)
        for (IDSPModule* f : slot)
            f->setParameter(0, 0.0f);
}

void LayerDSP::registerModules(Tolven& framework)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        for (IDSPModule* f : filterByKind[slot])
            framework.addModule(f);
        framework.addModule(&filterEnvelope[slot]);
    }
    framework.addModule(distortion.get());
    framework.addModule(&ampEnvelope);
    for (int k = 0; k < 4; ++k)
    {
        framework.addModule(&lfo[k]);
        framework.addModule(&lfoDepthEnvelope[k]);
        framework.addModule(&lfoRateEnvelope[k]);
    }
    for (auto& m : multistageEnvelope)
        framework.addModule(&m);
}

// A new mode within the same kind is only requested here and carried out by the next tickLayer. Of
// the envelope, only delay and hold are set, because tickLayer sends attack, decay, sustain and
// release on each tick.
void LayerDSP::setupFilter(int slot, int storedType, int delayByte, int holdByte, Tolven* lockOwner)
{
    const FilterKindAndMode t = filterType(storedType);
    IDSPModule* next = filterByKind[slot][t.kind];
    if (t.kind != currentKind[slot])
    {
        // The render uses only the current kind: the new one's memory and mode are made before the swap and the
        // old one's memory freed after it, so the lock covers the swap alone.
        IDSPModule* previous = currentFilter[slot];
        // False when the wanted filter is already in place although another kind is recorded. The
        // render can reach it then, so its memory and mode are set inside the swap and nothing is
        // freed.
        const bool aside = previous != next;
        if (aside)
        {
            next->allocate();
            next->setMode(t.mode);
        }
        const int kind = t.kind, mode = t.mode;
        auto swap = [this, slot, next, kind, mode, aside]
        {
            currentKind[slot] = kind;
            currentFilter[slot] = next;
            if (!aside)
            {
                next->allocate();
                next->setMode(mode);
            }
            appliedMode[slot] = mode;
            // Asked for with the swap: the render must not give the old kind a mode meant for the new one.
            storeShared(requestedMode[slot], mode);
        };
        auto release = [previous, aside]
        {
            if (aside && previous != nullptr) previous->deallocate();
        };
        // Without a lock owner nothing here keeps the render out, so the caller must make sure
        // that none is running.
        if (lockOwner != nullptr)
            lockOwner->getEngineLock().change(swap, release);
        else
        {
            swap();
            release();
        }
    }
    else
        storeShared(requestedMode[slot], t.mode);
    filterEnvelope[slot].setParameterMidi(0, delayByte);
    filterEnvelope[slot].setParameterMidi(2, holdByte);
}

// Parallel routing needs both filters: with one switched off the layer takes the serial path,
// where each filter's switch is tested.
void LayerDSP::setRouting(bool routingOn, bool filter1On, bool filter2On) noexcept
{
    storeShared(parallelRouting, routingOn && filter1On && filter2On);
}

void LayerDSP::setupLfo(int which, const LfoSettings& s) noexcept
{
    // Each LFO has two instances with equal settings: the even one runs per voice, the odd one on
    // the global voice while the arpeggiator plays. For which = 1 these are 2 and 3. The rate is
    // not set here because tickLfo computes it on each tick.
    for (int instance : {2 * which, 2 * which + 1})
    {
        CModSource_LFO& l = lfo[instance];
        l.setWaveShape(s.shape, s.userSteps);
        l.setParameterMidi(3, s.offset);
        l.setParameterMidi(4, s.granularity);
        l.setParameterMidi(5, s.smooth);
        l.setParameter(1, float(s.sync));
        l.setParameter(2, float(s.trigger));
        lfoDepthEnvelope[instance].setParameterMidi(0, s.depthEnvelopeDelay);
        lfoDepthEnvelope[instance].setParameterMidi(1, s.depthEnvelopeAttack);
        lfoRateEnvelope[instance].setParameterMidi(0, s.rateEnvelopeDelay);
        lfoRateEnvelope[instance].setParameterMidi(1, s.rateEnvelopeAttack);
    }
    lfoTrigger[which] = s.trigger;
}

void LayerDSP::noteOn(int voice) noexcept
{
    currentFilter[0]->noteOn(voice);
    filterEnvelope[0].noteOn(voice);
    currentFilter[1]->noteOn(voice);
    filterEnvelope[1].noteOn(voice);
    distortion->noteOn(voice);
    ampEnvelope.noteOn(voice);
    // Trigger 1 starts the curve afresh for this note. Otherwise the voice takes over the state of
    // the global voice, which tickLayerSources keeps running, and joins the curve where it stands.
    for (auto& m : multistageEnvelope)
    {
        if (m.envelope != nullptr && loadShared(m.envelope->trigger) == 1)
            m.noteOn(voice);
        else
            m.copyVoice(IDSPModule::kGlobalVoice, voice);
    }
    for (auto& s : stepSource)
    {
        if (s.envelope != nullptr && loadShared(s.envelope->trigger) == 1)
            s.noteOn(voice);
        else
            s.copyVoice(IDSPModule::kGlobalVoice, voice);
    }
    // Only the even instances restart; the odd ones run on across notes.
    for (int which = 0; which < 2; ++which)
    {
        lfoRateEnvelope[2 * which].noteOn(voice);
        lfoDepthEnvelope[2 * which].noteOn(voice);
        lfo[2 * which].noteOn(voice);
    }
}

// Step sources get no call: their tick does not look at the released flag.
void LayerDSP::noteOff(int voice) noexcept
{
    filterEnvelope[0].noteOff(voice);
    filterEnvelope[1].noteOff(voice);
    ampEnvelope.noteOff(voice);
    for (auto& m : multistageEnvelope)
        m.noteOff(voice);
}

void LayerDSP::tickLfo(int which, int index, int voice, const LfoDrive& d) noexcept
{
    CModSource_DAHDSR& rateEnv = lfoRateEnvelope[index];
    CModSource_DAHDSR& depthEnv = lfoDepthEnvelope[index];
    rateEnv.tick(voice);
    depthEnv.tick(voice);
    // The stored value and the envelope's share are clamped before the modulation is added: 100 +
    // 50 * 1 gives 150 / 127, cut to 1, and a modulation of -0.25 then yields 0.75.
    const float rate = limit(
        limit((d.storedRate + d.rateEnvelopeAmount * rateEnv.getValue(voice)) / 127.0f, 0.0f, 1.0f) + d.rateModulation,
        0.0f, 1.0f);
    const float amount =
        limit(limit((d.storedDepth + d.depthEnvelopeAmount * depthEnv.getValue(voice)) / 127.0f, 0.0f, 1.0f) +
                  d.depthModulation,
              0.0f, 1.0f);
    CModSource_LFO& l = lfo[index];
    l.setRate(rate);
    l.tick(voice);
    const float y = l.getBipolarValue(voice);
    // The amount scales both forms toward 0: y = -1 at amount 0.5 gives 0 here and -0.5 as the
    // bipolar value.
    lfoOutput[which].value = (y * 0.5f + 0.5f) * amount;
    lfoOutput[which].bipolarValue = amount * y;
}

void LayerDSP::tickLayer(const LayerTick& t) noexcept
{
    // The request is loaded once, so the mode set and the mode recorded as applied agree even if
    // setupFilter stores another meanwhile.
    for (int slot = 0; slot < 2; ++slot)
        if (const int mode = loadShared(requestedMode[slot]); mode != appliedMode[slot] && currentFilter[slot] != nullptr)
        {
            currentFilter[slot]->setMode(mode);
            appliedMode[slot] = mode;
        }
    distortion->setParameter(0, t.drive);
    auto setTimes = [](CModSource_DAHDSR& env, const EnvelopeSettings& s)
    { env.setTimes(s.attack, s.decay, s.sustain, s.release); };
    setTimes(ampEnvelope, t.amp);
    setTimes(filterEnvelope[0], t.filter[0]);
    setTimes(filterEnvelope[1], t.filter[1]);
    // Most layers run none of these on their own: one test, and the loops stay out of the tick's way.
    if (t.arpeggiatorPlays || anyEnabled(msegEnabled) || anyEnabled(stepEnabled)) [[unlikely]]
        tickLayerSources(t);
}

void LayerDSP::tickLayerSources(const LayerTick& t) noexcept
{
    if (t.arpeggiatorPlays)
        for (int which = 0; which < 2; ++which)
            if (lfoEnabled[which]) tickLfo(which, 2 * which + 1, IDSPModule::kGlobalVoice, t.lfo[which]);

    for (int k = 0; k < kNumMultistage; ++k)
        if (msegEnabled[k])
        {
            // Record and tempo belong to the source, not to a voice, so the per-voice ticks that
            // follow use what is set here.
            multistageEnvelope[k].setEnvelope(t.multistage[k], t.tempo);
            multistageEnvelope[k].tick(IDSPModule::kGlobalVoice);
        }
    for (int k = 0; k < kNumSteps; ++k)
        if (stepEnabled[k])
        {
            stepSource[k].setEnvelope(t.steps[k], t.tempo);
            stepSource[k].tick(IDSPModule::kGlobalVoice);
        }
}

void LayerDSP::tickVoiceSources(int voice, const VoiceSources& s, bool arpeggiatorPlays) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        voiceValue[k].value = s.values[k].value;
        voiceValue[k].bipolarValue = s.values[k].bipolar;
    }
    // Most layers use none of their multi-stage envelopes and steps: one test each skips the loops.
    if (anyEnabled(msegEnabled))
        for (int k = 0; k < kNumMultistage; ++k)
            if (msegEnabled[k])
            {
                // Modulation 0 shifts the speed and 1 the depth; step sources take a third for the
                // contour.
                multistageEnvelope[k].setVoiceParameter(0, voice, s.multistageModulation[k][0]);
                multistageEnvelope[k].setVoiceParameter(1, voice, s.multistageModulation[k][1]);
                multistageEnvelope[k].tick(voice);
            }
    if (anyEnabled(stepEnabled))
        for (int k = 0; k < kNumSteps; ++k)
            if (stepEnabled[k])
            {
                for (int i = 0; i < 3; ++i)
                    stepSource[k].setVoiceParameter(i, voice, s.stepModulation[k][i]);
                stepSource[k].tick(voice);
            }
    // Both instances write the same lfoOutput. With the arpeggiator playing and trigger 2,
    // skipping the voice tick keeps the value tickLayerSources left there, so the voices share one
    // LFO.
    for (int which = 0; which < 2; ++which)
        if (lfoEnabled[which] && !(arpeggiatorPlays && lfoTrigger[which] == 2))
            tickLfo(which, 2 * which, voice, s.lfo[which]);
}

float LayerDSP::tickEnvelope(CModSource_DAHDSR& env, int voice, const float (&modulation)[5], bool oneShot) noexcept
{
    env.setVoiceModulation(voice, modulation);
    env.tick(voice);
    // A one-shot envelope gets its note-off as soon as a tick reaches sustain, without waiting for
    // the key.
    if (oneShot && env.voices[voice].stage == CModSource_DAHDSR::kSustain) env.noteOff(voice);
    return env.getValue(voice);
}

float LayerDSP::tickAmpEnvelope(int voice, const float (&modulation)[5], bool oneShot) noexcept
{
    return tickEnvelope(ampEnvelope, voice, modulation, oneShot);
}

void LayerDSP::renderVoice(float** voicePair, float** sparePair, int n, int voice, float mix, bool filter1On,
                           bool filter2On) noexcept
{
    if (n <= 0) return;
    if (loadShared(parallelRouting))
    {
        // The filters work in place, so the second branch needs its own copy of the input, taken
        // before the first filter runs. sparePair must hold n samples per channel and must not
        // overlap voicePair.
        std::memcpy(sparePair[0], voicePair[0], size_t(n) * sizeof(float));
        std::memcpy(sparePair[1], voicePair[1], size_t(n) * sizeof(float));
        currentFilter[0]->process(voicePair, n, voice);
        currentFilter[1]->process(sparePair, n, voice);
        // Equal-power crossfade: mix 0 gives gains 1 and 0, mix 0.5 gives 0.7071 for both, and the
        // squares add up to 1.
        const float x = limit(mix, 0.0f, 1.0f) * 1.5707964f;
        const float first = std::cos(x), second = std::sin(x);
        for (int c = 0; c < 2; ++c)
        {
            // The first branch is scaled before the second is mixed into the same buffer; the
            // other way round its gain would act on both.
            firstBranchGain[c] = scaleWithGainRamp(voicePair[c], n, firstBranchGain[c], first);
            secondBranchGain[c] =
                mixWithGainRamp(voicePair[c], sparePair[c], n, secondBranchGain[c], kBranchCoefficient, second);
        }
    }
    else
    {
        if (filter1On) currentFilter[0]->process(voicePair, n, voice);
        if (filter2On) currentFilter[1]->process(voicePair, n, voice);
    }
    distortion->process(voicePair, n, voice);
}

// Runs the serial chain whatever parallelRouting says: it takes neither mix values nor a spare
// buffer, so parallel layers have to go through renderVoice or renderTwoVoices.
void LayerDSP::renderVoices(float** const* pairs, const int* voiceIndices, int count, int n, bool filter1On,
                            bool filter2On) noexcept
{
    if (n <= 0) return;
    for (int slot = 0; slot < 2; ++slot)
    {
        if (!(slot == 0 ? filter1On : filter2On)) continue;
        IDSPModule& filter = *currentFilter[slot];
        // j runs on through the three loops: 7 voices go as one group of four, one of two and a
        // single one.
        int j = 0;
        for (; j + 4 <= count; j += 4)
            filter.processFour(pairs + j, voiceIndices + j, n);
        for (; j + 2 <= count; j += 2)
            filter.processTwo(pairs[j], voiceIndices[j], pairs[j + 1], voiceIndices[j + 1], n);
        for (; j < count; ++j)
            filter.process(pairs[j], n, voiceIndices[j]);
    }
    for (int j = 0; j < count; ++j)
        distortion->process(pairs[j], n, voiceIndices[j]);
}

void LayerDSP::renderTwoVoices(float** pairA, int voiceA, float mixA, float** pairB, int voiceB, float mixB,
                               float** sparePair, int n, bool filter1On, bool filter2On) noexcept
{
    if (n <= 0) return;
    if (loadShared(parallelRouting))
    {
        // The branch gains glide across the voices in order: one voice after the other.
        renderVoice(pairA, sparePair, n, voiceA, mixA, filter1On, filter2On);
        // The same sparePair can serve both voices because the first call has finished with it.
        renderVoice(pairB, sparePair, n, voiceB, mixB, filter1On, filter2On);
        return;
    }
    if (filter1On) currentFilter[0]->processTwo(pairA, voiceA, pairB, voiceB, n);
    if (filter2On) currentFilter[1]->processTwo(pairA, voiceA, pairB, voiceB, n);
    distortion->process(pairA, n, voiceA);
    distortion->process(pairB, n, voiceB);
}
} // namespace Tarq
