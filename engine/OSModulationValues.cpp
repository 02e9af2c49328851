/*
 * Publishes per-voice state for the editor's displays and reads modulated parameter values back.
 * One pass over the active voices stores their layer and envelope states in relaxed atomics and
 * picks the newest voice of each layer. The value getters then use that pick to choose which
 * voice's modulation to add to the amount shared by all voices. The three slot getters turn a
 * matrix slot's destination name into a parameter id and go through the same value lookup.
 */
#include "engine/OS.h"

#include "tables/ModDestinationLookup.h"
#include "tables/NameKeys.h"

#include <cmath>
#include <limits>

using namespace Tarq;

namespace
{
namespace L = ParameterLayout;
// The slot after voices 0 to 127, holding the amount that applies to all voices of a parameter.
constexpr int kAllVoices = 128;

// Each id owns 129 consecutive entries: id 2 with voice 5 gives 263, its shared entry is 386, and
// id 3 starts at 387.
int key(int id, int voice) noexcept
{
    return id * 129 + voice;
}

template <std::size_t N>
std::string_view fieldName(const char (&field)[N]) noexcept
{
    return NameKeys::boundedName(field, N);
}

// Oscillator positions whose layer parameter also counts: drive, asym drive, fold, am depth, am tuning,
// detune, transpose, pwm and sync, against the layer's own indices.
int layerPartner(int position) noexcept
{
    switch (position)
    {
    case 2: return 10;
    case 3: return 11;
    case 4: return 12;
    case 5: return 13;
    case 6: return 14;
    case 7: return 17;
    case 9: return 16;
    case 11: return 19;
    case 12: return 20;
    default: return -1;
    }
}
} // namespace

void OS::publishNewestLayerVoices() noexcept
{
    // Only the open editor's displays read what is published here, so without one the voices are not walked at
    // all (the tick calls this only then, or once more as the editor closes). As the editor closes, every layer
    // shows no voice once: an editor opening again shows nothing stale before its first tick.
    const bool shown = editorOpen.load(std::memory_order_relaxed) != 0;
    // The first call after closing still runs, with the voice loop skipped, so each layer gets -1
    // and the sounding bits clear; later calls return here.
    if (!shown && voicesPublished == 0) return;
    voicesPublished = shown ? 1 : 0;
    i16 newest[kNumLayers];
    i32 age[kNumLayers];
    for (int l = 0; l < kNumLayers; ++l)
    {
        newest[l] = -1;
        // A smaller age is newer, so starting at the maximum lets the first voice of a layer win.
        age[l] = std::numeric_limits<i32>::max();
    }
    std::array<u64, Tolven::kNoteEventPoolSize / 64> sounding{};
    for (int p = 0; shown && p < activeVoiceCount(); ++p)
    {
        const NoteVoice& v = activeVoice(p);
        const int l = v.record != nullptr ? v.record->layer : -1;
        if (l < 0 || l >= kNumLayers || v.index < 0 || v.index >= Tolven::kNoteEventPoolSize) continue;
        auto& out = publishedVoices[size_t(v.index)];
        out.layer.store(i8(l), std::memory_order_relaxed);
        LayerDSP& dsp = layers[l];
        publishEnvelopeVoice(out.envelopes[0], dsp.ampEnvelope, v.index);
        publishEnvelopeVoice(out.envelopes[1], dsp.filterEnvelope[0], v.index);
        publishEnvelopeVoice(out.envelopes[2], dsp.filterEnvelope[1], v.index);
        // One bit per voice index: 70 sets bit 6 of word 1.
        sounding[std::size_t(v.index / 64)] |= u64(1) << (v.index % 64);
        // A tie goes to the later voice in the list.
        if (v.age > age[l]) continue;
        age[l] = v.age;
        newest[l] = v.index;
    }
    // The release store comes after the voices' relaxed stores, so a reader that acquires a word
    // and finds a bit set also sees that voice's layer and envelopes.
    for (size_t w = 0; w < soundingVoices.size(); ++w)
        soundingVoices[w].store(sounding[w], std::memory_order_release);
    for (int l = 0; l < kNumLayers; ++l)
    {
        newestLayerVoice[size_t(l)].store(newest[l], std::memory_order_relaxed);
        const int v = newest[l];
        LayerDSP& dsp = layers[l];
        const CModSource_DAHDSR* envelopes[3] = {&dsp.ampEnvelope, &dsp.filterEnvelope[0], &dsp.filterEnvelope[1]};
        for (int e = 0; e < 3; ++e)
            publishEnvelopeVoice(newestEnvelopeVoices[size_t(l)][size_t(e)], *envelopes[e], v);
    }
}

