// The tick render: voices through their generators, layer filters and amplifier into the layers, the layers into
// their FX groups or the outputs; the groups' effect chains, then the main chain.
#include "engine/OS.h"
#include "content/samples/SampleEditorEngine.h"
#include "engine/VoiceDestinations.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Tarq;
namespace VD = VoiceDestinations;

namespace
{
constexpr float kSmoothing = 0.0075f;
constexpr float kSilentGain = 1.0f / 32768.0f;

// Stores of our own: a memset of a slice's length, inlined or called, is slow to start here.
void clearPair(float* const* pair, int n) noexcept
{
    float* left = pair[0];
    float* right = pair[1];
    int i = 0;
#if defined(__SSE2__)
    __m128 zero = _mm_setzero_ps();
    // Hidden from the optimiser, which would otherwise turn the loops back into memset calls.
    asm("" : "+x"(zero));
    for (; i + 4 <= n; i += 4)
    {
        _mm_storeu_ps(left + i, zero);
        _mm_storeu_ps(right + i, zero);
    }
    for (; i < n; ++i)
    {
        _mm_store_ss(left + i, zero);
        _mm_store_ss(right + i, zero);
    }
#else
    for (; i < n; ++i)
        left[i] = right[i] = 0.0f;
#endif
}

void addInto(float* dst, const float* src, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Written out: the compiler's vector loop checks for overlap first, which costs more than a slice's adds.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_loadu_ps(src + i)));
#endif
    for (; i < n; ++i)
        dst[i] += src[i];
}

// The largest magnitude, NaN passed over as std::max(peak, x) does; four lanes at a time, as the order of a
// maximum does not matter.
float absolutePeak(const float* x, int n) noexcept
{
    float peak = 0.0f;
    int i = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 lanes = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
        lanes = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), lanes); // NaN keeps the second operand
    alignas(16) float held[4];
    _mm_store_ps(held, lanes);
    for (float h : held)
        peak = std::max(peak, h);
#endif
    for (; i < n; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}
} // namespace

