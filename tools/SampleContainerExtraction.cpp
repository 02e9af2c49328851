/*
 * Turns the sample containers of each requested folder into WAV files, working on one container at
 * a time. runExtractOVS checks the folder name, counts the containers that isOutOfDate selects,
 * then passes each of them to convertContainer. The modification time of a container's output
 * folder is the record of finished work, so no separate list is kept. Write failures are counted,
 * reset that time and are logged as one total per folder.
 */
#include "tools/SampleContainerExtraction.h"

#include "content/library/PresetPath.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"
#include "tools/ToolSampleContainer.h"
#include "tools/ZoneWavWriter.h"

#include <vector>

namespace Tarq::Tools
{
namespace
{
// Looks at the top level only, so the "wav_out" folder below is not searched. It is called once to
// count and once to convert.
juce::Array<juce::File> listContainers(const juce::File& folder)
{
    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (entry.getFile().hasFileExtension("ovs"))
            files.add(entry.getFile());
    return files;
}

// A missing output counts as time 0 and so as out of date. Equal times also count as out of date,
// since the container may have changed within the same tick.
bool isOutOfDate(const juce::File& container, const char* out)
{
    const auto output = juce::File(juce::String::fromUTF8(out)).getChildFile(container.getFileNameWithoutExtension());
    const juce::int64 outputTime = output.exists() ? output.getLastModificationTime().toMilliseconds() : 0;
    return outputTime <= container.getLastModificationTime().toMilliseconds();
}

// Writes the zones of one container; returns the number of WAV files that could not be written.
int convertContainer(const char* folderName, const char* out, const juce::String& stemText)
{
    // Keeps the UTF-8 bytes alive for stem, which points into it until the function returns.
    const auto stemUtf8 = stemText.toStdString();
    const char* stem = stemUtf8.c_str();
    // A leading '&' marks a wavetable, which gets a single file directly in out rather than a
    // folder of its own.
    const bool wavetable = stemText.startsWithChar('&');
    // Folders are formatted with the same bound as the files: a cut path is never created.
    char folder[1024];
    if (wavetable ? formatPath(folder, "%s", out) : formatPath(folder, "%s%s", out, stem))
        makeDirectoryFormatted("%s", folder);

    ToolSampleContainer container;
    if (container.load(juce::String::fromUTF8(folderName), stemText) != ToolSampleContainer::Result::ok)
    {
        debugTrace("Can't load \"%s/%s.ovs\"\n", folderName, stem);
        return 0;
    }
    int errors = 0;
    if (wavetable)
        return writeZoneWavFormatted("%s%s.wav", &container.variations[0].zones[0], out, stem) ? 0 : 1;
    // The count decides the layout. A single variation puts its files straight into the stem's
    // folder; two or more get numbered subfolders, so the first one goes to "01" and equal zone
    // numbers do not collide.
    const int variations = container.variationCount();
    for (int v = 0; v < variations; ++v)
    {
        const auto& zones = container.variations[std::size_t(v)].zones;
        if (variations >= 2 && formatPath(folder, "%s%s/%02d", out, stem, v + 1))
            makeDirectoriesFormatted("%s", folder);
        for (std::size_t z = 0; z < zones.size(); ++z)
        {
            // The zone number in the file name starts at 1 and has three digits, followed by note
            // and octave of the root key: the first zone of "Bass" starts with "Bass - 001 - ".
            const int key = zones[z].rootKey;
            const bool ok = variations < 2
                                ? writeZoneWavFormatted("%s%s/%s - %03d - %s%d.wav", &zones[z], out, stem, stem,
                                                        int(z + 1), keyNoteName(key), keyOctave(key))
                                : writeZoneWavFormatted("%s%s/%02d/%s - %03d - %s%d.wav", &zones[z], out, stem, v + 1,
                                                        stem, int(z + 1), keyNoteName(key), keyOctave(key));
            // A failed zone does not end the loop; the remaining zones are still written and the
            // caller gets the total.
            errors += ok ? 0 : 1;
        }
        if (variations < 2)
            break;
    }
    return errors;
}
} // namespace

void runExtractOVS(const juce::StringArray& sampleFolders, const ProgressFunction& onTotalProgress,
                   const ProgressFunction& onExpansionProgress)
{
    postProgress(onTotalProgress, 0.0f);
    for (const auto& name : sampleFolders)
    {
        if (stopRequested())
            break;
        const auto expansionProgress = onExpansionProgress;
        debugTrace("ovs2wav for %s\n", name.toRawUTF8());
        char folderName[128];
        copyStringZeroed(folderName, name.toRawUTF8(), 128);
        // From here on the text as it fits the 128-byte buffer is used, so the folder that is
        // checked is the same one the paths are built from.
        const auto folderText = juce::String::fromUTF8(folderName);
        const auto samples = getLibraryFolder().getChildFile("Samples");
        // The name comes from content properties: it must name one folder inside "Samples".
        const bool installed = isFolderName(folderText) && samples.getChildFile(folderText).isDirectory();
        // Both texts end in a slash, which convertContainer relies on when it joins out and stem
        // without a separator.
        char path[1024], out[1024];
        if (!installed)
            debugTrace("Unknown product. \"!Info.ovd\" missingDone\n-------------------------------------------------\n");
        else if (!formatPath(path, "%s/Samples/%s/", libraryPathText().toRawUTF8(), folderName)
                 || !formatPath(out, "%swav_out/", path))
            Logging::logMessage("Path too long to extract OVS: " + folderText, LogLevel::error);
        else
        {
            debugTrace("Version required: %d.%d.%d (%s)\n", 5, 2, 18, "encrypted");
            int errors = 0;
            makeDirectoryFormatted("%s", out);
            const juce::File folder(juce::String::fromUTF8(path));
            // Counted in a pass of its own so that progress measures only containers that need
            // work, and so that n is known to be above zero before the division below.
            int n = 0;
            for (const auto& file : listContainers(folder))
                n += isOutOfDate(file, out) ? 1 : 0;
            if (n == 0)
            {
                debugTrace("All files are up-to-date. Nothing to convert!\n");
                if (expansionProgress)
                    expansionProgress(1.0f);
            }
            else
            {
                if (expansionProgress)
                    expansionProgress(0.0f);
                const float step = 1.0f / float(n);
                int k = 0;
                for (const auto& file : listContainers(folder))
                {
                    // Between containers only: a container's output folder stands for all of its zones.
                    if (stopRequested())
                        break;
                    // Tested again because the second listing returns all containers; skipped ones
                    // do not advance k.
                    if (!isOutOfDate(file, out))
                    {
                        debugTrace("MultiSample \"%s\" already up to date. No conversion necessary\n",
                                   file.getFileName().toRawUTF8());
                        continue;
                    }
                    const int failed = convertContainer(folderName, out, file.getFileNameWithoutExtension());
                    // An incomplete output must not pass for up to date on the next run.
                    if (failed > 0)
                        juce::File(juce::String::fromUTF8(out))
                            .getChildFile(file.getFileNameWithoutExtension())
                            .setLastModificationTime(juce::Time(0));
                    errors += failed;
                    // Advances after failures too: with four containers to convert, each one adds
                    // 0.25 whatever its outcome.
                    ++k;
                    if (expansionProgress)
                        expansionProgress(float(k) * step);
                }
            }
            if (errors > 0)
                Logging::logMessage(juce::String(errors) + " errors extracting OVS", LogLevel::error);
        }
        // The position is zero-based, so two different folders post 0 and then 0.5; the full 1 is
        // posted only after the loop.
        const int position = sampleFolders.indexOf(name);
        postProgress(onTotalProgress, juce::jmin(0.999f, float(position) / float(sampleFolders.size())));
    }
    postProgress(onTotalProgress, 1.0f);
}

} // namespace Tarq::Tools
