/*
 * Packs one library preset folder into an archive, going over the same list of presets twice. The
 * first pass loads them to learn which samples they name and sorts those into samples to ship and
 * content packs to require. The second pass applies the resulting rename table to copies of the
 * presets and archives the copies. Samples, previews and info.json follow, and the archive is
 * committed last. The steps share member lists, so their order in run() matters. An archive step
 * that fails sets a flag and lets the later ones go on.
 */
#include "content/library/ExpansionExport.h"

#include "content/library/ListFiles.h"
#include "content/library/PresetNameCache.h"
#include "content/library/PresetRewriter.h"
#include "content/library/SampleReferences.h"
#include "content/library/UserTagsFile.h"
#include "foundation/Exception.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"
#include "foundation/ZipArchive.h"

namespace Tarq
{
namespace
{
const juce::String kUserSamples{"User Samples"};

// Stays at 0.99 at most, which leaves 1 for run() to post at the very end; an empty list also
// gives 0.99. 3 of 4 presets give 0.75.
float fraction(int done, int total)
{
    return total <= 0 ? 0.99f : std::min(0.99f, float(done) / float(total));
}
} // namespace

ExpansionExport::ExpansionExport(ExpansionExportOpts o, juce::File target, std::function<void(float)> callback)
    : options(std::move(o)), targetFile(std::move(target)), progress(std::move(callback))
{
    // A name that is not a plain folder name could lead out of the temp folder, so a fixed one
    // replaces it. This call just finds an unused name; the folder is made below.
    workFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile(isFolderName(options.expansion) ? options.expansion : "expansion", "", false);
    workFolder.createDirectory();
}

ExpansionExport::~ExpansionExport()
{
    // The folder is this export's own (made fresh above): its copies are no longer needed.
    workFolder.deleteRecursively();
}

// Runs one archive step and turns an Exception into the failed flag and a log line, so a file that
// cannot be added does not end the whole export. Other exception types pass through.
template <typename Operation>
void ExpansionExport::guarded(Operation operation)
{
    try
    {
        operation();
    }
    catch (const Exception& e)
    {
        failed = true;
        Logging::logMessage(e.what(), LogLevel::error);
    }
}

// The lambda holds its own copy of the callback, because the message thread may run it after this
// object is gone.
void ExpansionExport::updateProgress(float value)
{
    if (progress)
        juce::MessageManager::callAsync([callback = progress, value] { callback(value); });
}

// Collecting comes before writing: exportPresets() needs the full rename table, and writeInfo()
// needs the required packs. The looping steps each count progress afresh, up to 0.99.
void ExpansionExport::run()
{
    updateProgress(0);
    collectPresets();
    collectSamples();
    openArchive();
    exportPresets();
    exportSamples();
    exportPreviews();
    writeInfo();
    if (archive != nullptr && !archive->commit())
    {
        failed = true;
        Logging::logMessage("Cannot write " + targetFile.getFullPathName(), LogLevel::error);
    }
    for (const auto& file : temporaryFiles)
        file.deleteFile();
    updateProgress(1);
}

void ExpansionExport::collectPresets()
{
    // The expansion is one folder of the library: a name with a path in it would export some other folder.
    if (!isFolderName(options.expansion))
        return;
    const auto folder = getLibraryFolder().getChildFile("Presets").getChildFile(options.expansion);
    if (folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.fxp", juce::File::findFiles))
            presetFiles.add(entry.getFile());
}

void ExpansionExport::collectSamples()
{
    const auto presets = PresetRewriter::make();
    const auto database = PresetNameCache::getInstance();
    userName = database->getUserName();
    userId = database->getUserId();
    for (int i = 0; i < presetFiles.size(); ++i)
    {
        if (presets != nullptr && presets->load(presetFiles[i]))
            SampleReferences::visit(presets->preset(), [&](const juce::String& name, bool impulse) -> juce::String {
                // For samples that are not impulses the tests run in order: OSC and empty names
                // need nothing, user and own samples are shipped, a folder the database knows
                // becomes a required pack, and an unknown folder is shipped as well.
                const auto folder = SampleReferences::folderOf(name);
                if (impulse)
                {
                    // An impulse is shipped if it names a folder and that folder is the user's or
                    // the expansion's own; other impulses are neither shipped nor listed as
                    // required.
                    if (name.containsChar('/') && (folder == kUserSamples || folder == options.expansion))
                        samples.addIfNotAlreadyThere(name);
                }
                else if (folder == "OSC" || name.isEmpty())
                {
                }
                else if (folder == kUserSamples || folder == options.expansion)
                    samples.addIfNotAlreadyThere(name);
                else if (const auto pack = database->getContentSampleFolder(folder))
                    requiredExpansions.addIfNotAlreadyThere(pack->name);
                else
                    samples.addIfNotAlreadyThere(name);
                return {};
            });
        updateProgress(fraction(i + 1, presetFiles.size()));
    }
    // Shipped samples from other folders move into the expansion's own. With the expansion "Bass",
    // "User Samples/Kick/Deep" maps to "Bass/Kick/Deep", while "Bass/Sub" needs no entry.
    for (const auto& name : samples)
        if (SampleReferences::folderOf(name) != options.expansion)
            sampleRenames[name] = options.expansion + "/" + name.fromFirstOccurrenceOf("/", false, false);
}

void ExpansionExport::openArchive()
{
    archive = std::make_unique<ZipArchive>();
    guarded([&] { archive->open(targetFile.getFullPathName(), ZipArchive::writeNew64); });
}

// Each preset is loaded again, changed in memory and saved to the work folder, so the library's
// own files stay as they are.
void ExpansionExport::exportPresets()
{
    const auto presets = PresetRewriter::make();
    for (int i = 0; i < presetFiles.size(); ++i)
    {
        const auto& file = presetFiles.getReference(i);
        if (presets != nullptr && presets->load(file))
        {
            SampleReferences::visit(presets->preset(), [&](const juce::String& name, bool) -> juce::String {
                const auto it = sampleRenames.find(name);
                return it != sampleRenames.end() ? it->second : juce::String();
            });
            auto& props = presets->preset().properties;
            copyStringZeroed(props.author, options.author.toRawUTF8(), i32(sizeof(props.author)));
            copyStringZeroed(props.collection, options.expansion.toRawUTF8(), i32(sizeof(props.collection)));
            const auto temporary = workFolder.getChildFile(file.getFileName());
            if (presets->save(temporary))
            {
                // The archive reads its sources when it is written out: the copy goes after closing.
                temporaryFiles.add(temporary);
                guarded([&] { archive->addFile("Presets/" + file.getFileName(), temporary, 0); });
            }
            else
            {
                failed = true;
                Logging::logMessage("Cannot write " + temporary.getFullPathName(), LogLevel::error);
            }
        }
        updateProgress(fraction(i + 1, presetFiles.size()));
    }
}

// A sample reference is treated as a folder of files. The archive path leaves out the folder it
// came from: C3.wav of "User Samples/Kick/Deep" is stored as "Samples/Kick/Deep/C3.wav". The
// importer puts the expansion's name back in front, which matches the renamed references.
void ExpansionExport::exportSamples()
{
    for (int i = 0; i < samples.size(); ++i)
    {
        const auto folder = SampleReferences::folderOf(samples[i]);
        const auto samplePath = samples[i].fromFirstOccurrenceOf("/", false, false);
        // A stored name is outside input: it must not lead the export out of the sample folders.
        if (!isContainedRelativePath(folder) || !isContainedRelativePath(samplePath))
            Logging::logMessage("Skipping sample outside its folder: " + samples[i], LogLevel::error);
        else
        {
            const auto base = folder == kUserSamples ? getUserFolder().getChildFile(kUserSamples)
                                                     : getLibraryFolder().getChildFile("Samples").getChildFile(folder);
            const auto source = base.getChildFile(samplePath);
            // Files directly in the folder are taken, deeper ones are not. guarded() wraps them
            // one by one, so a file that fails does not hold back the others.
            if (source.isDirectory())
                for (const auto& entry : juce::RangedDirectoryIterator(source, false, "*.*", juce::File::findFiles))
                    guarded([&] {
                        archive->addFile("Samples/" + samplePath + "/" + entry.getFile().getFileName(), entry.getFile(), 0);
                    });
        }
        updateProgress(fraction(i + 1, samples.size()));
    }
}

// Previews are optional: a preset without one is passed over, and that alone does not fail the
// export. For Warm.fxp the file looked for is Warm.nksf.ogg.
void ExpansionExport::exportPreviews()
{
    const auto previews = getLibraryFolder().getChildFile("NKS").getChildFile(options.expansion).getChildFile(".previews");
    for (int i = 0; i < presetFiles.size(); ++i)
    {
        const auto preview = previews.getChildFile(presetFiles[i].getFileNameWithoutExtension() + ".nksf.ogg");
        if (preview.existsAsFile())
            guarded([&] { archive->addFile("Previews/" + preview.getFileName(), preview, 0); });
        updateProgress(fraction(i + 1, presetFiles.size()));
    }
}

void ExpansionExport::writeInfo()
{
    auto* info = new juce::DynamicObject();
    // The var shares ownership of the raw object, so nothing has to be deleted and info stays
    // valid until the function ends.
    juce::var record(info);
    info->setProperty("expansion", options.expansion);
    info->setProperty("author", userName);
    // Applying the same mask a second time undoes the XOR, so the value still carries the whole
    // user id.
    info->setProperty("checksum", int(userId ^ kChecksumMask));
    info->setProperty("version", juce::String(productVersion));
    info->setProperty("notes", options.notes);
    juce::Array<juce::var> required;
    for (const auto& name : requiredExpansions)
        required.add(name);
    info->setProperty("requiredExpansions", required);
    juce::Array<juce::var> tags;
    // The full "expansion/preset" key goes into the archive, because the importer drops tags that
    // do not start with the archive's expansion name.
    const auto userTags = UserTags::read(UserTags::file());
    for (const auto& preset : presetFiles)
    {
        const auto key = options.expansion + "/" + preset.getFileNameWithoutExtension();
        if (const auto it = userTags.find(key); it != userTags.end())
        {
            auto* tag = new juce::DynamicObject();
            tag->setProperty("name", key);
            tag->setProperty("value", ListFiles::unquoted(it->second));
            tags.add(juce::var(tag));
        }
    }
    info->setProperty("tags", tags);
    guarded([&] { archive->addEntryFromString("info.json", juce::JSON::toString(record, false, 15), 6); });
    const auto folder = getLibraryFolder().getChildFile("Presets").getChildFile(options.expansion);
    if (folder.getChildFile("icon.svg").existsAsFile())
        guarded([&] { archive->addFile("icon.svg", folder.getChildFile("icon.svg"), 7); });
    if (folder.getChildFile("icon.png").existsAsFile())
        guarded([&] { archive->addFile("icon.png", folder.getChildFile("icon.png"), 0); });
}

juce::StringArray exportExpansion(const ExpansionExportOpts& options, const juce::File& target,
                                  std::function<void(float)> progress, bool* succeeded)
{
    ExpansionExport job(options, target, std::move(progress));
    job.run();
    if (succeeded != nullptr)
        *succeeded = job.succeeded();
    return job.getRequiredExpansions();
}
} // namespace Tarq
