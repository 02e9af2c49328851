/*
 * Builds plugin instances that render a preset file without a host. The plain variant loads the
 * file into a fresh offline processor and reseeds the engine's random generator last. The preview
 * variant starts from that result, rewrites the loaded preset records in memory, has the engine
 * take them up, and then swaps shapes on the live oscillators. The preset file itself is only
 * read.
 */
#include "engine/OfflineProcessor.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"

#include <cstring>
#include <memory>

using namespace Tarq;

namespace
{
bool startsWithIgnoringCase(const char* text, const char* prefix) noexcept
{
    return juce::String(text).startsWithIgnoreCase(prefix);
}

bool isFirstReverbFamily(const char (&type)[16]) noexcept
{
    // The name may fill all 16 bytes with no terminator, so its length is bounded. The comparison
    // is exact, case included.
    const juce::String name(juce::CharPointer_UTF8(type), strnlen(type, sizeof type));
    return name == "room" || name == "hall" || name == "arena";
}

void simplify(OS& os)
{
    OS_PRESET& p = os.preset;
    os.instance.sound.latencyMode = 0;
    for (auto& layer : p.layers)
    {
        if (layer.properties.enable == 0) continue;
        for (auto& lfo : layer.lfos)
            if (lfo.shape == 6) lfo.shape = 0;
        for (auto& filter : layer.filters)
            filter.random = 0;
        if (layer.properties.oscMode == 1) layer.properties.oscMode = 2;
        if (layer.arp.mode == 4) layer.arp.mode = 0;
        layer.properties.probability = 100;
        layer.amp.randomPan = 0;
        layer.arp.strumDelay = 0;
    }
    if (p.arp.mode == 4) p.arp.mode = 0;
    p.arp.strumDelay = 0;
    for (auto& group : p.fxGroups)
    {
        for (auto& lfo : group.lfos)
            if (lfo.shape == 6) lfo.shape = 0;
        auto& type = group.chain.reverb.type;
        // Six bytes are the five letters plus the zero that ends the name, whatever stood behind
        // it.
        if (isFirstReverbFamily(type)) std::memcpy(type, "solar", 6);
    }
    for (auto& osc : p.osc)
    {
        if (osc.unisonMode == 1) osc.unisonMode = 0;
        if (osc.variation == 0) osc.variation = 1;
        if (osc.variationShiftMode == 1) osc.variationShiftMode = 2;
        // Collapses the range to its lower end: 20 to 90 becomes 20 to 20.
        osc.phaseMax = osc.phaseMin;
        osc.randomDetune = 0;
    }
}
} // namespace

juce::AudioProcessor* createOfflineProcessor(juce::File presetFile)
{
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    OS& os = processor->getEngine();
    os.instance.sound.arpMode = 0;
    if (!os.loadFXP(presetFile)) return nullptr;
    // The render starts from the seed, whatever the load drew.
    randomSeed(os.random, OS::kOfflineRandomSeed);
    // Ownership leaves the unique_ptr only after a successful load; the early return destroys the
    // processor.
    return processor.release();
}

juce::AudioProcessor* createPreviewProcessor(juce::File presetFile)
{
    std::unique_ptr<juce::AudioProcessor> processor(createOfflineProcessor(presetFile));
    if (processor == nullptr) return nullptr;
    // The cast holds because createOfflineProcessor builds no other processor type.
    OS& os = static_cast<OrvelAudioProcessor&>(*processor).getEngine();
    simplify(os);
    // simplify changed only records, so the engine must take them up; the shape swaps follow so
    // that this refresh cannot overwrite them.
    os.updateFromPreset();
    // Noises sound as a sine.
    for (auto& slot : os.oscillators)
        for (auto* va : {slot.vaMain.get(), slot.vaOctave.get()})
            if (va != nullptr && (startsWithIgnoringCase(va->getShapeName(), "NOISE_BLUE") ||
                                  startsWithIgnoringCase(va->getShapeName(), "NOISE_WHITE")))
                va->setShape("BASIC_SINE");
    return processor.release();
}
