#pragma once

#include "state/records/PresetRecords.h"

class OS;

// A copy of one FX group. One per process; message thread only.
class FxGroupClipboard
{
public:
    static FxGroupClipboard& get();

    void copyFxGroup(const FX_GROUP_PRESET& group);
    // False (and nothing changed) when nothing was copied or the record is not one of the engine's groups.
    bool pasteFxGroup(OS& engine, FX_GROUP_PRESET& group);
    void clear();

    Tarq::u8 copied = 0;
    FX_GROUP_PRESET group{};

private:
    FxGroupClipboard() = default;
};
