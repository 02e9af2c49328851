#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
class PresetNameCache;
}

namespace OSHelpers
{
// After a library folder was moved on disk or given a new name: every preset file now in the folder of the new
// key takes its cached information (likes, hidden flags, bookmarks, history, its preview) from its old key, so
// that a renamed library keeps what the user marked in it.
void movePresetFolderInfo(Tarq::PresetNameCache& cache, const juce::String& oldFolderKey,
                          const juce::String& newFolderKey);

// Gives a library ("dir/") folder a new name on disk, as both librarians' folder menus do: the preset folder and
// the sample folder move together, the presets keep their cached information and their sample references are
// redirected to the new folder name. False, with nothing changed, when either key leaves "Presets", the folder
// is missing or the new name is taken.
bool moveLibraryFolder(Tarq::PresetNameCache& cache, const juce::String& oldFolderKey,
                       const juce::String& newFolderKey);
} // namespace OSHelpers
