/*
 * Turns presets into short audio previews and keeps those previews and their sound tags in step
 * with renames and deletions. A render builds an engine through the factory, chooses a MIDI
 * phrase, plays it block by block into a buffer, trims, levels and fades the result, then writes
 * it and analyses the written file for tags. Asynchronous renders run on a one-thread pool, one
 * after another, and reach the same function through the shared factory and format. Tags are
 * stored under the row key without its four-character prefix, so rendering, renaming and deleting
 * must build that path alike.
 */
#include "content/library/PresetPreviews.h"

#include "content/library/LoudnessMeter.h"
#include "content/library/PresetNameCache.h"
#include "content/library/SoundTagger.h"
#include "content/library/UserTagsFile.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <nlohmann/json.hpp>

#include <map>

namespace Tarq
{
namespace
{
// The sample counts further down (22050, 4410, 13230) are worked out for this rate and must change
// with it.
constexpr double kPreviewRate = 44100.0;
constexpr int kPreviewBlock = 256;

void logError(const juce::String& text)
{
    Logging::logMessage(text, LogLevel::error);
}

bool isInsideUserPresets(const juce::File& preset)
{
    // Without a user folder nothing counts as a user preset; the check comes first so that no
    // child path is built on an empty file.
    const auto root = getUserFolder();
    return root != juce::File() && preset.isAChildOf(root.getChildFile(PresetKeys::userPresetsFolder));
}
} // namespace

juce::MemoryBlock getPreviewPhrase(const juce::String& fileName)
{
    // Only the phrases the program carries; a configured name never reaches the file system.
    return fileName.endsWith(".mid") ? getEmbeddedBlock(fileName) : juce::MemoryBlock();
}

PresetPreviews::PresetPreviews() : pool(std::make_unique<juce::ThreadPool>(1, 0, juce::Thread::Priority::low)) {}

PresetPreviews::PresetPreviews(ProcessorFactory factory, PresetInfo info, VersionText version) : PresetPreviews()
{
    createProcessor = std::move(factory);
    presetInfo = std::move(info);
    versionText = std::move(version);
}

PresetPreviews::~PresetPreviews()
{
    // Queued jobs hold a plain pointer to this object, so they are dropped here and a running one
    // is told to stop and given up to 15 seconds.
    pool->removeAllJobs(true, 15000);
}

juce::String PresetPreviews::choosePhraseName(const juce::String& library, const juce::String& preset,
                                              const juce::File& configuration)
{
    // An existing configuration file replaces the embedded one entirely; the two are not merged.
    const bool ownFile = configuration != juce::File() && configuration.existsAsFile();
    const auto text = ownFile ? configuration.loadFileAsString() : getEmbeddedText("PreviewConfig.json");
    std::map<std::string, std::string> overrides;
    try
    {
        const auto json = nlohmann::json::parse(text.toStdString());
        // A missing "midi_overrides" or a value that is not a string throws too, and ends in the
        // same empty name as malformed JSON.
        overrides = json.at("midi_overrides").get<std::map<std::string, std::string>>();
    }
    catch (const std::exception&)
    {
        logError("Error parsing: " + (ownFile ? configuration.getFileName() : juce::String()));
        return {};
    }
    // Patterns are matched against library and preset joined by a backslash, ignoring case. The
    // map is sorted, so when several patterns match, the first in sort order wins, not the first
    // in the file.
    const auto subject = library + "\\" + preset;
    for (const auto& [pattern, file] : overrides)
        if (subject.matchesWildcard(juce::String::fromUTF8(pattern.c_str()), true))
            return juce::String::fromUTF8(file.c_str());
    // The tests look anywhere in the name, and their order decides: "SQ Dr Pulse" contains both
    // "sq " and "dr " and gets the "sq " phrase.
    const auto lower = preset.toLowerCase();
    if (lower.contains("sq "))
        return "C2 - 1 bar.mid";
    if (lower.contains("dr "))
        return "NksDR.mid";
    if (lower.contains("oc "))
        return "NksOC.mid";
    return "C3 - 1 bar.mid";
}

bool PresetPreviews::renderPresetPreview(const juce::File& preset, const juce::File& preview,
                                         const juce::File& configuration)
{
    return renderPresetPreview(preset, preview, configuration, createProcessor, outputFormat);
}

bool PresetPreviews::renderPresetPreview(const juce::File& preset, const juce::File& preview,
                                         const juce::File& configuration, const ProcessorFactory& factory,
                                         const juce::String& format)
{
    // The placeholder stays when the render fails, so the preset is not queued again and again.
    if (preview.getParentDirectory().isDirectory())
    {
        preview.deleteFile();
        preview.create();
    }
    // The factory's raw pointer is owned from here on. A missing factory ends the same way as one
    // that returns null.
    std::unique_ptr<juce::AudioProcessor> engine(factory ? factory(preset) : nullptr);
    if (engine == nullptr)
    {
        logError("Can't load preset: " + preset.getFileName());
        return false;
    }
    const auto comment = versionText ? versionText(*engine) : juce::String();
    engine->prepareToPlay(kPreviewRate, kPreviewBlock);
    const auto names = presetInfo ? presetInfo(*engine) : std::pair<juce::String, juce::String>();

    juce::MemoryBlock phrase;
    // A MIDI file beside the preset with the same base name takes precedence over the configured
    // phrases, and the configuration is then not read.
    const auto ownPhrase = preset.withFileExtension(".mid");
    if (ownPhrase.existsAsFile())
        ownPhrase.loadFileAsData(phrase);
    else if (const auto name = choosePhraseName(names.first, names.second, configuration); name.isNotEmpty())
    {
        phrase = getPreviewPhrase(name);
        if (phrase.isEmpty())
            logError("MIDI file not found: " + name);
    }
    // Only a missing built-in phrase stops the render; an empty MIDI file of the preset's own goes
    // on and simply yields no notes.
    if (phrase.isEmpty() && !ownPhrase.existsAsFile())
    {
        logError("Can't load MIDI to generate preview");
        return false;
    }
    // The stream reads the block in place without copying it, so the phrase has to outlive the
    // stream.
    juce::MemoryInputStream phraseStream(phrase, false);
    const auto audio = renderPresetAudio(*engine, phraseStream, 5.0);
    if (audio.getNumSamples() == 0)
    {
        logError("Failed to render preset: " + preset.getFileName());
        return false;
    }
    if (!writeAudioFile(audio, preview, format == "wav" ? comment : juce::String()))
    {
        logError("Failed to save preview: " + preview.getFileName());
        return false;
    }
    const auto name = preset.getFileNameWithoutExtension();
    // User presets are tagged under the fixed folder name, library presets under their parent
    // folder. Presets in expansion folders get a preview but no tags here.
    if (isInsideUserPresets(preset))
        generatePreviewTags(juce::String(PresetKeys::userPresetsFolder) + "/" + name, preview);
    else
    {
        const auto parent = preset.getParentDirectory().getFileName();
        if (!PresetNameCache::getInstance()->isInExpansionFolder(PresetKeys::library + parent))
            generatePreviewTags(parent + "/" + name, preview);
    }
    return true;
}

void PresetPreviews::renderPresetPreviewAsync(juce::File preset, juce::File preview, juce::File configuration)
{
    // The files are captured by value because the caller's copies are gone when the job runs.
    // Standard exceptions are caught inside the job so that they do not escape into the pool's
    // thread.
    pool->addJob([this, preset, preview, configuration] {
        try
        {
            renderPresetPreview(preset, preview, configuration);
        }
        catch (const std::exception&)
        {
            logError("Exception loading preset: " + preset.getFullPathName());
        }
    });
}

void PresetPreviews::generatePreviewTags(const juce::String& relativePath, const juce::File& preview)
{
    UserTags::edit([&](UserTags::Map& tags) { tags[relativePath] = analysePreviewFile(preview); });
}

juce::File PresetPreviews::previewFileFor(const juce::File& presetFile)
{
    // Only the ".fxp" goes: "BA 1.5 Deep.fxp" previews as "BA 1.5 Deep.ogg", not "BA 1.ogg".
    auto name = presetFile.getFileName();
    if (name.endsWithIgnoreCase(".fxp"))
        name = name.dropLastCharacters(4);
    // Presets elsewhere under the user folder also keep their preview beside them. A library
    // preset "Bass/BA One.fxp" previews as "NKS/Bass/.previews/BA One.nksf.ogg".
    if (isInsideUserPresets(presetFile) || (getUserFolder() != juce::File() && presetFile.isAChildOf(getUserFolder())))
        return presetFile.getSiblingFile(name + ".ogg");
    return getLibraryFolder()
        .getChildFile("NKS")
        .getChildFile(presetFile.getParentDirectory().getFileName())
        .getChildFile(".previews")
        .getChildFile(name + ".nksf.ogg");
}

juce::File PresetPreviews::previewFileForKey(const juce::String& key)
{
    const bool user = key.startsWith(PresetKeys::user), library = key.startsWith(PresetKeys::library);
    // The prefix is four characters long, so the path check starts behind it. Bookmark, history
    // and separator keys give a default file.
    if (!(user || library) || !isContainedRelativePath(key.substring(4)))
        return {};
    const auto name = key.fromLastOccurrenceOf("/", false, false);
    if (user)
        return getUserFolder().getChildFile(PresetKeys::userPresetsFolder).getChildFile(name + ".ogg");
    return getLibraryFolder()
        .getChildFile("NKS")
        .getChildFile(getPresetFolderName(key))
        .getChildFile(".previews")
        .getChildFile(name + ".nksf.ogg");
}

void PresetPreviews::renamePreview(const PresetPath& oldKey, const PresetPath& newKey)
{
    const auto from = previewFileForKey(oldKey.path);
    const auto to = previewFileForKey(newKey.path);
    // Either both keys have a preview location or neither has. With neither, no file is moved but
    // the tag still follows the path.
    const bool keysOk = (from == juce::File()) == (to == juce::File());
    if (!keysOk)
    {
        logError("Unable to rename preview: " + from.getFileName());
        return;
    }
    if (from != juce::File())
    {
        to.getParentDirectory().createDirectory();
        // A preset that was never rendered has no file to move, which is no error. If a move
        // fails, the tag stays under the old path, next to the file it describes.
        if (from.existsAsFile() && !from.moveFileTo(to))
        {
            logError("Unable to rename preview: " + from.getFileName());
            return;
        }
    }
    const auto oldPath = oldKey.path.substring(4), newPath = newKey.path.substring(4);
    UserTags::edit([&](UserTags::Map& tags) {
        if (const auto it = tags.find(oldPath); it != tags.end())
        {
            // Copied before the erase, which destroys the entry the iterator points to. Inserting
            // afterwards also keeps the tag when both paths are equal.
            const auto value = it->second;
            tags.erase(it);
            tags[newPath] = value;
        }
    });
}

void PresetPreviews::deletePreview(const PresetPath& key)
{
    const auto preview = previewFileForKey(key.path);
    // A missing preview still lets the tag go; a file that cannot be deleted keeps its tag.
    if (preview.existsAsFile() && !preview.deleteFile())
    {
        logError("Unable to delete preview: " + preview.getFileName());
        return;
    }
    const auto path = key.path.substring(4);
    UserTags::edit([&](UserTags::Map& tags) { tags.erase(path); });
}

juce::MidiBuffer midiFileToBuffer(juce::InputStream& stream)
{
    juce::MidiBuffer events;
    juce::MidiFile file;
    if (!file.readFrom(stream, true))
        return events;
    const int tpq = file.getTimeFormat();
    // Zero or negative means the file does not count in ticks per quarter note, so the conversion
    // below would not apply.
    if (tpq <= 0)
        return events;
    juce::MidiMessageSequence merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence(*file.getTrack(t), 0);
    // Only notes are kept, and tempo events are ignored: a quarter note is always 22050 samples,
    // 120 BPM at 44.1 kHz. With 480 ticks per quarter, tick 960 lands on 960 * 22050 / 480 =
    // 44100. The 64-bit product matters because an int would overflow from tick 97392.
    for (const auto* e : merged)
        if (e->message.isNoteOnOrOff())
            events.addEvent(e->message, int(juce::int64(e->message.getTimeStamp()) * 22050 / tpq));
    return events;
}

juce::AudioBuffer<float> renderPresetAudio(juce::AudioProcessor& engine, juce::InputStream& phrase, double seconds)
{
    const int n = int(seconds * kPreviewRate);
    juce::AudioBuffer<float> result(2, std::max(0, n));
    result.clear();
    const auto events = midiFileToBuffer(phrase);
    {
        // The engine runs one block without notes first, and its output is discarded, so the
        // phrase starts on the second block it processes.
        juce::AudioBuffer<float> scratch(2, kPreviewBlock);
        scratch.clear();
        juce::MidiBuffer none;
        engine.processBlock(scratch, none);
    }
    for (int start = 0; start < n; start += kPreviewBlock)
    {
        // The last block may be shorter: 5 seconds are 220500 samples, which is 861 full blocks
        // and one of 84.
        const int count = std::min(kPreviewBlock, n - start);
        juce::MidiBuffer block;
        // Positions become relative to the block, and the range excludes its end: an event at 256
        // belongs to the second block at offset 0. Events at or after the end of the render are
        // not played.
        for (const auto m : events)
            if (m.samplePosition >= start && m.samplePosition < start + count)
                block.addEvent(m.getMessage(), m.samplePosition - start);
        // The view points into the result, so the engine writes its output straight to the right
        // place.
        juce::AudioBuffer<float> view(result.getArrayOfWritePointers(), 2, start, count);
        engine.processBlock(view, block);
    }
    // Finds the last sample above 0.001 (-60 dB) in either channel. The buffer is cut about 0.1
    // seconds after it: a last sample at 100000 leaves 104410 samples. When nothing is that loud,
    // the full length stays.
    int last = -1;
    for (int i = n; --i >= 0;)
        if (std::max(std::abs(result.getSample(0, i)), std::abs(result.getSample(1, i))) > 0.001f)
        {
            last = i;
            break;
        }
    if (last >= 0)
        result.setSize(2, std::min(n, last + 4410), true, false, true);
    // Levelled after trimming, so the cut silence is not measured, and before the fade, so the
    // fade does not affect the reading.
    normaliseLoudness(result, -19.0f);
    constexpr int fade = 13230;
    const int length = result.getNumSamples();
    // The 0.3 second fade is applied only when the sound is longer than two fades; shorter sounds
    // keep their ending as it is.
    if (length >= 26462)
        for (int c = 0; c < 2; ++c)
        {
            auto* x = result.getWritePointer(c, length - fade);
            for (int i = 0; i < fade; ++i)
                x[i] *= 1.0f - float(i) / float(fade);
        }
    return result;
}

bool normaliseLoudness(juce::AudioBuffer<float>& buffer, float target)
{
    LoudnessMeter meter;
    meter.prepare(2, kPreviewBlock, 10, kPreviewRate);
    for (int start = 0; start < buffer.getNumSamples(); start += kPreviewBlock)
    {
        const int count = std::min(kPreviewBlock, buffer.getNumSamples() - start);
        const juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, count);
        meter.processBlock(view);
    }
    const float loudness = meter.getIntegratedLoudness();
    // Near silence is left unchanged, since raising it to the target would mostly amplify noise.
    // Otherwise the difference becomes the gain: -25 measured with a target of -19 gives +6 dB,
    // about twice the amplitude.
    if (loudness < -60.0f)
        return false;
    buffer.applyGain(juce::Decibels::decibelsToGain(target - loudness, -100.0f));
    return true;
}

