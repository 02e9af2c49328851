/*
 * Maps sample names of the form "library/sample" to files on disk, and creates, moves and removes
 * the samples there. Each sample has a folder of its own holding a ".sample" file of the same
 * name, and the numbering of taken names and the renaming after a move keep to that layout.
 * Libraries are known by a content name and a folder name, translated through
 * content_properties.json. The functions that make a sample take the library from the engine's
 * import options, so these must be filled in before the call, or handed over with it for a
 * wavetable.
 */
#include "content/samples/UserSampleLibrary.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/library/PresetNameCache.h"
#include "content/library/PresetPath.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/platform/ImageDecoder.h"
#include "foundation/TextUtilities.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <optional>

namespace Tarq::OSHelpers::Samples
{
namespace
{
juce::File childOf(const juce::File& folder, const juce::String& name)
{
    // "Hall" gives folder/Hall/Hall.sample. getChildFile() follows ".." and absolute paths, so the
    // name must be a single folder name.
    return folder.getChildFile(name).getChildFile(name + ".sample");
}

// The first pack of the content properties that matches: by pack name (giving its sample folder), or by
// sample folder (giving its name).
std::optional<juce::String> lookUpContent(const juce::String& text, bool byName)
{
    // The file is read and parsed anew at each call. A missing or malformed file counts as no
    // match, not as an error, and packs lacking either field are passed over.
    const auto file = SampleEditorEngine::getContentDataFolder().getChildFile("content_properties.json");
    juce::var parsed;
    if (!file.existsAsFile() || juce::JSON::parse(file.loadFileAsString(), parsed).failed() || !parsed.isArray())
        return std::nullopt;
    for (const auto& pack : *parsed.getArray())
    {
        if (!pack.isObject() || !pack.hasProperty("name") || !pack.hasProperty("sample_folder")) continue;
        const auto name = pack["name"].toString(), folder = pack["sample_folder"].toString();
        if (byName && name.equalsIgnoreCase(text)) return folder;
        if (!byName && folder.equalsIgnoreCase(text)) return name;
    }
    return std::nullopt;
}
} // namespace

juce::File getContentRoot()
{
    const auto user = Tarq::getUserFolder();
    return user != juce::File() ? user : Paths::contentRootFolder();
}

juce::File getLibraryFolder()
{
    // The qualifier matters: inside this namespace the bare name would find this very function and
    // call it without end. The process-wide folder goes before the one in settings.json.
    if (const auto library = Tarq::getLibraryFolder(); library != juce::File()) return library;
    juce::var settings;
    const auto file = SampleEditorEngine::getContentDataFolder().getChildFile("settings.json");
    if (file.existsAsFile() && juce::JSON::parse(file.loadFileAsString(), settings).wasOk() && settings.isObject())
    {
        const auto text = settings["library_folder"].toString();
        // A missing entry reads as empty text, which is not an absolute path and so ends in the
        // empty file that callers take as "not set".
        if (juce::File::isAbsolutePath(text)) return juce::File(text);
    }
    return {};
}

bool isSafeFolderName(const juce::String& name)
{
    // Accepts one plain path component. juce::File would expand a leading "~" to a home folder,
    // and ":" can name a drive; "Hall 2" passes, while "a/b", ".." and "C:" do not.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\") &&
           !name.startsWithChar('~') && !name.containsChar(':') && !name.containsChar(0);
}

juce::String getCommonPrefix(const juce::StringArray& texts)
{
    if (texts.isEmpty()) return {};
    juce::String prefix = texts[0];
    // The prefix can only shrink from text to text, so the loop may stop once it is empty. The
    // compare is case-sensitive: "Kick 1" and "Kick 2" give "Kick " with its trailing space.
    for (int i = 1; i < texts.size() && prefix.isNotEmpty(); ++i)
    {
        int n = 0;
        const auto& t = texts[i];
        while (n < prefix.length() && n < t.length() && prefix[n] == t[n])
            ++n;
        prefix = prefix.substring(0, n);
    }
    return prefix;
}

juce::File getCommonParentDirectory(const juce::Array<juce::File>& files)
{
    if (files.isEmpty()) return {};
    auto folder = files[0].getParentDirectory();
    // Climbs from the first file's folder until the next file lies below it: /a/b/1.wav and
    // /a/c/2.wav give /a. Files on different drives run out of parents and give an empty file; the
    // result may also be the root itself, which makeSampleName() turns down.
    for (int i = 1; i < files.size(); ++i)
        while (!files[i].isAChildOf(folder))
        {
            const auto up = folder.getParentDirectory();
            if (up == folder || folder.isRoot()) return {};
            folder = up;
        }
    return folder;
}

juce::String makeSampleName(const juce::Array<juce::File>& files)
{
    if (files.size() == 1) return files[0].getFileNameWithoutExtension();
    juce::StringArray names;
    for (const auto& f : files)
        names.add(f.getFileNameWithoutExtension());
    // A shared prefix counts from three characters up: "Kick 1" and "Kick 2" become "Kick", while
    // "a1" and "b1" in a folder Drums share nothing and take "Drums". After that come the first
    // file's folder and finally "Sample", so several files, or none, still get a name.
    const auto p = juce::File::createLegalFileName(getCommonPrefix(names).trim());
    if (p.length() > 2) return p;
    const auto d = getCommonParentDirectory(files);
    if (d.isDirectory() && !d.isRoot())
        if (const auto q = juce::File::createLegalFileName(d.getFileNameWithoutExtension()); q.isNotEmpty()) return q;
    const auto r = juce::File::createLegalFileName(
        (files.isEmpty() ? juce::File() : files[0]).getParentDirectory().getFileNameWithoutExtension());
    return r.isNotEmpty() ? r : juce::String("Sample");
}

juce::File getSampleFolder(const juce::String& library)
{
    // Tested first because the user samples live under the content root and need no library
    // folder. For other libraries an unset folder or an unusable name gives an empty file, which
    // callers must check.
    if (library.equalsIgnoreCase(kUserSamples)) return getContentRoot().getChildFile(kUserSamples);
    const auto libraryFolder = getLibraryFolder();
    if (!isSafeFolderName(library) || libraryFolder == juce::File()) return {};
    return libraryFolder.getChildFile("Samples").getChildFile(library);
}

juce::String getSampleFolderFromContentName(const juce::String& contentName)
{
    // A name the content list does not know is returned unchanged and so serves as the folder name
    // itself; the reverse lookup below does the same.
    return lookUpContent(contentName, true).value_or(contentName);
}

juce::String getContentNameFromSampleFolder(const juce::String& sampleFolder)
{
    return lookUpContent(sampleFolder, false).value_or(sampleFolder);
}

juce::StringArray getLibraryFolders()
{
    juce::StringArray names;
    auto cache = PresetNameCache::getInstance();
    for (juce::HashMap<juce::String, int>::Iterator it(cache->getFolders()); it.next();)
        if (const auto& key = it.getKey(); key.startsWith(PresetKeys::library) && !cache->isInExpansionFolder(key))
            names.add(getPresetFolderDisplayName(key));
    // The hash map yields its keys in no useful order.
    names.sortNatural();
    return names;
}

bool isContentSampleFolder(const juce::String& sampleFolder)
{
    return lookUpContent(sampleFolder, false).has_value();
}

juce::Result createUserSample(SampleEditorEngine& engine, juce::String& name)
{
    const auto destination = textFromField(engine.getImport().destination);
    const auto folder = getSampleFolder(getSampleFolderFromContentName(destination));
    // A library's samples live in the library folder: unset, there is nowhere to write them.
    if (folder == juce::File() && getLibraryFolder() == juce::File() && !destination.equalsIgnoreCase(kUserSamples))
        return juce::Result::fail("No library folder is set. Choose one in the settings, then import into \""
                                  + destination + "\" again.");
    if (folder == juce::File() || !isSafeFolderName(name))
        return juce::Result::fail("Can not create directory " + folder.getChildFile(name).getFullPathName() + ".");
    const auto base = name;
    auto file = childOf(folder, name);
    // Numbers are added to the base, not to the last try: with "Hall" and "Hall 1" taken the
    // result is "Hall 2". The test is for the ".sample" file, so a folder without one is used as
    // it is. The caller sees the final name through the reference.
    for (int n = 1; file.existsAsFile(); ++n)
    {
        name = base + " " + juce::String(n);
        file = childOf(folder, name);
    }
    const auto dir = folder.getChildFile(name);
    dir.createDirectory();
    if (!dir.isDirectory()) return juce::Result::fail("Can not create directory " + dir.getFullPathName() + ".");

    // The options are carried across clear() by hand, since they belong to the import about to run
    // and not to the sample being dropped.
    IMPORT_PRESET options;
    std::memcpy(&options, &engine.getImport(), sizeof options);
    engine.clear();
    std::memcpy(&engine.getImport(), &options, sizeof options);
    engine.setFile(file);
    engine.save();
    // Whether the save worked is judged by the file being there, not by what save() returns.
    if (!file.existsAsFile()) return juce::Result::fail("Can not create file " + file.getFullPathName() + ".");
    return juce::Result::ok();
}

juce::File getUserSampleFile(const juce::String& sampleName)
{
    // "Lib/Hall" splits into library and sample. Without a slash both calls return the whole text,
    // so "Hall" would be looked for as sample "Hall" in a library "Hall".
    const auto library = sampleName.upToFirstOccurrenceOf("/", false, false);
    const auto sample = sampleName.fromLastOccurrenceOf("/", false, false);
    if (!isSafeFolderName(sample)) return {};
    const auto folder = getSampleFolder(library);
    return folder == juce::File() ? juce::File() : childOf(folder, sample);
}

std::pair<juce::String, juce::String> splitUserSampleFile(const juce::File& sampleFile)
{
    // Works on the path alone: Lib/Hall/Hall.sample gives "Lib" and "Hall" even when no such file
    // exists.
    return {sampleFile.getParentDirectory().getParentDirectory().getFileName(),
            sampleFile.getFileNameWithoutExtension()};
}

bool userSampleExists(const juce::String& sampleName)
{
    const auto library = sampleName.upToFirstOccurrenceOf("/", false, false);
    const auto sample = sampleName.fromLastOccurrenceOf("/", false, false);
    if (library.isEmpty() || sample.isEmpty()) return false;
    const auto file = getUserSampleFile(sampleName);
    return file != juce::File() && file.existsAsFile();
}

bool moveUserSample(const juce::String& oldName, juce::String& newName,
                    const std::function<void(const juce::String&, const juce::String&)>& onMoved)
{
    const auto split = [](const juce::String& s) {
        // Here the sample part is all that follows the first slash, so "Lib/a/b" leaves "a/b" and
        // a name without a slash leaves nothing; isSafeFolderName() turns both down before the
        // disk is touched.
        return std::pair{s.upToFirstOccurrenceOf("/", false, false), s.fromFirstOccurrenceOf("/", false, false)};
    };
    const auto [lo, so] = split(oldName);
    auto [ln, sn] = split(newName);
    if (!isSafeFolderName(so) || !isSafeFolderName(sn)) return false;
    const auto from = getSampleFolder(lo), to = getSampleFolder(ln);
    if (from == juce::File() || to == juce::File() || !from.getChildFile(so).isDirectory()) return false;
    const auto base = sn;
    for (int n = 1; childOf(to, sn).existsAsFile(); ++n)
        sn = base + " " + juce::String(n);
    newName = ln + "/" + sn;
    to.createDirectory();
    // Copying and then deleting also works between drives, and the original goes only once the
    // copy has succeeded.
    if (!from.getChildFile(so).copyDirectoryTo(to.getChildFile(sn))) return false;
    from.getChildFile(so).deleteRecursively();
    // The copied folder still holds the file under its old name. When "A/Hall" moves to a library
    // B that has a "Hall", it becomes "B/Hall 1", and Hall.sample must be renamed to "Hall
    // 1.sample" for childOf() to find it.
    if (!so.equalsIgnoreCase(sn))
        to.getChildFile(sn).getChildFile(so + ".sample").moveFileTo(to.getChildFile(sn).getChildFile(sn + ".sample"));
    if (onMoved) onMoved(oldName, newName);
    return true;
}

juce::Array<juce::File> expandDroppedFiles(juce::AudioFormatManager& formats, const juce::StringArray& paths)
{
    juce::StringArray found;
    for (const auto& path : paths)
    {
        const juce::File f(path);
        // A file dropped by itself is taken whatever its extension, so a later import can say why
        // it is refused; files found inside a folder are filtered by the known formats.
        if (f.existsAsFile())
            found.add(f.getFullPathName());
        else if (f.isDirectory())
            for (const auto& child :
                 f.findChildFiles(juce::File::findFiles, true, "*.*", juce::File::FollowSymlinks::no))
                if (formats.findFormatForFileExtension(child.getFileExtension()) != nullptr)
                    found.add(child.getFullPathName());
    }
    // Natural order puts "Kick 2" ahead of "Kick 10" in one folder.
    found.sortNatural();
    juce::Array<juce::File> files;
    for (const auto& p : found)
        files.add(juce::File(p));
    return files;
}

bool convertImageToWav(const juce::File& imageFile, const juce::File& wav)
{
    const auto image = ImageDecoder::decodeFile(imageFile);
    if (!image.isValid()) return false;
    const int w = image.getWidth(), h = image.getHeight();
    juce::AudioBuffer<float> buffer(1, w * h);
    int i = 0;
    // Rows are written from the bottom up, each as w samples in a row, so the top row of the image
    // ends the file.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The weights add up to 1, so black becomes -1 and white +1.
            const float luminance = 0.3f * c.getFloatRed() + 0.59f * c.getFloatGreen() + 0.11f * c.getFloatBlue();
            buffer.setSample(0, i++, 2.0f * luminance - 1.0f);
        }
    // juce::FileOutputStream appends to an existing file, so an old one has to go first.
    wav.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(wav, 32768);
    if (!stream->openedOk()) return false;
    juce::StringPairArray metadata;
    metadata.set("NumSampleLoops", "1");
    // The loop marks the last row written: an image of 4 x 3 gives 12 samples and a loop from 8 to
    // 11, both ends included.
    metadata.set("Loop0Start", juce::String(w * h - w));
    metadata.set("Loop0End", juce::String(w * h - 1));
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), 44100.0, 1, 16, metadata, 0));
    if (writer == nullptr) return false;
    // The writer owns the stream once it has been created; until then the unique_ptr frees it on
    // the early return. Destroying the writer completes the file.
    stream.release();
    writer->writeFromAudioSampleBuffer(buffer, 0, w * h);
    return true;
}

