#include "engine/OS.h"

#include "tables/ParameterLayout.h"

#include <cmath>
#include <limits>

using namespace Tarq;
namespace PL = Tarq::ParameterLayout;

namespace
{
// Oscillator parameters that also follow a layer-wide parameter, by position in the oscillator block.
i32 layerParameterOfOscillator(i32 p) noexcept
{
    switch (p)
    {
        case 2: return 4775;
        case 3: return 4776;
        case 4: return 4777;
        case 5: return 4778;
        case 6: return 4779;
        case 7: return 4782;
        case 9: return 4781;
        case 11: return 4784;
        case 12: return 4785;
        default: return -1;
    }
}

constexpr i32 kShared = 128;

// Keys as the render loop writes them: (slot x layer stride + id) x 129 + voice, slot 0 for shared values,
// l for layer l's own parameters (which makes the key the layer's own id) and l + 1 for the per-voice
// oscillator values of layer l.
constexpr i32 keyOf(i32 slot, i32 id, i32 voice) noexcept
{
    return (slot * PL::kLayerStride + id) * 129 + voice;
}
} // namespace

const NoteVoice* OS::findNewestVoice(int layer, int slot) const noexcept
{
    const NoteVoice* best = nullptr;
    const auto* preset = currentPreset;
    for (int i = getActiveNoteEventCount() - 1; i >= 0; --i)
    {
        const auto* event = getActiveNoteEvent(i);
        if (event == nullptr) continue;
        const auto& voice = voiceStates[event->poolIndex];
        if (voice.record == nullptr) continue;
        const int voiceLayer = voice.record->layer;
        if (layer >= 0 && voiceLayer != layer) continue;
        if (slot >= 0)
        {
            if (slot >= kNumOscillators || voiceLayer < 0 || voiceLayer >= kNumLayers || preset == nullptr) continue;
            if (preset->layers[voiceLayer].sourceOsc.oscillators[slot] == 0) continue;
            const bool main = voice.record->gains[slot][0] > 0.0f;
            const bool octave = preset->osc[slot].octaveUpOn != 0 && voice.record->gains[slot][1] > 0.0f;
            if (!main && !octave) continue;
        }
        if (best == nullptr || voice.age < best->age) best = &voice;
    }
    return best;
}

float OS::getModulatedParameterValue(i32 id, u32 layerMask) const noexcept
{
    const auto* pairs = destinations.getSnapshot();
    const int count = pairs != nullptr ? destinations.getSnapshotCount() : 0;
    const auto lookup = [pairs, count](i32 key) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (pairs[i].key == key) return pairs[i].amount;
        return 0.0f;
    };
    if (count == 0 || id < 0) return 0.0f;

    if (id >= PL::kFxGroupBase || id < PL::kOscillatorBase) return lookup(keyOf(0, id, kShared));

    if (id >= PL::kLayerBase)
    {
        const i32 layer = (id - PL::kLayerBase) / PL::kLayerStride;
        const i32 own = (id - PL::kLayerBase) % PL::kLayerStride + PL::kLayerBase;
        const float shared = lookup(keyOf(layer, own, kShared));
        const auto* voice = findNewestVoice(layer, -1);
        return voice != nullptr ? shared + lookup(keyOf(layer, own, voice->index)) : shared;
    }

    // An oscillator id: the first layer whose newest voice carries a per-voice value answers.
    const i32 p = (id - PL::kOscillatorBase) % PL::kOscillatorStride;
    const i32 layerParameter = layerParameterOfOscillator(p);
    float last = 0.0f;
    for (int l = 0; l < kNumLayers; ++l)
    {
        if ((layerMask & (1u << l)) == 0) continue;
        const auto* voice = findNewestVoice(l, -1);
        if (voice == nullptr) continue;
        const float perVoice = lookup(keyOf(l + 1, id, voice->index));
        float sum = lookup(keyOf(0, id, kShared)) + perVoice;
        if (layerParameter >= 0)
            sum += lookup(keyOf(l, layerParameter, kShared)) + lookup(keyOf(l, layerParameter, voice->index));
        if (std::abs(perVoice) > std::numeric_limits<float>::min() || !std::isfinite(sum)) return sum;
        last = sum;
    }
    return last;
}
