// Resolving stored sample names to files and decoding them into the oscillator slots.
#include "engine/OS.h"

#include "content/samples/OvsContainerReader.h"
#include "engine/samples/SampleLoadSupport.h"
#include "content/samples/SampleSlotAudio.h"
#include "content/samples/UserSampleNames.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/PresetLibrary.h"
#include "foundation/SampleNameCache.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace Tarq;
using SampleLoad::logError;

namespace
{
// The newest content generation; every container with a header is masked from 2.2.1 on anyway.
constexpr u32 kContentVersion = 0x050212;

juce::String quoted(const juce::String& name)
{
    return "\"" + name + "\"";
}

juce::String presetName(const OS& engine)
{
    const auto& field = engine.currentPreset->properties.name;
    return textFromField(field, sizeof(field));
}

// An unset folder contains nothing, and a folder does not count as inside itself.
bool isInside(const juce::File& file, const juce::File& folder)
{
    return folder != juce::File() && file.isAChildOf(folder);
}

// Nothing here reads ".sample" files without the user-sample model.
void missingUserSampleModel(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    logError("Missing: Can't load ", name);
    slot.loadStatus = OS::kLoadMissing;
}

// Whether the slot has a generator that plays zones.
bool playsZones(const ORVEL_OSCILLATOR& slot)
{
    // One such generator is enough to make decodeSampleSlot decode into zones, even if the slot
    // has a wavetable generator too.
    return slot.sampleMain != nullptr || slot.timestretch != nullptr || slot.cloud != nullptr ||
           slot.grain != nullptr || slot.retroMain != nullptr;
}
} // namespace

juce::StringArray OS::getSampleFolderList() const
{
    juce::StringArray list{"OSC"};
    list.addArray(expansionNames->getFiles());
    return list;
}

// Drops everything the zone decoders put into a slot. The key map points at zones and the zones
// point into the audio, so they have to go together.
void OS::freeSampleZones(ORVEL_OSCILLATOR& slot)
{
    slot.variationCount = 0;
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<u32>().swap(slot.variationTable);
    std::vector<i32>().swap(slot.zoneCounts);
    std::vector<SampleZone>().swap(slot.zones);
    std::vector<const SampleZone*>().swap(slot.keyMap);
    slot.audio.reset();
}

