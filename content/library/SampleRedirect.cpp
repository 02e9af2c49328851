/*
 * Moves sample references in presets from one folder to another, for a single preset or, on a
 * background thread, for a folder's presets in turn with one shared rewriter.
 */
#include "content/library/SampleRedirect.h"
#include "foundation/BackgroundThreads.h"

#include "content/library/SampleReferences.h"
#include "content/library/PresetRewriter.h"
#include "foundation/TextUtilities.h"

namespace Tarq
{
void redirectPresetSamples(PresetRewriter& presets, const juce::File& preset, const juce::String& oldFolder,
                           const juce::String& newFolder)
{
    if (!presets.load(preset))
        return;
    // The slash keeps the match to whole folder names: "Kits" must not catch "Kits2/Kick.wav".
    const auto from = oldFolder + "/", to = newFolder + "/";
    SampleReferences::visit(presets.preset(), [&](const juce::String& name, bool impulse) -> juce::String {
        if (impulse && !name.containsChar('/'))
            return {};
        return name.startsWith(from) ? name.replace(from, to) : juce::String();
    });
    // The collection is set even when no sample name matched, and the size limit keeps the name
    // within the record's fixed field.
    auto& collection = presets.preset().properties.collection;
    copyStringZeroed(collection, newFolder.toRawUTF8(), i32(sizeof(collection)));
    presets.save(preset);
}

void redirectSamples(const juce::File& folder, const juce::String& oldFolder, const juce::String& newFolder)
{
    BackgroundThreads::forProcess().launch("SampleRedirect", [folder, oldFolder, newFolder](juce::Thread&) {
        const auto presets = PresetRewriter::make();
        if (presets == nullptr) return;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.fxp", juce::File::findFiles))
            redirectPresetSamples(*presets, entry.getFile(), oldFolder, newFolder);
    });
}
} // namespace Tarq
