#include "content/library/SampleRedirect.h"

#include "content/library/SampleReferences.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/TextUtilities.h"

namespace Tarq
{
void redirectPresetSamples(OS& engine, const juce::File& preset, const juce::String& oldFolder,
                           const juce::String& newFolder)
{
    if (!engine.loadFXP(preset))
        return;
    const auto from = oldFolder + "/", to = newFolder + "/";
    SampleReferences::visit(engine.preset, [&](const juce::String& name, bool impulse) -> juce::String {
        if (impulse && !name.containsChar('/'))
            return {};
        return name.startsWith(from) ? name.replace(from, to) : juce::String();
    });
    copyStringZeroed(engine.preset.properties.collection, newFolder.toRawUTF8(),
                     i32(sizeof(engine.preset.properties.collection)));
    engine.saveFXP(preset);
}

void redirectSamples(const juce::File& folder, const juce::String& oldFolder, const juce::String& newFolder)
{
    juce::Thread::launch([folder, oldFolder, newFolder] {
        auto processor = std::make_unique<OrvelAudioProcessor>(true);
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.fxp", juce::File::findFiles))
            redirectPresetSamples(processor->getEngine(), entry.getFile(), oldFolder, newFolder);
    });
}
} // namespace Tarq
