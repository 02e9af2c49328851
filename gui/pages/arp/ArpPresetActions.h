#pragma once

#include "gui/pages/arp/ArpPageHost.h"

namespace Tarq::ArpPresetActions
{
// Saves the target (-1 preset level, else a layer) as "<name>.ova" in the user presets: an unusable name shows
// "plb_rename_error", an existing file asks "prs_overwrite", a failed write shows "arp_save_error". The file is
// written aside and renamed, so an existing preset stays whole on failure. `saved` runs once the file is written
// (after the question, where one is asked).
void save(ArpPageHost& host, int level, const juce::String& name, std::function<void()> saved = {});
// Loads a file into the target; a refusal shows its message and leaves the records as they were.
bool load(ArpPageHost& host, int level, const juce::File& file);
} // namespace Tarq::ArpPresetActions
