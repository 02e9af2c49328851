/*
 * Lists the presets of each entry and hands them one by one to the shared PresetPreviews renderer.
 * User presets are filled in where a preview is missing, while expansion previews are deleted and
 * rendered again. Stop requests are checked before each entry and each preset, and the total
 * progress reaches 1 even after a stop.
 */
#include "tools/PreviewGeneration.h"

#include "content/library/PresetPath.h"
#include "content/library/PresetPreviews.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"

namespace Tarq::Tools
{
void runGeneratePreviews(OS& engine, const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress)
{
    postProgress(onTotalProgress, 0.0f);
    auto* renderer = PresetPreviews::getInstance();
    // Without a renderer the error is logged once and each preset list stays empty, so the loop
    // only moves the total progress along.
    if (renderer == nullptr && !expansions.isEmpty())
        Logging::logMessage("No preview renderer: previews not generated", LogLevel::error);
    for (int i = 0; i < expansions.size() && !stopRequested(); ++i)
    {
        const auto& entry = expansions[i];
        const bool user = entry == "User presets";
        // An expansion name becomes two folders: it must stay one name.
        const auto folder = user ? getUserFolder().getChildFile("User presets")
                                 : (isFolderName(entry) ? engine.presetsFolder.getChildFile(entry) : juce::File());
        juce::Array<juce::File> presets;
        if (renderer != nullptr && folder.isDirectory())
            for (const auto& item : juce::RangedDirectoryIterator(folder, false, "*.fxp",
                                                                  juce::File::findFiles))
                presets.add(item.getFile());
        // Also built for a refused name, but not used then: the empty folder gives no presets to
        // loop over.
        const auto previews = getLibraryFolder().getChildFile("NKS").getChildFile(entry).getChildFile(".previews");
        for (int k = 0; k < presets.size() && !stopRequested(); ++k)
        {
            const auto& preset = presets.getReference(k);
            if (user)
            {
                const auto preview = preset.withFileExtension("ogg");
                if (!preview.exists())
                    renderer->renderPresetPreview(preset, preview, {});
            }
            else
            {
                const auto preview = previews.getChildFile(preset.getFileNameWithoutExtension() + ".nksf.ogg");
                // Removing the old preview first means a render that produces nothing leaves no
                // outdated sound behind.
                if (preview.exists())
                    preview.deleteFile();
                previews.createDirectory();
                renderer->renderPresetPreview(preset, preview, {});
            }
            if (onExpansionProgress)
                onExpansionProgress(float(k + 1) / float(presets.size()));
        }
        // Capped so that 1 is posted only at the end: two entries give 0.5, 0.999 and then 1.
        postProgress(onTotalProgress, juce::jmin(0.999f, float(i + 1) / float(expansions.size())));
    }
    postProgress(onTotalProgress, 1.0f);
}

} // namespace Tarq::Tools
