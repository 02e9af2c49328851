#pragma once

#include "content/samples/InstrumentImport.h"

class OS;

namespace Tarq
{
// The engine's sound as the target of an instrument import (what the editor's helpers would otherwise do:
// layers, oscillator types and sources, key and velocity ranges).
class OSInstrumentTarget : public InstrumentImportTarget
{
  public:
    explicit OSInstrumentTarget(OS& engine) : os(engine) {}

    void beginChanges() override;
    void endChanges() override;
    void resetSound() override;
    bool isLayerEnabled(int layer) override;
    void createLayer(int layer, const LayerAmp& amp, bool releaseTrigger) override;
    void clearLayerSolo(int layer) override;
    int findFreeOscillator() override;
    void placeSample(int slot, int layer, const PlacedSample& sample) override;
    void finish() override;
    IMPORT_PRESET& getRememberedOptions() override;
    juce::String getNoteName(int key) override;

  private:
    OS& os;
};
} // namespace Tarq
