#pragma once

#include "content/library/PresetPath.h"

#include <juce_core/juce_core.h>

namespace retro
{
// Category order: whole file names (code first), natural and case-insensitive; the folder never counts.
bool comparePresetFileNames(const Tarq::PresetPath& a, const Tarq::PresetPath& b);
// Name order: the name behind the two-character code; a name shorter than the code compares as empty.
bool comparePresetNamesWithoutCategory(const Tarq::PresetPath& a, const Tarq::PresetPath& b);
// The result rows in the order the sort-by-name flag asks for.
void sortResults(juce::Array<Tarq::PresetPath>& rows, bool sortByName);
} // namespace retro
