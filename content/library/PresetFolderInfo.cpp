#include "content/library/PresetFolderInfo.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPath.h"
#include "content/library/PresetPreviews.h"

namespace OSHelpers
{
using Tarq::PresetPath;

void movePresetFolderInfo(Tarq::PresetNameCache& cache, const juce::String& oldFolderKey, const juce::String& newFolderKey)
{
    const auto folder = presetKeyToFile(newFolderKey);
    if (!folder.isDirectory()) return;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.fxp"))
    {
        const auto name = file.getFileNameWithoutExtension();
        const auto oldKey = oldFolderKey + "/" + name, newKey = newFolderKey + "/" + name;
        const PresetPath from(oldKey, makeKeySearchMask(oldKey)), to(newKey, makeKeySearchMask(newKey));
        cache.renamePreset(from.path, to);
        if (auto* previews = Tarq::PresetPreviews::getInstance()) previews->renamePreview(from, to);
    }
}
} // namespace OSHelpers
