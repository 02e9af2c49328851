#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Tarq
{
// Display texts of layer and FX-group keys ("layer3" gives "Layer3", "hihats" gives "Hi-Hats");
// keys not in the table come back unchanged.
juce::String getLayerDisplayName(const juce::String& key);
juce::String getFXGroupDisplayName(const juce::String& key);
// "arp" for "main", "layer" for keys starting with "layer", else the key.
juce::String getLayerGroupName(const juce::String& key);

// XXH64 (seed 0) of the UTF-8 bytes: the id of a preset path.
std::uint64_t getStringHash(const juce::String& text);

// Truncated toward zero: "-3", "+12", and "C" for 0.
juce::String formatSignedInteger(double value);
double parseIntegerText(const juce::String& text);

// A 0..127 control as a sync rate ("1/4 T") or a time from 1 ms to 5.0 s, and back.
juce::String formatSyncOrTime(bool synced, double value);
double parseSyncOrTime(const juce::String& text, bool synced);
} // namespace Tarq