// The first half of a load: turns a stored name into either a file path (user samples and raw
// sources) or the bytes of a compiled container, left in the slot's read record for
// decodeSampleSlot. On success loadStatus is 0. On failure it holds the reason, and no container
// bytes remain.
bool OS::loadSample_readFile(ORVEL_OSCILLATOR& slot, const juce::String& name, bool developer)
{
    const int n = juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex));
    auto& read = sampleReads[n];
    // Starts from an empty record, so a path, raw-source mark or bytes of an earlier load cannot
    // be mistaken for this one's.
    read = SampleRead();
    auto missing = [&](bool log)
    {
        if (log) logError("Missing: Can't load ", name);
        slot.loadStatus = kLoadMissing;
        // Recorded for missing samples only; the out-of-memory and corrupt exits leave it empty.
        read.missingName = name;
        return false;
    };
    // Names come from presets: nothing may lead out of the content folders.
    if (!isSafeSampleName(name.toRawUTF8()))
    {
        Logging::logMessage("Refused sample name " + quoted(name) + ": it leaves the content folders", LogLevel::error);
        return missing(false);
    }

    // User samples are tried before the content folders, so one of the same name wins. Only the
    // path is kept here; the file is read during decoding.
    if (OSHelpers::Samples::userSampleExists(name))
    {
        const auto file = OSHelpers::Samples::getUserSampleFile(name);
        if (!file.existsAsFile()) return missing(false);
        read.file = file;
        slot.loadStatus = 0;
        return true;
    }

    const int slash = name.indexOfChar('/');
    // Covers a name without a slash (-1) as well as one that starts with it (0), since both lack a
    // folder.
    if (slash <= 0 || samplesFolder == juce::File()) return missing(true);
    const auto folderPart = name.substring(0, slash);
    const auto samplePart = name.substring(slash + 1);
    juce::String folder;
    // Names match regardless of case, but the installed spelling is used from here on, because a
    // file system may be case-sensitive.
    for (const auto& installed : expansionNames->getFiles())
        if (installed.equalsIgnoreCase(folderPart)) folder = installed;
    if (folder.isEmpty())
    {
        // Installed after the folder list was made.
        for (const auto& entry : juce::RangedDirectoryIterator(samplesFolder, false, "*", juce::File::findDirectories))
            if (entry.getFile().getFileName().equalsIgnoreCase(folderPart)) folder = entry.getFile().getFileName();
    }
    if (folder.isEmpty()) return missing(true);
    // With "Strings" installed, "strings/Solo" becomes "Strings/Solo"; the case of the sample part
    // is settled further down.
    const auto rewritten = folder + "/" + samplePart;

    if (developer)
    {
        // Raw sources lie in a "wav" folder beside the compiled files: "OSC/&Saw" is looked for as
        // OSC/wav/&Saw.wav, and "OSC/Piano" as the folder OSC/wav/Piano. If neither exists, the
        // compiled container is used.
        const auto source = samplesFolder.getChildFile(folder).getChildFile("wav").getChildFile(samplePart);
        // The extension is appended as text, since withFileExtension would replace whatever
        // follows a dot in the name.
        const juce::File sourceWav(source.getFullPathName() + ".wav");
        if (samplePart.startsWithChar('&') && sourceWav.existsAsFile() && isInside(sourceWav, samplesFolder))
        {
            read.rawSource = true;
            read.file = sourceWav;
            slot.loadStatus = 0;
            return true;
        }
        if (source.isDirectory() && isInside(source, samplesFolder))
        {
            read.rawSource = true;
            read.file = source;
            slot.loadStatus = 0;
            return true;
        }
    }

    auto container = samplesFolder.getChildFile(rewritten + ".ovs");
    // Looks up the spelling on disk. A difference is only logged, with the preset that holds the
    // name, and loading goes on with the file found.
    const auto stored = sampleNames->resolveFileCase(samplesFolder, folder, container);
    if (stored.getFullPathName() != container.getFullPathName())
    {
        Logging::logMessage("Sample name is stored with wrong case: " + presetName(*this) + " " + name, LogLevel::warn);
        container = stored;
    }
    // The final path is checked again, after the case lookup may have changed it. A file below the
    // minimum size is treated as missing.
    if (!isInside(container, samplesFolder) || !container.existsAsFile() ||
        container.getSize() < i64(OvsFormat::kMinimumFileSize))
        return missing(true);
    const auto size = container.getSize();
    try
    {
        // One zeroed byte more than the file; the decoders subtract it again when they pass the
        // size on.
        read.bytes.setSize(size_t(size) + 1, true);
    }
    catch (const std::bad_alloc&)
    {
        read.bytes.reset();
        slot.loadStatus = kLoadOutOfMemory;
        return false;
    }
    juce::FileInputStream in(container);
    bool complete = in.openedOk();
    // Read a gigabyte at a time: a stream read takes an int count.
    for (i64 at = 0; complete && at < size;)
    {
        // A file of 2.5 GiB takes three reads, of 1, 1 and 0.5 GiB. A short read clears complete
        // and ends the loop.
        const int count = int(std::min<i64>(size - at, i64(1) << 30));
        complete = in.read(static_cast<char*>(read.bytes.getData()) + at, count) == count;
        at += count;
    }
    if (!complete)
    {
        read.bytes.reset();
        return missing(true);
    }
    // A damaged or half-downloaded factory file is refused here, before anything decodes it.
    const auto product = presetNameCache != nullptr ? presetNameCache->getContentProductId(folder) : 0xFFFFFFFFu;
    // The manifest is asked for the path with the installed folder's spelling. A refusal marks the
    // slot corrupt rather than missing and frees the bytes.
    if (!contentManifest.check(product, "$orvel$/Samples/" + rewritten + ".ovs", read.bytes))
    {
        read.bytes.reset();
        slot.loadStatus = kLoadCorrupt;
        return false;
    }
    slot.loadStatus = 0;
    return true;
}

