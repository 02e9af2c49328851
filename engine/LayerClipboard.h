#pragma once

#include "state/records/PresetRecords.h"

class OS;

// Copies of a layer, its filter section, its settings and an arpeggiator, with the oscillator slots the layer
// plays. One per process: a copy made in one instance can be pasted into another. Message thread only.
class LayerClipboard
{
public:
    static LayerClipboard& get();

    void copyLayer(OS& engine, const LAY_PRESET& layer);
    // False (and nothing changed) when nothing was copied or the record is not one of the engine's layers.
    bool pasteLayer(OS& engine, LAY_PRESET& layer);
    void copyFilters(const LAY_PRESET& layer);
    bool pasteFilters(OS& engine, LAY_PRESET& layer);
    void copyLayerSettings(const LAY_PRESET& layer);
    bool pasteLayerSettings(OS& engine, LAY_PRESET& layer);
    // Layer -1 is the preset's own arpeggiator.
    void copyArp(const OS_PRESET& preset, int layer);
    bool pasteArp(OS& engine, OS_PRESET& preset, int layer);
    static void renumberLayerName(OS& engine, LAY_PRESET& layer);

    void clear();

    Tarq::u8 layerCopied = 0;
    Tarq::u8 filtersCopied = 0;
    Tarq::u8 settingsCopied = 0;
    LAY_PRESET layer{};
    Tarq::u8 arpCopied = 0;
    const OS* sourceEngine = nullptr;
    ARP_PRESET arp{};
    ARP_PATTERN_PRESET arpPattern{};
    SEQUENCE_PRESET sequence{};
    OSC_PRESET osc[Tarq::kNumOscillators]{};
    OSC_NAME_PRESET oscNames[Tarq::kNumOscillators]{};
    Tarq::FMPreset fm[Tarq::kNumOscillators]{};
    CLOUD_PRESET cloud[Tarq::kNumOscillators]{};
    RETRO_PRESET retro[Tarq::kNumOscillators]{};
    GRAIN_PRESET grain[Tarq::kNumOscillators]{};

private:
    LayerClipboard();
};
