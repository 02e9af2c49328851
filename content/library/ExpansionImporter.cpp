/*
 * Unpacks an expansion archive into the library in a fixed chain of steps, each run only while the
 * shared result is still ok. Opening the archive lists its entries; reading info.json then settles
 * the name to install under, and the later steps build their target paths from that name. A file
 * that cannot be written does not stop the chain: it is counted, and the count becomes a failure
 * at the end. The outcome goes to the completion callback, which is posted last.
 */
#include "content/library/ExpansionImporter.h"

#include "content/library/PresetPath.h"
#include "content/library/PresetRewriter.h"
#include "content/library/SampleRedirect.h"
#include "content/library/UserTagsFile.h"
#include "foundation/Exception.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"
#include "foundation/VersionNumbers.h"
#include "foundation/ZipArchive.h"

namespace Tarq
{
namespace
{
const juce::String kUserSamples{"User Samples"};

void logFailure(const std::exception& e)
{
    Logging::logMessage(e.what(), LogLevel::error);
}

float fraction(size_t done, size_t total)
{
    return total == 0 ? 0.99f : std::min(0.99f, float(done) / float(total));
}
} // namespace

ExpansionImporter::ExpansionImporter(juce::File file, std::function<void(float)> p,
                                     std::function<void(const ImportResult&)> c)
    : archiveFile(std::move(file)), progress(std::move(p)), completion(std::move(c))
{
}

// Defined here because the header just declares ZipArchive, and unique_ptr needs the full type to
// delete it.
ExpansionImporter::~ExpansionImporter() = default;

// The posted call owns a copy of the callback: importExpansion() may have returned, and the
// importer be gone, before it runs.
void ExpansionImporter::updateProgress(float value)
{
    if (progress)
        juce::MessageManager::callAsync([callback = progress, value] { callback(value); });
}

void ExpansionImporter::process()
{
    updateProgress(0);
    // Every destination lies in these folders; unset, the paths would start at the file-system root. They are
    // taken once: the preset rewriter's engine may be the process's first, which sets the folders again from
    // the settings, or its last, which clears them.
    library = getLibraryFolder();
    user = getUserFolder();
    if (library == juce::File() || user == juce::File())
        result = juce::Result::fail("No library folder is set. Choose one in the settings, then import the expansion again.");
    if (result.wasOk())
        openArchive();
    if (result.wasOk())
        readInfo();
    if (result.wasOk())
        copyPresets();
    if (result.wasOk())
        copyEntries("Samples/");
    if (result.wasOk())
        copyEntries("Previews/");
    if (archive != nullptr)
        archive->close();
    // Checked after the copying, so one bad file does not keep the rest from being installed. An
    // earlier failure keeps its own message.
    if (result.wasOk() && failedWrites > 0)
        result = juce::Result::fail(juce::String(failedWrites) + (failedWrites == 1 ? " file" : " files")
                                    + " of the expansion could not be written: " + firstWriteFailure);
    updateProgress(1);
    ImportResult report{result, expansion.isNotEmpty() ? expansion : originalName, requiredExpansions, notes};
    if (completion)
        juce::MessageManager::callAsync([callback = completion, report] { callback(report); });
}

void ExpansionImporter::openArchive()
{
    const auto failure = juce::Result::fail("Unable to open archive.");
    try
    {
        archive = std::make_unique<ZipArchive>();
        archive->open(archiveFile.getFullPathName(), ZipArchive::read);
        // info.json takes up one entry, so an archive with fewer than two has nothing to install.
        if (archive->getNumEntries() < 2)
        {
            result = failure;
            return;
        }
        entryNames = archive->getEntryNames();
    }
    catch (const Exception& e)
    {
        logFailure(e);
        result = failure;
    }
}

void ExpansionImporter::extract(const juce::String& entryName, const juce::File& target)
{
    try
    {
        // Thrown inside the try, so a folder that cannot be made is counted like a failed
        // extraction.
        if (!target.getParentDirectory().createDirectory())
            throw IOError("cannot create folder", target.getParentDirectory().getFullPathName().toStdString());
        archive->extractToFile(entryName, target);
        return;
    }
    catch (const Exception& e)
    {
        logFailure(e);
        // Each failure raises the count, but the first message is the one kept for the final
        // report.
        if (failedWrites++ == 0)
            firstWriteFailure = e.what();
    }
}

// The name "User Samples" stands for the user's own content, which goes below the user folder and
// not into the library.
juce::File ExpansionImporter::presetFolder() const
{
    return expansion == kUserSamples ? user.getChildFile("User presets")
                                     : library.getChildFile("Presets").getChildFile(expansion);
}

// Where an entry is installed; a default file for entries outside the known parts or leaving their folder.
juce::File ExpansionImporter::destinationFor(const juce::String& entryName) const
{
    // An entry's first folder picks its place. With the expansion "Bass", "Samples/Kick/C3.wav"
    // goes to Samples/Bass/Kick/C3.wav in the library.
    if (!ZipArchive::isSafeEntryName(entryName))
        return {};
    juce::File folder;
    juce::String path;
    if (entryName.startsWith("Presets/"))
    {
        folder = presetFolder();
        path = entryName.fromFirstOccurrenceOf("Presets/", false, false);
    }
    else if (entryName.startsWith("Samples/"))
    {
        folder = expansion == kUserSamples ? user.getChildFile(kUserSamples)
                                           : library.getChildFile("Samples").getChildFile(expansion);
        path = entryName.fromFirstOccurrenceOf("Samples/", false, false);
    }
    else if (entryName.startsWith("Previews/"))
    {
        folder = library.getChildFile("NKS").getChildFile(expansion).getChildFile(".previews");
        // Takes the bare file name, so previews land side by side whatever folders the entry
        // names.
        path = entryName.fromLastOccurrenceOf("/", false, false);
    }
    if (folder == juce::File() || !isContainedRelativePath(path))
        return {};
    const auto target = folder.getChildFile(path);
    // A second check on the finished path; the folder itself is not its own child and is refused
    // too.
    return target.isAChildOf(folder) ? target : juce::File();
}

void ExpansionImporter::readInfo()
{
    // Stays void when info.json cannot be read or parsed. Its fields then read as empty text, and
    // an empty name cannot get past the checks below.
    juce::var info;
    try
    {
        const auto text = archive->extractToString("info.json");
        info = juce::JSON::parse(textFromField(text.data(), text.size()));
    }
    catch (const Exception& e)
    {
        logFailure(e);
    }
    // Both start out the same. originalName keeps the name that the archive's presets and tags
    // use, while expansion may change below.
    originalName = expansion = info["expansion"].toString();
    const auto version = info["version"].toString();
    if (compareVersions(productVersion, version.toStdString()) > 0)
    {
        result = juce::Result::fail("This expansion requires Orvel " + version + " or later.");
        return;
    }
    // The name becomes a folder of the library: one that would leave it is no expansion of ours.
    if (expansion.isEmpty() || !isFolderName(expansion))
    {
        result = juce::Result::fail("Unrecognized expansion format.");
        return;
    }
    const auto presets = library.getChildFile("Presets");
    // An installed expansion is not overwritten: with Bass present, a second import becomes
    // Bass(2). User Samples is exempt, as it adds to the user's folders.
    if (expansion != kUserSamples && presets.getChildFile(expansion).isDirectory())
        expansion = presets.getChildFile(expansion).getNonexistentSibling(true).getFileName();
    // Must follow the choice of name, since presetFolder() depends on it.
    extract("info.json", presetFolder().getChildFile("info.json"));
    // Required packs, notes and tags are extras: an Exception here is logged and the import goes
    // on.
    try
    {
        if (const auto* list = info["requiredExpansions"].getArray())
            for (const auto& name : *list)
                requiredExpansions.add(name.toString());
        notes = info["notes"].toString();
        mergeTags(info["tags"]);
    }
    catch (const Exception& e)
    {
        logFailure(e);
    }
    // An archive may come without icons, so an icon is extracted only when it is listed.
    for (const char* icon : {"icon.svg", "icon.png"})
        if (std::find(entryNames.begin(), entryNames.end(), juce::String(icon)) != entryNames.end())
            extract(icon, presets.getChildFile(expansion).getChildFile(icon));
}

void ExpansionImporter::mergeTags(const juce::var& tags)
{
    const auto* list = tags.getArray();
    if (list == nullptr)
        return;
    const auto target = UserTags::file(user);
    if (target == juce::File())
        return;
    // The user's whole tag file is read, changed and written back, which keeps the tags of other
    // presets. Where a key exists already, the archive's value replaces it.
    auto merged = UserTags::read(target);
    const auto ownPrefix = originalName + "/";
    for (const auto& tag : *list)
    {
        auto key = tag["name"].toString();
        const auto value = tag["value"].toString();
        // An archive tags its own presets only: other keys, and texts that would break the line form, are dropped.
        if (!key.startsWith(ownPrefix) || !UserTags::isStorableKey(key) || !UserTags::isStorableValue(value))
        {
            Logging::logMessage("Ignoring a tag of the archive that is not for its presets: " + key.quoted(),
                                LogLevel::warn);
            continue;
        }
        // Tags follow the new name: "Bass/Warm" becomes "Bass(2)/Warm" when the expansion was
        // renamed that way.
        if (expansion != originalName)
            key = key.replace(ownPrefix, expansion + "/");
        merged[key] = value;
    }
    UserTags::write(target, merged);
}

void ExpansionImporter::copyPresets()
{
    const auto presets = PresetRewriter::make();
    for (size_t i = 0; i < entryNames.size(); ++i)
    {
        const auto& name = entryNames[i];
        if (name.startsWith("Presets/"))
        {
            const auto target = destinationFor(name);
            if (target == juce::File())
                Logging::logMessage("Refusing archive entry outside its folder: " + name.quoted(), LogLevel::error);
            else
            {
                // extract() returns nothing, so a changed count is how a failed write shows; a
                // preset that was not written must not be rewritten.
                const int failedBefore = failedWrites;
                extract(name, target);
                // Under the original name the sample references already fit, so the rewrite is
                // needed only after a rename.
                if (failedWrites == failedBefore && expansion != originalName && presets != nullptr)
                    try
                    {
                        redirectPresetSamples(*presets, target, originalName, expansion);
                    }
                    catch (const Exception& e)
                    {
                        logFailure(e);
                    }
            }
        }
        updateProgress(fraction(i + 1, entryNames.size()));
    }
}

// Walks all entry names for one top folder, so progress climbs to 0.99 anew on each call.
void ExpansionImporter::copyEntries(const char* prefix)
{
    for (size_t i = 0; i < entryNames.size(); ++i)
    {
        const auto& name = entryNames[i];
        if (name.startsWith(prefix))
        {
            const auto target = destinationFor(name);
            if (target == juce::File())
                Logging::logMessage("Refusing archive entry outside its folder: " + name.quoted(), LogLevel::error);
            else
                extract(name, target);
        }
        updateProgress(fraction(i + 1, entryNames.size()));
    }
}

// Blocks until the files are written; the completion comes later through the message queue.
void importExpansion(const juce::File& archive, std::function<void(float)> progress,
                     std::function<void(const ImportResult&)> completion)
{
    ExpansionImporter importer(archive, std::move(progress), std::move(completion));
    importer.process();
}
} // namespace Tarq
