#pragma once

#include "state/records/PresetRecords.h"

// Which oscillator slots a sound uses follows from the layers alone. The queries only read the preset.
using SlotList = Tarq::IndexList<Tarq::kNumOscillators>;
using LayerList = Tarq::IndexList<Tarq::kNumLayers>;

// Slots whose source flag is set in the layer, whether the layer is enabled or not.
SlotList getLayerOscillators(const OS_PRESET& preset, int layer) noexcept;
// The union over the enabled layers.
SlotList getUsedOscillators(const OS_PRESET& preset) noexcept;
// 0..63 without the used slots: the free slots for a new oscillator.
SlotList getUnusedOscillators(const OS_PRESET& preset) noexcept;
// The enabled layers whose source flags include the slot.
LayerList getLayersUsingOscillator(const OS_PRESET& preset, int slot) noexcept;
// "OSC", "SMP", "TS" ... for an oscillator type; "" outside the types.
const char* getOscillatorTypeShortName(int type) noexcept;
