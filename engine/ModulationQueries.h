#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

// Questions about the modulation slots of a preset, source ids by short name, and envelope time texts.
namespace Tarq::ModulationQueries
{
// A destination counts as used when a main, FX-group or layer matrix slot names it (containment, any case);
// the layers' function matrices are not looked at.
bool isModDestinationUsed(const OS_PRESET& preset, const juce::String& name);
bool isMainModDestinationUsed(const OS_PRESET& preset, const juce::String& name);
bool isFXGroupModDestinationUsed(const OS_PRESET& preset, int group, const juce::String& name);
bool isMainModSourceUsed(const OS_PRESET& preset, int source);
// "m1".."m4" and "f1".."f16" are short for the macros and followers; 0 when the table has no such name.
int getModSourceId(const juce::String& name);

// 15 s times (value / 127) cubed: "%d ms" below a second (truncated), else "%.1f s".
juce::String envelopeTimeToText(double value);
// The text's leading number, in seconds, back to 0..127.
double envelopeTimeFromText(const juce::String& text);
Tarq::u8 envelopeTimeToValue(float seconds);
} // namespace Tarq::ModulationQueries
