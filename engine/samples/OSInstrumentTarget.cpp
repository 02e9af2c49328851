/*
 * Carries out an instrument import on the engine's current preset and oscillator slots.
 * beginChanges suspends and locks the engine and endChanges undoes both, so the two must be
 * paired. The layer and sample methods write straight into the preset, and finish lets the engine
 * take the result over. applyChanges hands a whole run of such calls to the engine as one edit.
 * Every method first tests the weak reference and does nothing, or returns a neutral value, once
 * the engine is gone.
 */
#include "engine/samples/OSInstrumentTarget.h"

#include "engine/OS.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "foundation/TextUtilities.h"

#include <cstring>

namespace Tarq
{
OSInstrumentTarget::OSInstrumentTarget(OS& engine) : os(&engine) {}

bool OSInstrumentTarget::isAvailable()
{
    return os.get() != nullptr;
}

void OSInstrumentTarget::beginChanges()
{
    if (os.get() == nullptr) return;
    // The sounding voices belong to the sound being replaced.
    os->suspendAndLock();
    os->initEventPool();
}

void OSInstrumentTarget::endChanges()
{
    if (os.get() != nullptr) os->unlockAndResume();
}

void OSInstrumentTarget::resetSound()
{
    if (os.get() == nullptr) return;
    const ScopedCriticalRegion guard(os->getEngineLock());
    os->initPreset(false);
    for (int slot = 0; slot < kNumOscillators; ++slot)
        os->releaseOscillatorSample(slot);
}

void OSInstrumentTarget::nameSound(const juce::String& name)
{
    if (os.get() == nullptr) return;
    // "--" is the code of no category; the name is cut at a whole character where the field ends.
    auto& field = os->currentPreset->properties.name;
    // Zeroing the whole field leaves no tail of a longer old name behind the terminator.
    std::memset(field, 0, sizeof(field));
    ("-- " + name).copyToUTF8(field, sizeof(field));
}

bool OSInstrumentTarget::isLayerEnabled(int layer)
{
    return os.get() != nullptr && os->currentPreset->layer(layer).properties.enable != 0;
}

void OSInstrumentTarget::createLayer(int layer, const LayerAmp& amp, bool releaseTrigger)
{
    if (os.get() == nullptr) return;
    auto& l = os->currentPreset->layer(layer);
    // The defaults go in first, since they would overwrite the values set below.
    setLayerDefaults(l);
    l.properties.enable = 1;
    copyStringZeroed(l.properties.name, juce::String::formatted("layer%d", layer + 1).toRawUTF8(),
                     sizeof(l.properties.name));
    if (releaseTrigger) l.properties.trigMode = 1;
    l.amp.pan = amp.pan;
    l.amp.attack = amp.attack;
    l.amp.hold = amp.hold;
    l.amp.decay = amp.decay;
    l.amp.sustain = amp.sustain;
    l.amp.release = amp.release;
    l.amp.velocityTracking = amp.velocityTracking;
    // These two belong to the sound, not the layer, so the layer created last decides them.
    os->currentPreset->properties.velocityVolume = amp.soundVelocity;
    os->currentPreset->properties.volumeBoost = amp.soundBoost;
}

void OSInstrumentTarget::clearLayerSolo(int layer)
{
    // Clears this layer's bit alone: layer 2 turns a mask of 0b0111 into 0b0011.
    if (os.get() != nullptr) os->currentPreset->layerSoloMask &= ~(u32(1) << layer);
}

int OSInstrumentTarget::findFreeOscillator()
{
    if (os.get() == nullptr) return -1;
    const auto free = getUnusedOscillators(*os->currentPreset);
    // The first unused slot, or -1 when all are taken.
    return free.size() > 0 ? int(free[0]) : -1;
}

void OSInstrumentTarget::placeSample(int slot, int layer, const PlacedSample& sample)
{
    if (os.get() == nullptr) return;
    // Slot and layer index the preset unchecked, so a -1 from findFreeOscillator must not reach
    // this point.
    auto& osc = os->currentPreset->osc[slot];
    os->currentPreset->layer(layer).sourceOsc.oscillators[slot] = 1;
    osc.type = kOscSample;
    osc.rangesOn = 1;
    osc.keyLow = i8(sample.keyLow);
    osc.keyHigh = i8(sample.keyHigh);
    osc.velocityLow = i8(sample.velLow);
    osc.velocityHigh = i8(sample.velHigh);
    osc.velocityFadeOut = i8(sample.velFadeOut);
    // Clamped before the cast because an i8 would wrap: 200 becomes 127, not -56.
    osc.keyTracking = i8(juce::jlimit(-128, 127, sample.keyTracking));
    osc.volume = sample.volume;
    os->loadOscillatorSample(slot, sample.sampleName.toRawUTF8());
}

void OSInstrumentTarget::finish()
{
    if (os.get() != nullptr) os->updateFromPreset();
}

IMPORT_PRESET& OSInstrumentTarget::getRememberedOptions()
{
    // The fallback is a member, so the returned reference stays valid as long as this target does.
    return os.get() != nullptr ? os->instance.import : unattached;
}

juce::String OSInstrumentTarget::getNoteName(int key)
{
    return os.get() != nullptr ? os->getNoteName(key) : juce::String();
}

void OSInstrumentTarget::applyChanges(std::function<void(InstrumentImportTarget&)> changes)
{
    if (os.get() == nullptr) return;
    // Left to a load, the edit runs after this target may be gone: it writes through one of its own.
    os->applyEdit([changes = std::move(changes), sound = std::make_shared<OSInstrumentTarget>(*os)]
                  { changes(*sound); });
}
} // namespace Tarq