void importWavetable(SampleEditorEngine& engine, const void* rememberedOptions, const juce::File& source,
                     const std::function<void(bool, const juce::String&)>& done, const std::function<bool()>& shouldStop)
{
    engine.clear();
    if (rememberedOptions != nullptr) std::memcpy(&engine.getImport(), rememberedOptions, sizeof(IMPORT_PRESET));
    // The options were copied as raw bytes, so the text is made to end within its field.
    engine.getImport().destination[sizeof(engine.getImport().destination) - 1] = 0;
    const auto base = "&" + source.getFileNameWithoutExtension();
    // A destination whose folder is unknown or not there falls back to the user samples, where
    // createUserSample() would fail or make the folder.
    auto root = getContentRoot().getChildFile(kUserSamples);
    const auto destination = textFromField(engine.getImport().destination);
    if (!destination.equalsIgnoreCase(kUserSamples))
        if (const auto candidate = getSampleFolder(getSampleFolderFromContentName(destination));
            candidate != juce::File() && candidate.isDirectory())
            root = candidate;
    auto name = base;
    for (int n = 1; childOf(root, name).existsAsFile(); ++n)
        name = base + " " + juce::String(n);
    const auto file = childOf(root, name);
    const auto folder = file.getParentDirectory();
    folder.createDirectory();
    engine.setFile(file);
    const auto target = folder.getChildFile(source.getFileName());
    // Each step looks at shouldStop before it starts; the copy and the decode also between their pieces.
    const auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    // True only for a copy made here. The clean-up relies on this to leave a source that already
    // lay in the folder alone.
    const bool copied = target != source && copyFileInSteps(source, target, shouldStop);
    juce::String refusal;
    if (!stopped()) engine.addWavetableSource(target, shouldStop, &refusal);
    // Success is read from the zone count of the first variation; the sample is saved only when
    // there is a zone.
    const bool made = engine.getVariation(0).prop.zoneCount > 0;
    const bool written = !stopped() && made && engine.save();
    // A file no reader decodes gives no zone; a stopped import leaves nothing behind either.
    if (!written || stopped())
    {
        if (stopped()) Logging::logMessage("Wavetable import of " + source.getFileName() + " stopped", LogLevel::info);
        // Why, as the sample editor's import words it.
        const auto why = stopped()                     ? juce::String()
                         : target != source && !copied ? "Unable to copy file: " + source.getFileName() + "."
                         : made                        ? "Unable to write the sample " + name + "."
                                                       : SampleEditorEngine::describeImportRefusal(source, refusal);
        file.deleteFile();
        if (copied) target.deleteFile();
        // The folder may have held other files before, so it is removed only when nothing is left
        // in it.
        if (folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0) folder.deleteFile();
        engine.clear();
        if (done) done(false, why);
        return;
    }
    if (done) done(true, engine.getSampleName());
}
void discardImportedSample(SampleEditorEngine& engine)
{
    // The folder goes with all it holds, but only if the ".sample" file exists; the engine is
    // cleared either way.
    if (engine.getFile().existsAsFile()) engine.getFile().getParentDirectory().deleteRecursively();
    engine.clear();
}
} // namespace Tarq::OSHelpers::Samples