bool writeAudioFile(const juce::AudioBuffer<float>& buffer, const juce::File& file, const juce::String& comment)
{
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    // The file's extension alone decides the format; an unknown one fails before anything is
    // created.
    auto* format = formats.findFormatForFileExtension(file.getFileExtension());
    if (format == nullptr)
        return false;
    file.getParentDirectory().createDirectory();
    // Written aside and moved over the old file: a failed or interrupted write leaves no half-written preview.
    const juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream>(temporary.getFile(), 32768);
    if (stream->failedToOpen())
    {
        logError("Could not create: " + file.getFullPathName());
        return false;
    }
    juce::StringPairArray metadata;
    if (comment.isNotEmpty())
        metadata.set("CMNT", comment);
    const auto qualities = format->getQualityOptions();
    // Ogg uses 160 kbps, or the first quality when the list lacks it, as indexOf then returns -1.
    // Other formats take the middle of their list.
    const int quality = dynamic_cast<juce::OggVorbisAudioFormat*>(format) != nullptr
                            ? std::max(0, qualities.indexOf("160 kbps"))
                            : qualities.size() / 2;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format->createWriterFor(stream.get(), kPreviewRate, 2, 16, metadata, quality));
    if (writer == nullptr)
    {
        logError("Could not create: " + file.getFullPathName());
        return false;
    }
    // The writer owns the stream only once it has been created successfully. Releasing earlier
    // would leak the stream on failure; not releasing would delete it twice.
    stream.release();
    const bool written = writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    writer.reset(); // finishes the file and closes it
    // The old preview is replaced only after a complete write, and the writer has to be closed by
    // then.
    return written && temporary.overwriteTargetFileWithTemporary();
}
} // namespace Tarq