// The second half of a load: picks the decoder from the slot's generators and from what
// loadSample_readFile left behind. A ".sample" path goes to the user-sample model and a raw folder
// or wav file to the source decoders. A compiled container leaves the path empty and only fills
// the bytes, so it falls through to the OVS decoders. A slot with neither kind of generator
// decodes nothing.
void OS::decodeSampleSlot(int n, const juce::String& name, const StopTest& shouldStop)
{
    if (n < 0 || n >= kNumOscillators) return;
    auto& slot = oscillators[n];
    auto& read = sampleReads[n];
    const bool userFile = read.file.hasFileExtension(".sample");
    if (playsZones(slot))
    {
        if (userFile)
        {
            if (userSamples != nullptr)
                userSamples->loadUserSample(*this, slot, read.file, shouldStop);
            else
                missingUserSampleModel(slot, name);
        }
        else if (read.file.isDirectory())
            loadSample_decodeWavFolder(slot, name, shouldStop);
        else
            loadSample_decodeOVS(slot, name, shouldStop);
    }
    else if (slot.wavetableMain != nullptr)
    {
        if (userFile)
        {
            if (userSamples != nullptr)
                userSamples->loadUserWavetable(*this, slot, read.file, shouldStop);
            else
                missingUserSampleModel(slot, name);
        }
        else if (read.file.existsAsFile())
            loadSample_decodeWavWavetable(slot, name, shouldStop);
        else
            loadSample_decodeOVSWavetable(slot, name, shouldStop);
    }
    // The path and bytes are dropped whatever the outcome, so every decode needs a fresh
    // loadSample_readFile.
    read.file = juce::File();
    read.bytes.reset();
}

// Decodes a compiled container into zones. The reader's status is turned into the slot's
// loadStatus, and the slot's zones are replaced only after the container could be read, completely
// or up to a stop.
bool OS::loadSample_decodeOVS(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop)
{
    auto& read = sampleReads[juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex))];
    // Frees the file's bytes on every way out, including the early returns.
    const juce::ScopeGuard release{[&read] { read.bytes.reset(); }};
    // The bytes carry one zero byte after the file.
    if (read.bytes.getSize() < OvsFormat::kMinimumFileSize + 1)
    {
        slot.loadStatus = kLoadMissing;
        return false;
    }
    // Set before decoding, so a slot whose container turns out damaged already carries the new
    // name.
    SampleLoad::setSlotName(slot, name);
    read.memoryUsed = 0;

    OvsReadOptions options;
    options.contentVersion = kContentVersion;
    options.sampleName = name;
    options.middleCOctave = loadShared(preferences->midiMiddleC);
    options.shouldStop = shouldStop;
    const auto* data = static_cast<const u8*>(read.bytes.getData());
    const std::size_t size = read.bytes.getSize() - 1;
    auto result = OvsContainerReader::read(data, size, options);
    // The second attempt is made only for a headerless file that failed as masked, and its result
    // replaces the first one, failed or not.
    if (result.status == OvsReadStatus::corrupt && result.container.generation == OvsGeneration::legacyMasked)
    {
        // A headerless file does not tell whether its pack masked it.
        options.contentVersion = 0;
        result = OvsContainerReader::read(data, size, options);
    }
    switch (result.status)
    {
    // A stopped read goes on like a complete one: the variations decoded so far are installed, and
    // false is returned afterwards.
    case OvsReadStatus::ok:
    case OvsReadStatus::stopped:
        break;
    // Too short to be a container, so it is reported like a missing file.
    case OvsReadStatus::tooShort:
        slot.loadStatus = kLoadMissing;
        return false;
    case OvsReadStatus::outOfMemory:
        logError("Out of memory: Can't load ", name);
        slot.loadStatus = kLoadOutOfMemory;
        return false;
    case OvsReadStatus::blockOutsideFile:
        logError("Corrupt: Can't load ", name);
        slot.loadStatus = kLoadCorrupt;
        return false;
    case OvsReadStatus::corrupt:
    case OvsReadStatus::decodeFailed:
        slot.loadStatus = kLoadCorrupt;
        return false;
    }

    try
    {
        // The tables are allocated here, so this step can run out of memory even after a
        // successful decode.
        SampleLoad::installVariations(slot, result.container.variations, read);
    }
    catch (const std::bad_alloc&)
    {
        return SampleLoad::failOutOfMemory(slot, name);
    }
    if (result.status == OvsReadStatus::stopped)
    {
        logError("Loading stopped: ", name);
        return false;
    }
    return true;
}

