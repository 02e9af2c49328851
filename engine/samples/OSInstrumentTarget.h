#pragma once

#include "content/samples/InstrumentImport.h"

#include <juce_core/juce_core.h>

class OS;

namespace Tarq
{
// The engine's sound as the target of an instrument import (what the editor's helpers would otherwise do:
// layers, oscillator types and sources, key and velocity ranges). The import's posted callbacks may run after
// the instance closed: the engine is reached through a weak reference, and every change is dropped once it is gone.
class OSInstrumentTarget : public InstrumentImportTarget
{
  public:
    explicit OSInstrumentTarget(OS& engine);

    // As every edit of the sound (OS::applyEdit): a load running on another thread makes it once it has ended.
    void applyChanges(std::function<void(InstrumentImportTarget&)> changes) override;
    void beginChanges() override;
    void endChanges() override;
    void resetSound() override;
    void nameSound(const juce::String& name) override;
    bool isLayerEnabled(int layer) override;
    void createLayer(int layer, const LayerAmp& amp, bool releaseTrigger) override;
    void clearLayerSolo(int layer) override;
    int findFreeOscillator() override;
    void placeSample(int slot, int layer, const PlacedSample& sample) override;
    void finish() override;
    IMPORT_PRESET& getRememberedOptions() override;
    juce::String getNoteName(int key) override;
    bool isAvailable() override;

  private:
    juce::WeakReference<OS> os;
    IMPORT_PRESET unattached{}; // what the options read and write once the engine is gone
};
} // namespace Tarq
