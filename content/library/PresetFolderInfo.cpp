/*
 * Moves what hangs on a preset's key when its library folder gets another name. moveLibraryFolder
 * first moves the preset folder on disk, then calls movePresetFolderInfo, which lists the files at
 * the new place and works out their old keys from them, so it must run after the move. The sample
 * folder and the sample references in the presets come last.
 */
#include "content/library/PresetFolderInfo.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPath.h"
#include "content/library/PresetPreviews.h"
#include "content/library/SampleRedirect.h"
#include "foundation/ProcessValues.h"

namespace OSHelpers
{
using Tarq::PresetPath;
using Tarq::getLibraryFolder;
namespace PresetKeys = Tarq::PresetKeys;

void movePresetFolderInfo(Tarq::PresetNameCache& cache, const juce::String& oldFolderKey, const juce::String& newFolderKey)
{
    const auto folder = presetKeyToFile(newFolderKey);
    if (!folder.isDirectory()) return;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.fxp"))
    {
        const auto name = file.getFileNameWithoutExtension();
        // Only the folder part differs: for Soft.fxp moved from dir/Pads to dir/Keys,
        // dir/Pads/Soft becomes dir/Keys/Soft.
        const auto oldKey = oldFolderKey + "/" + name, newKey = newFolderKey + "/" + name;
        const PresetPath from(oldKey, makeKeySearchMask(oldKey)), to(newKey, makeKeySearchMask(newKey));
        cache.renamePreset(from.path, to);
        if (auto* previews = Tarq::PresetPreviews::getInstance()) previews->renamePreview(from, to);
    }
}

bool moveLibraryFolder(Tarq::PresetNameCache& cache, const juce::String& oldFolderKey, const juce::String& newFolderKey)
{
    const auto isLibraryKey = [](const juce::String& key) {
        return key.startsWith(PresetKeys::library) && isFolderName(key.substring(4));
    };
    // Both keys are checked before the disk is touched; substring(4) drops "dir/", so dir/Pads is
    // tested as Pads.
    if (!isLibraryKey(oldFolderKey) || !isLibraryKey(newFolderKey) || oldFolderKey == newFolderKey) return false;
    const auto oldName = oldFolderKey.substring(4), newName = newFolderKey.substring(4);
    const auto presets = getLibraryFolder().getChildFile("Presets"), samples = getLibraryFolder().getChildFile("Samples");
    const auto from = presets.getChildFile(oldName), to = presets.getChildFile(newName);
    // A move onto an existing folder would merge two libraries' presets.
    if (!from.isDirectory() || to.exists() || !from.moveFileTo(to)) return false;
    movePresetFolderInfo(cache, oldFolderKey, newFolderKey);
    const auto oldSamples = samples.getChildFile(oldName), newSamples = samples.getChildFile(newName);
    // References are redirected unless the samples stayed behind under the old name.
    if (!oldSamples.isDirectory() || (!newSamples.exists() && oldSamples.moveFileTo(newSamples)))
        Tarq::redirectSamples(to, oldName, newName);
    // Also true when the samples stayed behind; the presets then keep their references to the old
    // sample folder name.
    return true;
}
} // namespace OSHelpers