// Decodes a compiled container as a wavetable: the reader returns 16-bit samples with a frame
// length and count, which go to the slot's generators as floats.
bool OS::loadSample_decodeOVSWavetable(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop)
{
    auto& read = sampleReads[juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex))];
    const juce::ScopeGuard release{[&read] { read.bytes.reset(); }};
    // Also keeps the size minus one below from wrapping around for an empty block.
    if (read.bytes.getSize() == 0)
    {
        slot.loadStatus = kLoadMissing;
        return false;
    }
    // A wavetable slot keeps its generator's name; the frames go to the generators.
    read.memoryUsed = 0;
    OvsReadOptions options;
    options.contentVersion = kContentVersion;
    options.sampleName = name;
    options.middleCOctave = loadShared(preferences->midiMiddleC);
    const auto result = OvsContainerReader::readWavetable(static_cast<const u8*>(read.bytes.getData()),
                                                          read.bytes.getSize() - 1, options);
    if (result.status == OvsReadStatus::outOfMemory)
    {
        logError("Out of memory: Can't load ", name);
        slot.loadStatus = kLoadOutOfMemory;
        return false;
    }
    // The remaining failures are sorted here: a file that is too short counts as missing, the
    // others as corrupt.
    if (result.status != OvsReadStatus::ok)
    {
        if (result.status == OvsReadStatus::blockOutsideFile) logError("Corrupt: Can't load ", name);
        slot.loadStatus = result.status == OvsReadStatus::tooShort ? kLoadMissing : kLoadCorrupt;
        return false;
    }
    // The reader got no stop test in its options, so the request is looked at once, after decoding
    // and before anything is installed.
    if (shouldStop && shouldStop())
    {
        logError("Loading stopped: ", name);
        return false;
    }
    // A container without samples is a success that leaves the slot as it is.
    if (result.samples.empty()) return true;
    try
    {
        if (slot.wavetableMain != nullptr)
        {
            // Scaled so that -32768 becomes -1.0 and 16384 becomes 0.5. This buffer lives only
            // until the return below.
            std::vector<float> frames(result.samples.size());
            for (std::size_t i = 0; i < frames.size(); ++i)
                frames[i] = float(result.samples[i]) / 32768.0f;
            return SampleLoad::installWavetable(slot, read, frames.data(), int(result.frameLength),
                                                int(result.frameCount));
        }
        // Without a wavetable generator (the extraction tools) the cycles become one plain zone.
        auto audio = std::make_shared<SampleSlotAudio>();
        // Two spare samples on each side: 2048 samples take 2052, and the audio starts at index 2.
        auto& block = audio->blocks.emplace_back(result.samples.size() + 4);
        std::memcpy(block.data() + 2, result.samples.data(), result.samples.size() * sizeof(i16));
        slot.setVariationCount(1);
        slot.zoneCounts[0] = 1;
        auto& zone = slot.zones[0];
        zone.sampleRate = result.record.sampleRate;
        zone.length = i32(result.record.length);
        zone.loopStart = i32(result.record.loopStart);
        zone.loopEnd = zone.length;
        zone.rootKey = result.record.rootKey;
        zone.flags = 0x21;
        zone.data[0] = block.data() + 2;
        read.memoryUsed += i64(block.size() * sizeof(i16));
        // The zone points into this block, so the slot takes over its ownership.
        slot.audio = std::move(audio);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return SampleLoad::failOutOfMemory(slot, name);
    }
}