void OS::publishEnvelopeVoice(PublishedEnvelopeVoice& out, const CModSource_DAHDSR& envelope, int voice) noexcept
{
    // Without a voice only the stage changes; progress and level keep their last values, so the
    // stage must be checked first.
    if (voice < 0 || voice >= CModSource_DAHDSR::kNumVoices)
    {
        out.stage.store(CModSource_DAHDSR::kIdle, std::memory_order_relaxed);
        return;
    }
    const auto& state = envelope.voices[voice];
    out.progress.store(state.progress, std::memory_order_relaxed);
    out.level.store(state.level, std::memory_order_relaxed);
    out.stage.store(state.stage, std::memory_order_relaxed);
}

bool OS::readOscillatorVoice(int osc, int voice, PublishedOscillatorVoice::Values& out) const noexcept
{
    if (osc < 0 || osc >= kNumOscillators || voice < 0) return false;
    return (*publishedOscillatorVoices)[size_t(osc)].read(
        voice, publishedOscillatorVoiceTick.load(std::memory_order_relaxed), out);
}

// Ids outside the oscillator and layer ranges have only the shared amount; layer ids add that of
// the layer's newest voice. An oscillator id is looked up per layer in the mask, and gives 0 when
// none of those layers has a voice.
float OS::getModulatedParameterValue(int id, u32 layerMask) const noexcept
{
    const auto all = [this](int i) noexcept { return destinations.publishedValue(key(i, kAllVoices)); };
    const auto voice = [this](int layer, int i) noexcept -> float
    {
        const int v = newestLayerVoice[size_t(layer)].load(std::memory_order_relaxed);
        return v < 0 ? 0.0f : destinations.publishedValue(key(i, v));
    };
    if (id < L::kOscillatorBase || id >= L::kFxGroupBase) return all(id);
    if (id >= L::kLayerBase)
    {
        const int layer = (id - L::kLayerBase) / L::kLayerStride;
        return all(id) + voice(layer, id);
    }
    const int position = (id - L::kOscillatorBase) % L::kOscillatorStride;
    const int partner = layerPartner(position);
    float result = 0.0f;
    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        if ((layerMask & (1u << layer)) == 0 || newestLayerVoice[size_t(layer)].load(std::memory_order_relaxed) < 0)
            continue;
        // The layer's own copy of an oscillator parameter lies layer + 1 strides above the plain
        // id, so layer 2 reads id + 3 strides.
        const float own = voice(layer, id + (layer + 1) * L::kLayerStride);
        float w = 0.0f;
        if (partner >= 0)
        {
            const int p = L::kLayerBase + layer * L::kLayerStride + partner;
            w = all(p) + voice(layer, p);
        }
        // Assigned, not summed: the first layer whose own amount is not practically zero decides
        // the value, otherwise the last layer considered does.
        result = all(id) + own + w;
        if (!(std::fabs(own) <= std::numeric_limits<float>::min())) return result;
    }
    return result;
}

// The mask 0xFFFF admits all 16 layers; the slot index is not checked, so callers must pass a
// valid one.
float OS::getModSlotTargetValue(int slot) const
{
    const auto name = fieldName(currentPreset->modMatrix[slot].destination);
    // "---" is id 0, no miss.
    return getModulatedParameterValue(name == "---" ? 0 : findModDestinationIndex(name), 0xFFFFu);
}

float OS::getLayerModSlotTargetValue(int layer, int slot) const
{
    // The layer goes into the name lookup, and a negative id, meaning no destination, reads as 0.
    const int id = findLayerModDestination(fieldName(currentPreset->layers[layer].modMatrix[slot].destination), layer);
    return id < 0 ? 0.0f : getModulatedParameterValue(id, 0xFFFFu);
}

float OS::getFxGroupModSlotTargetValue(int group, int slot) const
{
    const int id = findFxGroupModDestination(fieldName(currentPreset->fxGroups[group].modSlots[slot].destination), group);
    return id < 0 ? 0.0f : getModulatedParameterValue(id, 0xFFFFu);
}
