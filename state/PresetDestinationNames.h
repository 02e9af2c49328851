#pragma once

#include "state/records/PresetRecords.h"
#include "tables/ModDestinationCatalogue.h"

// The layer and FX-group names of an edit buffer for the destination lists, read when a list is built: a
// field up to its first zero byte and never past it, UTF-8 where it is valid (as the editor writes names).
class PresetDestinationNames final : public Tarq::ModDestinationUnitNames
{
public:
    explicit PresetDestinationNames(const OS_PRESET& source) noexcept : preset(source) {}

    juce::String layerName(int layer) const override;
    juce::String fxGroupName(int group) const override;

private:
    const OS_PRESET& preset;
};