void OS::render(f32** outputs, i32 n)
{
    if (n <= 0 || outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr || buffers[63] == nullptr)
        return;
    if (sampleEditorActive)
        if (auto* model = auditionModel.load(std::memory_order_acquire))
            model->renderAudition(outputs, 2, n);
    // Framework buffers 0-31 are the layer pairs, 32-63 the FX-group input pairs; groups 0 and 1 double as the
    // voice pair and the second filter pair until the group mix starts.
    auto layerPair = [this](int L) noexcept { return &buffers[2 * L]; };
    auto groupPair = [this](int g) noexcept { return &buffers[32 + 2 * g]; };
    float** voicePair = groupPair(0);
    float** sparePair = groupPair(1);
    u32 renderedLayers = 0; // whose pair holds this call's sum; the others are not cleared

    // Voices whose sounding generators can all run side by side in lanes get their generator sums into pairs of
    // their own first, generator by generator; the pass below then takes those sums instead of rendering. A
    // voice's generators run in the same order either way and keep their state per voice, so its sum is the same.
    // The voices active at the start of the call: the passes before the mix loop, which ends voices, walk this
    // list instead of the chain through the framework's event records.
    NoteVoice* active[kNoteEventPoolSize];
    const int startCount = activeVoiceCount();
    // By voice index; only the active voices' entries are read, so only theirs are cleared.
    bool ahead[kNoteEventPoolSize], sounding[kNoteEventPoolSize], filteredAhead[kNoteEventPoolSize];
    int samplesAhead[kNoteEventPoolSize]; // sample-player generators that sounded in the pass ahead
    // What the passes read of each voice's records, taken in one walk whose loads overlap: its layer, whether it
    // still waits for its start and whether it ends once silent (neither changes while the call renders).
    int voiceLayer[kNoteEventPoolSize];
    bool voiceWaits[kNoteEventPoolSize], voiceEnds[kNoteEventPoolSize];
    int indexAt[kNoteEventPoolSize]; // voice index by place in the list
    // For the voices ahead: the slots that have started, those whose main or octave instances sound, how many
    // generators sound in all and whether a slot still waits for its start.
    u64 startedSlots[kNoteEventPoolSize], mainSlots[kNoteEventPoolSize], octaveSlots[kNoteEventPoolSize];
    int aheadGenerators[kNoteEventPoolSize];
    bool aheadPending[kNoteEventPoolSize];
    // A voice's state and record have its event's pool index: both are found from the event, not one through the
    // other, which shortens the chain of loads the walk waits on.
    for (int i = 0; i < startCount; ++i)
    {
        const int vi = getActiveNoteEvent(i)->poolIndex;
        const NoteVoice& v = voiceStates[vi];
        const VoiceRecord& r = voiceRecords[vi];
        active[i] = &voiceStates[vi];
        indexAt[i] = vi;
        ahead[vi] = sounding[vi] = filteredAhead[vi] = false;
        samplesAhead[vi] = 0;
        voiceLayer[vi] = r.layer;
        voiceWaits[vi] = r.startDelay > 0;
        voiceEnds[vi] = v.stolen != 0 || layers[r.layer].ampEnvelope.voices[vi].stage == CModSource_DAHDSR::kIdle;
    }
    // The first voice's generators are the end of the longest chain of loads before any sound is made (record,
    // slot, generator, its table of functions): their objects are fetched now, while the setup below runs, and
    // so are its layer's filters and distortion.
    if (startCount > 0)
    {
        const VoiceRecord& r = voiceRecords[indexAt[0]];
        const LayerDSP& dsp = layers[r.layer];
        for (const void* m :
             {static_cast<const void*>(dsp.currentFilter[0]), static_cast<const void*>(dsp.currentFilter[1]),
              static_cast<const void*>(dsp.distortion.get())})
            if (m != nullptr) __builtin_prefetch(m);
        if (const u64 bits = loadShared(layerSounding[r.layer].mask) & r.oscillatorMask; bits != 0)
        {
            const ORVEL_OSCILLATOR& o = oscillators[__builtin_ctzll(bits)];
            for (const void* g :
                 {static_cast<const void*>(o.vaMain.get()), static_cast<const void*>(o.vaOctave.get()),
                  static_cast<const void*>(o.wavetableMain.get()), static_cast<const void*>(o.fm.get())})
                if (g != nullptr) __builtin_prefetch(g);
        }
    }
    auto soundsMain = [](const VoiceRecord& r, int k) noexcept { return r.gains[k][0] != 0.0f; };
    auto soundsOctave = [this](const VoiceRecord& r, int k) noexcept
    { return preset.osc[k].octaveUpOn != 0 && r.gains[k][1] != 0.0f; };
    auto aheadPair = [this](int vi, float* (&pair)[2]) noexcept
    {
        pair[0] = renderAheadSamples[vi][0];
        pair[1] = renderAheadSamples[vi][1];
    };
    // A lone voice never goes ahead: it renders in the pass below.
    if (n <= kRenderAheadLength && startCount > 1)
    {
        // FM voices share the noise sequence, which advances per operator sample. They run in lanes only where
        // their renders would follow one another anyway: one FM slot, and every voice of this call ahead.
        // Counted only once a slot has an FM generator: the walk over every slot's record is a cache miss a slot.
        int fmSlots = -1;
        auto fmAhead = [&]() noexcept
        {
            if (fmSlots < 0)
            {
                fmSlots = 0;
                for (const ORVEL_OSCILLATOR& o : oscillators)
                    fmSlots += o.fm != nullptr ? 1 : 0;
            }
            return fmSlots == 1;
        };
        // What a slot's generators allow does not depend on the voice: worked out once per slot and call.
        struct SlotLanes
        {
            int startDelay;
            bool sample, laned, mainLaned, octaveLaned, octaveOn, mainSounds, octaveSounds, fm;
            int mainGenerators, octaveGenerators;
        };
        SlotLanes slotLanes[kNumOscillators];
        u64 slotsKnown = 0;
        auto lanesOf = [&](int k) noexcept -> const SlotLanes&
        {
            SlotLanes& s = slotLanes[k];
            if ((slotsKnown >> k & 1) != 0) return s;
            slotsKnown |= u64(1) << k;
            const ORVEL_OSCILLATOR& o = oscillators[k];
            auto laned = [](const Generator_VirtualAnalog* g) noexcept { return g == nullptr || g->rendersInLanes(); };
            s.startDelay = int(preset.osc[k].startDelay);
            s.sample = o.synthesis == 0;
            // Wavetable and sample-player voices draw no shared noise while they play, so they can go ahead
            // too, one voice after another; the other sample-based kinds stay in the pass below.
            s.laned = o.timestretch == nullptr && o.cloud == nullptr && o.grain == nullptr && o.retroMain == nullptr &&
                      o.retroSecond == nullptr;
            s.mainLaned = laned(o.vaMain.get()) && (o.fm == nullptr || (fmAhead() && o.fm->rendersInLanes()));
            s.octaveLaned = laned(o.vaOctave.get());
            s.octaveOn = preset.osc[k].octaveUpOn != 0;
            s.mainGenerators = int(o.vaMain != nullptr) + int(o.wavetableMain != nullptr) + int(o.fm != nullptr);
            s.octaveGenerators = int(o.vaOctave != nullptr) + int(o.wavetableOctave != nullptr);
            s.mainSounds = s.mainGenerators > 0;
            s.octaveSounds = s.octaveGenerators > 0;
            s.fm = o.fm != nullptr;
            return s;
        };
        u64 aheadSlots = 0;
        int aheadCount = 0;
        int aheadAt[kNoteEventPoolSize]; // the places of the voices ahead, in list order
        bool fmVoiceAhead = false, voiceBehind = false;
        for (int i = 0; i < startCount; ++i)
        {
            const NoteVoice& v = *active[i];
            const VoiceRecord& r = voiceRecords[indexAt[i]];
            if (r.startDelay > 0) continue;
            const u64 bits0 = loadShared(layerSounding[r.layer].mask) & r.oscillatorMask;
            bool lanes = true, sounds = false, fm = false, pending = false;
            u64 slots = 0, mains = 0, octaves = 0;
            int generators = 0;
            for (u64 bits = bits0; bits != 0 && lanes; bits &= bits - 1)
            {
                const int k = __builtin_ctzll(bits);
                const SlotLanes& s = lanesOf(k);
                if (v.age < s.startDelay)
                {
                    pending = true;
                    continue;
                }
                const u64 bit = u64(1) << k;
                slots |= bit;
                if (s.sample)
                {
                    lanes = s.laned;
                    continue;
                }
                const bool main = soundsMain(r, k), octave = s.octaveOn && r.gains[k][1] != 0.0f;
                lanes = (!main || s.mainLaned) && (!octave || s.octaveLaned);
                sounds = sounds || (main && s.mainSounds) || (octave && s.octaveSounds);
                fm = fm || (main && s.fm);
                mains |= main ? bit : 0;
                octaves |= octave ? bit : 0;
                generators += (main ? s.mainGenerators : 0) + (octave ? s.octaveGenerators : 0);
            }
            startedSlots[v.index] = slots;
            mainSlots[v.index] = mains;
            octaveSlots[v.index] = octaves;
            aheadGenerators[v.index] = generators;
            aheadPending[v.index] = pending;
            if (!lanes)
            {
                voiceBehind = true;
                continue;
            }
            fmVoiceAhead = fmVoiceAhead || fm;
            ahead[v.index] = true;
            sounding[v.index] = sounds;
            aheadAt[aheadCount++] = i;
            aheadSlots |= slots;
        }
        // A voice left behind would draw its noise after the FM voices ahead of it: none goes ahead then.
        if (fmVoiceAhead && voiceBehind) aheadCount = 0;
        // A lone voice renders in the pass below: its own pair is cleared only when voices do go ahead.
        for (int j = 0; j < aheadCount && aheadCount > 1; ++j)
        {
            float* own[2];
            aheadPair(indexAt[aheadAt[j]], own);
            clearPair(own, n);
        }
        float* pairs[kNoteEventPoolSize][2];
        float** pairList[kNoteEventPoolSize];
        int indices[kNoteEventPoolSize];
        for (u64 bits = aheadCount > 1 ? aheadSlots : 0; bits != 0; bits &= bits - 1)
        {
            const int k = __builtin_ctzll(bits);
            ORVEL_OSCILLATOR& o = oscillators[k];
            if (o.synthesis == 0)
            {
                for (int j = 0; j < aheadCount; ++j)
                {
                    const int vi = indexAt[aheadAt[j]];
                    if ((startedSlots[vi] >> k & 1) == 0) continue;
                    float* own[2];
                    aheadPair(vi, own);
                    samplesAhead[vi] += renderSampleOscillator(o, k, *active[aheadAt[j]], own, n);
                }
                continue;
            }
            // Each generator renders the voices ahead that it sounds in, all at once; the order (main, octave,
            // wavetable main and octave, FM) is the one-voice path's and keeps the shared noise sequence as it
            // draws it.
            const auto renderAhead = [&](auto* g, bool octave)
            {
                if (g == nullptr) return;
                const u64* on = octave ? octaveSlots : mainSlots;
                int count = 0;
                for (int j = 0; j < aheadCount; ++j)
                {
                    const int vi = indexAt[aheadAt[j]];
                    if ((on[vi] >> k & 1) == 0) continue;
                    aheadPair(vi, pairs[count]);
                    pairList[count] = pairs[count];
                    indices[count++] = vi;
                }
                if (count > 0) g->processVoices(pairList, indices, count, n);
            };
            renderAhead(o.vaMain.get(), false);
            renderAhead(o.vaOctave.get(), true);
            renderAhead(o.wavetableMain.get(), false);
            renderAhead(o.wavetableOctave.get(), true);
            renderAhead(o.fm.get(), false);
        }
        if (aheadCount <= 1)
            for (int i = 0; i < startCount; ++i)
                ahead[indexAt[i]] = false;
        for (int i = 0; i < startCount; ++i)
        {
            const int vi = indexAt[i];
            sounding[vi] = sounding[vi] || samplesAhead[vi] > 0;
        }

        // Then the layer filters, for layers in serial routing with state-variable filters whose every voice
        // in this call was rendered ahead: the filters keep their state per voice, so voices can go four at a
        // time, and the pass below only mixes them, in the old order.
        int layerCount[kNumLayers] = {};
        u32 layersBehind = 0; // with a voice that did not sound ahead
        // Each layer's sounding voices in list order, gathered in one pass (the list sorted by layer, stable).
        int byLayer[kNoteEventPoolSize], layerStart[kNumLayers + 1];
        for (int i = 0; i < startCount && aheadCount > 1; ++i)
        {
            const int vi = indexAt[i], L = voiceLayer[vi];
            if (voiceWaits[vi]) continue;
            layersBehind |= ahead[vi] && sounding[vi] ? 0 : u32(1) << L;
            ++layerCount[L];
        }
        if (aheadCount > 1)
        {
            int next[kNumLayers];
            layerStart[0] = 0;
            for (int L = 0; L < kNumLayers; ++L)
            {
                next[L] = layerStart[L];
                layerStart[L + 1] = layerStart[L] + layerCount[L];
            }
            for (int i = 0; i < startCount; ++i)
            {
                const int vi = indexAt[i];
                if (!voiceWaits[vi]) byLayer[next[voiceLayer[vi]]++] = i;
            }
        }
        u32 pairedLayers = 0; // with two voices or more, all ahead: only those are looked at
        for (int L = 0; L < kNumLayers && aheadCount > 1; ++L)
            pairedLayers |= layerCount[L] >= 2 && (layersBehind >> L & 1) == 0 ? u32(1) << L : 0;
        for (u32 bits = pairedLayers; bits != 0; bits &= bits - 1)
        {
            const int L = __builtin_ctz(bits);
            const LAY_PRESET& lay = preset.layers[L];
            LayerDSP& dsp = layers[L];
            const bool f1 = lay.filters[0].enable != 0, f2 = lay.filters[1].enable != 0;
            if (loadShared(dsp.parallelRouting) || (f1 && dsp.currentKind[0] != 0) || (f2 && dsp.currentKind[1] != 0))
                continue;
            int count = 0;
            for (int j = layerStart[L]; j < layerStart[L + 1]; ++j)
            {
                const int vi = indexAt[byLayer[j]];
                aheadPair(vi, pairs[count]);
                pairList[count] = pairs[count];
                indices[count++] = vi;
            }
            dsp.renderVoices(pairList, indices, count, n, f1, f2);
            for (int j = 0; j < count; ++j)
                filteredAhead[indices[j]] = true;
        }
    }

    // A voice that cannot end in this slice waits in a parked pair for the next voice of its layer, so that the
    // two share the filter pass. The amplifier envelope's stage and the stolen flag do not change here. The
    // FX-group pairs from 2 on are free until the group mix starts; a voice rendered ahead parks in its own pair.
    // Only the layers in the mask have an entry: the array is not cleared (a 16-entry fill is slow to start).
    struct Parked
    {
        NoteVoice* voice;
        float** pair;
        float mix;
        bool freePair;
    };
    Parked parked[kNumLayers];
    u32 parkedLayers = 0;

    // The scopes' switch is read once: the lone voice's mix below depends on it.
    const bool scopes = visualisersEnabled.load(std::memory_order_relaxed) &&
                        editorOpen.load(std::memory_order_relaxed) != 0;
    // Mute and solo change from the editor's buttons while a block renders.
    u32 solo = loadShared(preset.layerSoloMask);
    for (u32 bits = solo; bits != 0; bits &= bits - 1)
        if (loadShared(preset.layers[__builtin_ctz(bits)].properties.enable) == 0) solo &= ~(bits & -bits);
    auto layerMixed = [&](int L) noexcept
    {
        const LAY_PROPERTIES& props = preset.layers[L].properties;
        return (solo != 0 ? (solo >> L & 1) != 0 : loadShared(props.mute) == 0) && loadShared(props.enable) != 0;
    };
    // Layers routed straight to the main chain wait in the compensation line while it has a delay.
    const bool directDelayed = latencyDelay.getDelay() > 0;
    // A lone voice whose layer goes straight to the outputs adds into them what its layer's pair would have held
    // and its layer is not mixed again: the same sums without the pair.
    int directLayer = -1;
    if (startCount == 1 && !scopes && !directDelayed)
    {
        const int L = voiceLayer[indexAt[0]];
        if (preset.layers[L].properties.fxGroup == kMainFxGroup && layerMixed(L)) directLayer = L;
    }
    float** freePairs[14];
    int freePairCount = 0;
    for (int g = 15; g >= 2; --g)
        freePairs[freePairCount++] = groupPair(g);
    auto mixVoice = [&](NoteVoice& v, float** pair) noexcept
    {
        const int L = voiceLayer[v.index];
        float** out = layerPair(L);
        float fractions[2];
        for (int c = 0; c < 2; ++c)
        {
            fractions[c] = kSmoothing;
            if (v.currentGains[c] <= v.targetGains[c] && v.age <= 4)
                fractions[c] = 1.0f - float(preset.layers[L].amp.declick) * 0.9925f / 127.0f;
        }
        if (L == directLayer)
        {
            addWrittenPairWithGainRamps(outputs, pair, n, v.currentGains, fractions, v.targetGains);
            return;
        }
        const bool first = (renderedLayers >> L & 1) == 0;
        renderedLayers |= u32(1) << L;
        // The layer's first voice writes its pair, which holds the last call's sum until then.
        if (first)
            writePairWithGainRamps(out, pair, n, v.currentGains, fractions, v.targetGains);
        else
            mixPairWithGainRamps(out, pair, n, v.currentGains, fractions, v.targetGains);
    };
    auto release = [&](int L) noexcept
    {
        if (parked[L].freePair) freePairs[freePairCount++] = parked[L].pair;
        parkedLayers &= ~(u32(1) << L);
    };

    int rendered = 0;
    float* ownPair[2];
    float* parkedOwnPairs[kNumLayers][2];
    // The list as the framework keeps it: an ended voice's place takes the last one.
    int voiceCount = startCount;
    auto end = [&](int i) noexcept
    {
        releaseTimestretchVoice(active[i]->index);
        freeNoteEvent(active[i]->event);
        active[i] = active[--voiceCount];
    };
    for (int i = 0; i < voiceCount;)
    {
        NoteVoice& v = *active[i];
        const int vi = v.index;
        if (voiceWaits[vi])
        {
            ++i;
            continue;
        }
        const VoiceRecord& r = voiceRecords[vi];
        const int L = voiceLayer[vi];
        const LAY_PRESET& lay = preset.layers[L];
        // Looked up before the generators run, so that the loads are under way while they do.
        const bool f1 = lay.filters[0].enable != 0, f2 = lay.filters[1].enable != 0;
        LayerDSP& dsp = layers[L];
        // The filter balance counts only where the two filters run side by side, and a voice filtered ahead only
        // mixes: neither looks it up.
        const float mix = filteredAhead[vi] || !loadShared(dsp.parallelRouting)
                              ? 0.0f
                              : float(lay.filterRouting.mix) / 127.0f +
                                    destinations.getSum(VD::layerId(L, VD::layerOwn("FltMix")), vi);
        const bool renderedAhead = ahead[vi];
        float** pair = voicePair;
        if (renderedAhead)
        {
            aheadPair(vi, ownPair);
            pair = ownPair;
        }
        else
            clearPair(pair, n);
        // A voice ahead sounded there: its generators were counted then.
        bool pending = renderedAhead && aheadPending[vi], any = false;
        if (renderedAhead)
        {
            rendered += aheadGenerators[vi] + samplesAhead[vi];
            any = aheadGenerators[vi] > 0 || samplesAhead[vi] > 0;
        }
        for (u64 bits = renderedAhead ? 0 : loadShared(layerSounding[L].mask) & r.oscillatorMask; bits != 0; bits &= bits - 1)
        {
            const int k = __builtin_ctzll(bits);
            if (v.age < int(preset.osc[k].startDelay))
            {
                pending = true;
                continue;
            }
            ORVEL_OSCILLATOR& o = oscillators[k];
            if (o.synthesis == 0)
            {
                const int count = renderSampleOscillator(o, k, v, pair, n);
                rendered += count;
                any = any || count > 0;
                continue;
            }
            // Main instances sound with the main gain, octave instances only with the "1Up" card on.
            const bool octave = soundsOctave(r, k);
            auto sound = [&](IDSPModule* g, bool on) noexcept
            {
                if (g == nullptr || !on) return;
                g->process(pair, n, vi);
                ++rendered;
                any = true;
            };
            const bool main = soundsMain(r, k);
            sound(o.vaMain.get(), main);
            sound(o.vaOctave.get(), octave);
            sound(o.wavetableMain.get(), main);
            sound(o.wavetableOctave.get(), octave);
            sound(o.fm.get(), main);
        }
        if (!any && !pending)
        {
            end(i);
            continue; // the last voice moved into this place
        }
        const bool finished = voiceEnds[vi];
        Parked& waiting = parked[L];
        if (filteredAhead[vi])
            ; // filtered above; its layer has no voice of the other kind, so none waits
        else if ((parkedLayers >> L & 1) != 0)
        {
            // The parked voice came first and mixes first: the layer's sum is the same as one by one.
            dsp.renderTwoVoices(waiting.pair, waiting.voice->index, waiting.mix, pair, vi, mix, sparePair, n, f1, f2);
            mixVoice(*waiting.voice, waiting.pair);
            release(L);
        }
        else if (!finished && (renderedAhead || freePairCount > 0) && i + 1 < voiceCount)
        {
            if (renderedAhead)
            {
                aheadPair(vi, parkedOwnPairs[L]);
                waiting = Parked{&v, parkedOwnPairs[L], mix, false};
            }
            else
            {
                waiting = Parked{&v, voicePair, mix, true};
                voicePair = freePairs[--freePairCount];
            }
            parkedLayers |= u32(1) << L;
            ++i;
            continue;
        }
        else
            dsp.renderVoice(pair, sparePair, n, vi, mix, f1, f2);
        mixVoice(v, pair);

        if (finished && v.currentGains[0] < kSilentGain && v.currentGains[1] < kSilentGain)
        {
            end(i);
            continue;
        }
        ++i;
    }
    for (u32 bits = parkedLayers; bits != 0; bits &= bits - 1)
    {
        const int L = __builtin_ctz(bits);
        const Parked& p = parked[L];
        const LAY_PRESET& lay = preset.layers[L];
        layers[L].renderVoice(p.pair, sparePair, n, p.voice->index, p.mix, lay.filters[0].enable != 0,
                              lay.filters[1].enable != 0);
        mixVoice(*p.voice, p.pair);
    }
    generatorRenderCount = rendered;

    // Only a group that is on runs its chain, so only its pair is mixed into; each group's record lies on a page
    // of its own, so the flags are read once.
    u32 activeGroups = 0;
    for (int g = 0; g < 16; ++g)
        activeGroups |= preset.fxGroups[g].properties.active != 0 ? u32(1) << g : 0;
    for (u32 bits = activeGroups; bits != 0; bits &= bits - 1)
        clearPair(groupPair(__builtin_ctz(bits)), n);

    u32 directLayers = 0;
    // Without the scopes only the layers that rendered are looked at.
    for (u32 bits = scopes ? (u32(1) << kNumLayers) - 1 : renderedLayers; bits != 0; bits &= bits - 1)
    {
        const int L = __builtin_ctz(bits);
        const LAY_PROPERTIES& props = preset.layers[L].properties;
        const bool layerRendered = (renderedLayers >> L & 1) != 0;
        const bool mixed = layerRendered && layerMixed(L);
        if (mixed)
        {
            float** src = layerPair(L);
            const int g = props.fxGroup;
            if (g >= 0 && g < 16)
            {
                if ((activeGroups >> g & 1) != 0)
                {
                    addInto(groupPair(g)[0], src[0], n);
                    addInto(groupPair(g)[1], src[1], n);
                }
            }
            else if (g == kMainFxGroup && directDelayed)
                directLayers |= u32(1) << L;
            else if (g == kMainFxGroup)
            {
                addInto(outputs[0], src[0], n);
                addInto(outputs[1], src[1], n);
            }
            // Any other group byte mixes the layer nowhere.
        }
        if (!scopes) continue;
        LayerDSP& dsp = layers[L];
        if (props.enable != 0 && layerRendered)
        {
            // The editor takes the peak from the message thread, leaving -1.
            for (int c = 0; c < 2; ++c)
            {
                float& peak = dsp.outputPeak[c];
                storeShared(peak, std::max(loadShared(peak), absolutePeak(layerPair(L)[c], n)));
            }
            dsp.outputDisplay.pushSamples(layerPair(L), n, 1.0f);
        }
        else
        {
            for (auto& peak : dsp.outputPeak)
                storeShared(peak, 0.0f);
            dsp.outputDisplay.pushSilence(n);
        }
    }
    if (directDelayed && (directLayers != 0 || latencyDelayTail > 0))
    {
        float* direct[2] = {tickBuffer.getWritePointer(0), tickBuffer.getWritePointer(1)};
        const int length = tickBuffer.getNumSamples();
        for (int start = 0; start < n; start += length)
        {
            const int count = std::min(length, n - start);
            clearPair(direct, count);
            for (u32 bits = directLayers; bits != 0; bits &= bits - 1)
            {
                float** src = layerPair(__builtin_ctz(bits));
                addInto(direct[0], src[0] + start, count);
                addInto(direct[1], src[1] + start, count);
            }
            latencyDelay.process(direct, count);
            addInto(outputs[0] + start, direct[0], count);
            addInto(outputs[1] + start, direct[1], count);
        }
        // What went in comes out one delay later: the line runs on silence until then.
        latencyDelayTail = directLayers != 0 ? latencyDelay.getDelay() : std::max(0, latencyDelayTail - n);
    }

    // Each group that is on runs its chain; a bypassed one passes only its dry signal, delayed like the others,
    // and costs nothing more: what its chain made would not be heard.
    for (u32 bits = activeGroups; bits != 0; bits &= bits - 1)
    {
        const int g = __builtin_ctz(bits);
        FxChain& chain = fxChains[g];
        float** pair = groupPair(g);
        if (chain.isBypassed())
        {
            chain.processLatencyDelay(pair, n);
            addInto(outputs[0], pair[0], n);
            addInto(outputs[1], pair[1], n);
            continue;
        }
        chain.silence.process(pair, n);
        chain.process(pair, n, true, tempo);
        chain.silence.processWithTail(pair, n);
        if (chain.silence.isSilent() || contentErrorCount != 0) continue;
        chain.processLatencyDelay(pair, n);
        addInto(outputs[0], pair[0], n);
        addInto(outputs[1], pair[1], n);
    }
    subsonicPre.process(outputs, n);
    // The main chain's own compensation pads it in the fixed mode, and stands in for its latency while bypassed.
    FxChain& main = fxChains[kMainFxGroup];
    if (!main.isBypassed()) main.process(outputs, n, false, tempo);
    main.processLatencyDelay(outputs, n);
}
