#pragma once

#include "state/records/PresetRecords.h"

class OS;

// A copy of one oscillator slot's records and name. One per process; message thread only.
class OscClipboard
{
public:
    static OscClipboard& get();

    void copyOscillator(const OS_PRESET& preset, int slot);
    // False (and nothing changed) when nothing was copied or the slot is out of range.
    bool pasteOscillator(OS& engine, int slot);
    void clear();

    Tarq::u8 copied = 0;
    OSC_PRESET osc{};
    OSC_NAME_PRESET name{};
    Tarq::FMPreset fm{};
    CLOUD_PRESET cloud{};
    RETRO_PRESET retro{};
    GRAIN_PRESET grain{};

private:
    OscClipboard();
};
