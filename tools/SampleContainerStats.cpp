/*
 * Collects one CSV line per zone in memory while loading the containers of each expansion in turn,
 * and writes the report in one go at the end. listContainers finds the files, ToolSampleContainer
 * reads them and zoneLine formats each record. Containers that cannot be used add no lines but do
 * not end the run. After a stop nothing is written, so the lines gathered so far are dropped.
 */
#include "tools/SampleContainerStats.h"

#include "content/library/PresetPath.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/TextUtilities.h"
#include "tools/ToolSampleContainer.h"

namespace Tarq::Tools
{
namespace
{
// An empty list stands for a refused name, a path that does not fit and a folder without
// containers alike; the caller treats them all as nothing to report.
juce::Array<juce::File> listContainers(const juce::String& folderName)
{
    juce::Array<juce::File> files;
    // The name names one folder inside "Samples"; anything else lists nothing.
    if (!isFolderName(folderName))
        return files;
    char path[1024];
    if (!formatPath(path, "%s/Samples/%s/", libraryPathText().toRawUTF8(), folderName.toRawUTF8()))
        return files;
    const juce::File folder(juce::String::fromUTF8(path));
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (!entry.isDirectory() && entry.getFile().hasFileExtension("ovs"))
            files.add(entry.getFile());
    return files;
}

// The fields must stay in the order of the heading line in runGenerateOvsStats, 17 in both; a new
// column has to be added in both places. The variation and zone counts repeat on each line, the
// latter counting only the zone's own variation.
juce::String zoneLine(const juce::String& xp, const juce::String& ovs, bool wavetable, int variations, int zones,
                      const OvsZoneRecord& r)
{
    juce::StringArray f;
    f.add(xp);
    f.add(ovs);
    f.add(r.getName());
    f.add(wavetable ? "wavetable" : "sample");
    f.add(juce::String(variations));
    f.add(juce::String(zones));
    f.add(juce::String(r.isStereo() ? 2 : 1));
    f.add(juce::String(int(r.rootKey)));
    f.add(juce::String(int(r.lowKey)));
    f.add(juce::String(int(r.highKey)));
    f.add(juce::String(i32(r.length)));
    f.add(r.loops() ? "looped" : "oneshot");
    f.add(juce::String(i32(r.loopStart)));
    f.add(juce::String(i32(r.loopEnd)));
    // The plain difference, with no extra one added: a loop from 100 to 500 is reported as 400.
    f.add(juce::String(i32(r.loopEnd - r.loopStart)));
    // Read as a signed byte before printing, so 127 stays 127 but 200 would appear as -56.
    f.add(juce::String(int(i8(r.lowVelocity))));
    f.add(juce::String(int(i8(r.highVelocity))));
    return f.joinIntoString(",");
}
} // namespace

void runGenerateOvsStats(const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress)
{
    postProgress(onTotalProgress, 0.0f);
    juce::StringArray lines;
    lines.add("xp,ovs,name,type,numVariations,numSamples,channel,root,keyLO,keyHI,length,looped,loopStart,loopEnd,"
              "loopLen,velLO,velHI");
    for (const auto& name : expansions)
    {
        if (stopRequested())
            break;
        // Posted before the folder is read, so two different expansions give 0 and 0.5, and 1
        // follows after the report.
        postProgress(onTotalProgress,
                     juce::jmin(0.999f, float(expansions.indexOf(name)) / float(expansions.size())));
        char xpBuffer[128];
        copyStringZeroed(xpBuffer, name.toRawUTF8(), 128);
        const auto xp = juce::String::fromUTF8(xpBuffer);
        const auto files = listContainers(xp);
        // Leaving here also keeps the division below away from zero.
        if (files.isEmpty())
            continue;
        if (onExpansionProgress)
            onExpansionProgress(0.0f);
        const float step = 1.0f / float(files.size());
        int k = 0;
        for (const auto& file : files)
        {
            if (stopRequested())
                break;
            const auto stem = file.getFileNameWithoutExtension();
            const bool wavetable = stem.startsWithChar('&');
            // Declared inside the loop so that each container's data is released before the next
            // one is loaded.
            ToolSampleContainer container;
            const auto result = container.load(xp, stem);
            // Unreadable containers are passed over without a message and without moving the
            // progress, whereas corrupt ones are logged and counted as done.
            if (result == ToolSampleContainer::Result::unreadable)
                continue;
            if (result == ToolSampleContainer::Result::corrupt)
                Logging::logMessage("Can't load \"" + xp + "/" + stem + ".ovs\"", LogLevel::error);
            else
                for (const auto& variation : container.variations)
                    for (const auto& record : variation.records)
                        lines.add(zoneLine(xp, stem, wavetable, container.variationCount(),
                                           int(variation.records.size()), record));
            ++k;
            if (onExpansionProgress)
                onExpansionProgress(float(k) * step);
        }
    }
    // A stopped run has seen only some containers: the last complete report stays.
    if (!stopRequested())
    {
        const auto report = Paths::desktopFolder().getChildFile("Orvel OVS Stats.csv");
        report.getParentDirectory().createDirectory();
        // JUCE writes to a temporary file and then swaps it in, so a failed write does not cut the
        // old report short. The arguments ask for UTF-8 without a byte order mark and leave the
        // "\n" line ends alone.
        if (!report.replaceWithText(lines.joinIntoString("\n"), false, false, nullptr))
            Logging::logMessage("Couldn't write " + report.getFullPathName(), LogLevel::error);
    }
    postProgress(onTotalProgress, 1.0f);
}

} // namespace Tarq::Tools
