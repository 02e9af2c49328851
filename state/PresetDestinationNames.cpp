/*
 * Turns the name fields of the referenced preset into strings on each call, keeping no copy.
 */
#include "state/PresetDestinationNames.h"

#include "foundation/TextUtilities.h"

juce::String PresetDestinationNames::layerName(int layer) const
{
    return Tarq::textFromField(preset.layer(layer).properties.name);
}

juce::String PresetDestinationNames::fxGroupName(int group) const
{
    return Tarq::textFromField(preset.fxGroups[group].properties.name);
}
