/*
 * Runs an expansion's presets through three callbacks that share one context: a check of the
 * sample folder, the fixer for a single preset, and a final pass that sets unused sample files
 * aside. The final pass compares the names and the skip count held in that context with the .ovs
 * files on disk. The folder prefix and the list of known folders have to be filled in before the
 * batch starts, because the callbacks work from them.
 */
#include "tools/ExpansionProcessing.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPath.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "tools/PresetFixer.h"

using Tarq::Logging;
using Tarq::LogLevel;

juce::File ExpansionRunContext::sampleFolder() const
{
    // The stored name ends in a slash because it also serves as a reference prefix, so the slash
    // is cut here: "Pads/" gives the child folder "Pads".
    return engine.samplesFolder.getChildFile(expansionSampleFolder.trimCharactersAtEnd("/"));
}

namespace Tarq::Tools
{
bool prepareExpansionRun(ExpansionRunContext& context)
{
    // Without optimize no later step uses the sample folder, so its absence doesn't stop the run.
    if (!context.options.optimize)
        return true;
    const auto folder = context.expansionSampleFolder.trimCharactersAtEnd("/");
    // The folder name comes from content properties: it has to be one folder inside "Samples".
    if ((folder.isNotEmpty() && !isFolderName(folder)) || !context.sampleFolder().isDirectory())
    {
        Logging::logMessage("destination folder \"" + context.expansionSampleFolder + "\" does not exist!",
                            LogLevel::error);
        Logging::logMessage("Please make sure the destination expansion has been downloaded via the cloud app",
                            LogLevel::error);
        return false;
    }
    return true;
}

void moveUnusedSamples(ExpansionRunContext& context)
{
    const auto& o = context.options;
    if (!o.optimize || !o.detectUnusedSamples)
        return;
    // One skipped preset is enough to give up: its samples may be missing from usedSamples, and
    // files it still needs would be moved away.
    if (context.skippedPresets != 0)
    {
        Logging::logMessage("couldn't detect unused samples because " + juce::String(context.skippedPresets)
                                + " preset(s) were skipped due to processing errors.",
                            LogLevel::error);
        return;
    }
    const auto folder = context.sampleFolder();
    const auto prefix = "\"" + context.expansionSampleFolder + "\"";
    juce::StringArray unused;
    // The search isn't recursive, so files already in "unused" are not found again. Names are
    // compared without extension or case: "Kick" in usedSamples keeps kick.ovs. Collecting first
    // and moving later leaves the folder unchanged while it is being iterated.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.ovs", juce::File::findFiles))
        if (!context.usedSamples.contains(entry.getFile().getFileNameWithoutExtension(), true))
            unused.add(entry.getFile().getFileNameWithoutExtension());
    if (unused.isEmpty())
    {
        Logging::logMessage("No unused samples in " + prefix + ".", LogLevel::info);
        return;
    }
    Logging::logMessage("found " + juce::String(unused.size()) + " unused sample(s) in " + prefix + ".",
                        LogLevel::info);
    if (o.simulate)
        return;
    const auto aside = folder.getChildFile("unused");
    // This also succeeds when the folder is left over from an earlier run.
    if (!aside.createDirectory())
    {
        Logging::logMessage("Couldn't created \"unused\" folder in " + prefix + ".", LogLevel::error);
        return;
    }
    // moveFileTo replaces a file of the same name already in "unused". A failed move is logged and
    // the loop carries on with the next name.
    for (const auto& stem : unused)
        if (!folder.getChildFile(stem + ".ovs").moveFileTo(aside.getChildFile(stem + ".ovs")))
            Logging::logMessage("Couldn't move \"" + stem + ".ovs\" to \"unused\" folder in " + prefix + ".",
                                LogLevel::error);
}

void runProcessExpansion(OS& engine, const juce::String& name, const Preset_ProcessorOptions& options,
                         const ProgressFunction& progress)
{
    // The callbacks below capture this object by reference, so it has to outlive the batchProcess
    // call.
    ExpansionRunContext context(engine, options);
    if (const auto product = PresetNameCache::getInstance()->getContentPresetFolders(name))
        context.expansionSampleFolder = product->sampleFolder + "/";
    context.knownSampleFolders = {"OSC/", "Rom/", "ROMExt/", "ROMEx2/", options.legacySampleFolder, "Rom4WT/"};
    // The expansion's own folder counts as known only when optimizing. This has to follow the
    // product lookup, which fills in the prefix.
    if (options.optimize)
        context.knownSampleFolders.add(context.expansionSampleFolder);

    Preset_Processor processor(engine);
    processor.batchProcess(
        name, [&context](const juce::File&, const juce::File&) { return prepareExpansionRun(context); },
        [&context](const juce::File& file, OS_PRESET& preset) { return fixExpansionPreset(file, preset, context); },
        [&context](const juce::File&, const juce::File&) { moveUnusedSamples(context); }, progress);
}

} // namespace Tarq::Tools
