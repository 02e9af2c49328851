/*
 * Builds .ovs sample containers from the audio in a library folder's "wav" subfolder and writes
 * them beside that subfolder. compileUserSamples walks the top entries, skips those whose
 * container is newer, and sends the rest to one of three writers: a plain file becomes a
 * wavetable, a folder starting with "+" a set of variations, another folder a single multi-sample.
 * Each writer reads its audio through readSource into 16-bit zones, and toVariation then lays them
 * over the keyboard and describes them as records for OvsContainerWriter. Those records point into
 * the zones' sample memory, so the zones must live until the container bytes are built. The error
 * count is shared by reading and the closing summary and starts at zero on each run.
 */
#include "content/samples/UserSampleCompiler.h"

#include "content/library/ListFiles.h"
#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileMetadata.h"
#include "content/samples/OvsFormat.h"
#include "content/samples/WavetableFrameLength.h"
#include "dsp/generators/SampleZone.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "dsp/primitives/ImpulseResampler.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// Most files taken from one folder tree; collectSourceZones stops there and leaves the rest out
// without a message.
constexpr int kMaxZones = 128;
// Most subfolders taken as variations. Folders that later prove to hold no audio count too, since
// the limit applies while the names are gathered.
constexpr int kMaxVariationFolders = 32;

bool writeAside(const juce::File& target, const std::vector<u8>& bytes)
{
    return ListFiles::writeData(target, bytes.data(), bytes.size());
}
} // namespace

// The formats are registered once here because both the extension filter in collectSourceZones and
// the opening in readSource look them up.
UserSampleCompiler::UserSampleCompiler(juce::File libraryFolder, VersionLookup lookup)
    : library(std::move(libraryFolder)), versionOf(std::move(lookup))
{
    registerAudioFormats(formats);
}

// Line breaks are removed and the text is cut to 2047 characters, so a folder name containing a
// newline cannot split a log entry in two.
void UserSampleCompiler::report(const juce::String& line) const
{
    Logging::logMessage(line.removeCharacters("\r\n").substring(0, 2047), LogLevel::info);
}

// Finds a note name in the last path component and returns its key, or -1 if there is none. A note
// is a letter A to H, an optional "#", an optional "-" and one digit, with octave 0 starting at
// key 36: "C2" gives 0 + 24 + 36 = 60 and "A#3" gives 10 + 36 + 36 = 82. The result may fall
// outside 0 to 127, so the caller checks the range.
int UserSampleCompiler::rootKeyFromFileName(const juce::String& path)
{
    auto name = path;
    // Cuts an extension of up to three letters. A longer one such as ".flac" stays, and is scanned
    // along with the name.
    if (const int dot = name.lastIndexOfChar('.'); dot >= 0 && dot >= name.length() - 4) name = name.substring(0, dot);
    name = name.trimEnd();
    const int cut = std::max({name.lastIndexOfChar('/'), name.lastIndexOfChar(':'), name.lastIndexOfChar('\\')});
    name = name.substring(cut + 1);
    // H is the German name for B, so both map to 11.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7, 11}; // A B C D E F G H
    int found = -1;
    for (int i = 0; i < name.length(); ++i)
    {
        // A note must begin a word: the "C2" in "Pad C2" counts, the one in "ABC2" does not.
        if (i > 0 && juce::CharacterFunctions::isLetterOrDigit(name[i - 1])) continue;
        const auto letter = juce::CharacterFunctions::toUpperCase(name[i]);
        if (letter < 'A' || letter > 'H') continue;
        int j = i + 1, key = semitones[letter - 'A'], sign = 1;
        if (name[j] == '#') key += 1, ++j;
        // A hyphen after the letter is a minus sign, not a separator: "C-1" gives 0 - 12 + 36 =
        // 24.
        if (name[j] == '-') sign = -1, ++j;
        if (!juce::CharacterFunctions::isDigit(name[j])) continue;
        // The scan goes on after a match, so the last note in the name wins. Just one digit is
        // read: "C10" counts as "C1", key 48.
        found = key + sign * 12 * (name[j] - '0') + 36;
    }
    return found;
}

// A folder's own time counts as well as its contents', because deleting or renaming a file inside
// may leave no newer file behind. Links are not followed, which also keeps a link loop from
// trapping the walk.
juce::Time UserSampleCompiler::getNewestModificationTime(const juce::File& f)
{
    auto newest = f.getLastModificationTime();
    if (f.isDirectory())
        for (const auto& child : f.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                  juce::File::FollowSymlinks::no))
            newest = std::max(newest, child.getLastModificationTime());
    return newest;
}

// Fills the zone from one audio file: header values first, then the root key, the rate to hold,
// and the samples as 16-bit integers. The zone is reset at the start, so after a failure it may be
// partly filled and must not be used. With wavetable set, the audio is never resampled.
bool UserSampleCompiler::readSource(const juce::File& file, SourceZone& zone, bool wavetable)
{
    zone = SourceZone{};
    juce::String refusal;
    auto reader = openAudioFile(formats, file, &refusal);
    if (reader == nullptr)
    {
        Logging::logMessage(refusal.isNotEmpty() ? refusal : "Can not open: " + file.getFullPathName(), LogLevel::error);
        return false;
    }
    file.getFullPathName().copyToUTF8(zone.sourcePath, sizeof(zone.sourcePath));
    int result = 0;
    if (reader->getFormatName() == "AIFF file")
        result = readAiffInfo(*reader, zone, errors);
    else if (reader->getFormatName() == "WAV file")
        result = readWavInfo(*reader, zone, errors);
    else if (reader->numChannels == 1 || reader->numChannels == 2)
    {
        if (reader->numChannels == 2) zone.flags |= SourceZone::kStereo;
        zone.sampleRate = u32(reader->sampleRate);
        zone.framesRead = zone.length = u32(std::max<juce::int64>(0, reader->lengthInSamples));
    }
    else
    {
        Logging::logMessage("too many channels (only mono or stereo allowed)", LogLevel::error);
        ++errors;
        result = -1;
    }
    if (result != 0)
    {
        Logging::logMessage("Can not read header: " + file.getFullPathName(), LogLevel::error);
        return false;
    }
    // A note in the file name overrides the root key found so far; without one, or with one
    // outside 0 to 127, the earlier value stays.
    if (const int key = rootKeyFromFileName(file.getFullPathName()); key >= 0 && key <= 127) zone.rootKey = u32(key);
    zone.highKey = 127;

    // A container's zones are of 8 to 192 kHz, and one zone of another rate makes the whole container refused on
    // every load. A source of another rate (a 384 kHz take) is held as a user sample holds it: resampled to its
    // rate halved or doubled into that range. A wavetable's frames are its cycles: they keep their count, and the
    // record takes the nearest rate it holds.
    const double fileRate = reader->sampleRate;
    const double heldRate = wavetable ? std::clamp(fileRate, double(SampleZone::kMinRate), double(SampleZone::kMaxRate))
                                      : heldSourceRate(fileRate);
    const bool resample = !wavetable && heldRate != fileRate;
    const double scale = resample ? heldRate / fileRate : 1.0;

    // Containers hold at most this many frames per zone.
    constexpr u32 kMaxFrames = 0xD00000;
    const int channels = (zone.flags & SourceZone::kStereo) != 0 ? 2 : 1;
    // The limit applies to the frames after resampling, so a source to be raised in rate is cut
    // sooner: at a scale of 2, at most 6815744 frames are read instead of 13631488. A scale below
    // 1 does not raise the limit.
    const int frames = int(std::min(zone.framesRead, u32(std::floor(double(kMaxFrames) / std::max(1.0, scale)))));
    juce::AudioBuffer<float> buffer(channels, frames);
    // A reader may leave frames it cannot decode unwritten: they stay silent.
    buffer.clear();
    if (!reader->read(&buffer, 0, frames, 0, true, channels > 1))
    {
        Logging::logMessage("Can not read: " + file.getFullPathName(), LogLevel::error);
        return false;
    }
    // The header may claim more frames than were read; the length must stay inside the buffer, as
    // the copy loop below indexes by it.
    zone.length = std::min(zone.length, u32(frames));
    if (resample)
    {
        juce::AudioBuffer<float> held;
        if (!resampleAudioBuffer(held, buffer, fileRate, heldRate, ResampleQuality::medium) || held.getNumSamples() < 1)
        {
            Logging::logMessage("Can not resample " + file.getFullPathName() + " from " + juce::String(fileRate) +
                                    " Hz to a rate a sample container holds: left out",
                                LogLevel::error);
            return false;
        }
        buffer = std::move(held);
        // Moves a frame position to the new rate and keeps it inside the resampled buffer, whose
        // size may differ by a frame from the rounded product. From 384 to 192 kHz, frame 1000
        // becomes 500.
        const auto toHeld = [&](u32 at) { return u32(std::min<double>(buffer.getNumSamples(), std::round(at * scale))); };
        zone.length = toHeld(zone.length);
        zone.loopStart = std::min(toHeld(zone.loopStart), zone.length);
    }
    zone.sampleRate = u32(heldRate);
    zone.framesRead = u32(buffer.getNumSamples());
    // Channels lie one after the other, not interleaved: the right channel starts at index length,
    // which is where toVariation looks for it.
    zone.samples.resize(std::size_t(channels) * std::size_t(zone.length));
    // Float sources are scaled and cut toward zero; integer ones keep their upper 16 bits.
    const bool floating = reader->usesFloatingPointData;
    for (int c = 0; c < channels; ++c)
        for (u32 i = 0; i < zone.length; ++i)
        {
            const float x = buffer.getSample(c, int(i));
            // Rounding down matches dropping the low bits of an integer: a 24-bit sample of -1
            // becomes -1, where cutting toward zero would give 0. A float of 0.5 becomes 16383.
            const float v = floating ? std::trunc(x * 32767.0f) : std::floor(x * 32768.0f);
            zone.samples[std::size_t(c) * zone.length + i] = i16(std::clamp(v, -32768.0f, 32767.0f));
        }
    return true;
}

// Reads the audio files of a folder and its subfolders. Files with an unknown extension are passed
// over silently, and one that fails to read is logged and skipped, so a bad file does not stop the
// others. An empty result means there is nothing to store.
std::vector<SourceZone> UserSampleCompiler::collectSourceZones(const juce::File& folder)
{
    std::vector<SourceZone> zones;
    std::size_t bytes = 0;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        if (zones.size() >= std::size_t(kMaxZones)) break;
        if (formats.findFormatForFileExtension(file.getFileExtension()) == nullptr) continue;
        SourceZone zone;
        if (!readSource(file, zone))
        {
            Logging::logMessage("Unable to open " + file.getFileName() + " for conversion", LogLevel::error);
            continue;
        }
        bytes += zone.samples.size() * 2;
        zones.push_back(std::move(zone));
    }
    const auto name = folder.getFileName();
    if (zones.empty())
        report("Warning : MultiSample \"" + name + "\" is empty!");
    else if (bytes > 105368)
        report(juce::String::formatted("MultiSample \"%s\" contains %d.%d MBytes sample-data", name.toRawUTF8(),
                                       int(bytes >> 20), int((bytes & 0xFFFFF) * 10 >> 20)));
    else
        report(juce::String::formatted("MultiSample \"%s\" contains %d.%d kBytes sample-data", name.toRawUTF8(),
                                       int(bytes >> 10), int((bytes & 0x3FF) * 10 >> 10)));
    return zones;
}

// Sorts the zones by root key and gives them adjoining key ranges from 0 to 127. The border lies
// midway between neighbouring roots, with the odd key going to the upper zone: roots 60 and 72
// give 60 + 11 / 2 = 65 as the first high key and 66 as the next low key. The stable sort keeps
// zones of equal root in the order they were read.
void UserSampleCompiler::splitKeyboard(std::vector<SourceZone>& zones)
{
    std::stable_sort(zones.begin(), zones.end(),
                     [](const SourceZone& a, const SourceZone& b) { return a.rootKey < b.rootKey; });
    for (std::size_t i = 0; i < zones.size(); ++i)
    {
        // Uses the high key set in the previous pass, so the loop has to run upward.
        zones[i].lowKey = i == 0 ? 0 : u8(zones[i - 1].highKey + 1);
        zones[i].highKey = i + 1 == zones.size()
                               ? 127
                               : u8(int(zones[i].rootKey) + (int(zones[i + 1].rootKey) - int(zones[i].rootKey) - 1) / 2);
    }
}

// Reorders the caller's zones and returns records whose left and right pointers refer to their
// samples. The pointers are taken after the sort; changing or destroying the zones' samples
// afterwards would leave them dangling.
OvsContainerWriter::Variation UserSampleCompiler::toVariation(std::vector<SourceZone>& zones) const
{
    splitKeyboard(zones);
    OvsContainerWriter::Variation variation;
    for (const auto& z : zones)
    {
        OvsWriterZone w;
        auto& r = w.record;
        r.sampleRate = z.sampleRate;
        r.length = z.length;
        r.loopStart = z.loopStart;
        r.rootKey = i8(z.rootKey & 0xFF);
        r.lowKey = i8(z.lowKey);
        r.highKey = i8(z.highKey);
        r.flags = z.flags;
        // The name comes from the stored path, a 260-byte field, so a very long path is cut before
        // the name is taken from it.
        r.setName(juce::File(textFromField(z.sourcePath)).getFileNameWithoutExtension().substring(0, 63));
        r.loopEnd = z.length;
        r.highVelocity = 127;
        w.left = z.samples.empty() ? nullptr : z.samples.data();
        w.right = (z.flags & SourceZone::kStereo) != 0 && !z.samples.empty() ? z.samples.data() + z.length : nullptr;
        variation.push_back(w);
    }
    return variation;
}

// Compiles one folder into a container with a single variation. A folder without readable audio
// returns false before anything is written, so an existing container stays as it was.
bool UserSampleCompiler::writeMultiSample(const juce::File& entry, const juce::File& output,
                                          const juce::String& sampleName, u32 version)
{
    report("MultiSample \"" + entry.getFileName() + ".ovs\" is new or has been modified");
    auto zones = collectSourceZones(entry);
    if (zones.empty()) return false;
    const auto bytes = OvsContainerWriter::writeContainer(version, sampleName, {toVariation(zones)});
    if (!writeAside(output, bytes))
    {
        report("Couldn't open output file : " + entry.getFileName() + ".ovs");
        return false;
    }
    return true;
}

// Compiles the direct subfolders of one folder, each as a variation. A stop request is checked
// while the subfolders are listed; once reading has begun, the work runs through to the write.
bool UserSampleCompiler::writeVariationMultiSample(const juce::File& entry, const juce::File& output,
                                                   const juce::String& sampleName, u32 version,
                                                   const std::atomic<bool>& stop)
{
    report("Variation-MultiSample \"" + entry.getFileName() + ".ovs\" is new or has been modified");
    juce::StringArray names;
    for (const auto& sub : entry.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        if (stop) return false;
        if (!sub.getFileName().startsWithChar('.') && names.size() < kMaxVariationFolders)
            names.add(sub.getFileName());
    }
    // Natural order compares numbers by value, so "2" comes before "10"; this order decides the
    // variation numbers.
    names.sortNatural();
    std::vector<OvsContainerWriter::Variation> variations;
    // Keeps the zones of all variations alive until writeContainer has run. When this vector
    // grows, the inner vectors are moved and keep their memory, so pointers taken earlier stay
    // valid.
    std::vector<std::vector<SourceZone>> kept;
    for (int i = 0; i < names.size(); ++i)
    {
        auto zones = collectSourceZones(entry.getChildFile(names[i]));
        // A variation without audio would make the container unreadable: it is left out.
        if (zones.empty()) continue;
        // Numbers follow the variations stored so far, so a skipped empty folder leaves no gap.
        report(juce::String::formatted("\tVariation %d = \"%s\"", int(variations.size()) + 1, names[i].toRawUTF8()));
        kept.push_back(std::move(zones));
        variations.push_back(toVariation(kept.back()));
    }
    report(juce::String::formatted("Variation-MultiSample \"%s.ovs\" has %d variations", entry.getFileName().toRawUTF8(),
                                   int(variations.size())));
    if (variations.empty()) return false;
    // Several variations always need a header; the legacy generations have none.
    auto bytes = OvsContainerWriter::writeContainer(std::max<u32>(version, OvsFormat::kHeaderFrom), sampleName,
                                                    variations);
    if (!writeAside(output, bytes))
    {
        report("Couldn't open output file : " + entry.getFileName() + ".ovs");
        return false;
    }
    return true;
}

// Compiles one mono file whose name starts with "&" into a wavetable container. The name and
// channel checks come after reading, so an unreadable file is reported as such first.
bool UserSampleCompiler::writeWavetableSample(const juce::File& entry, const juce::File& output,
                                              const juce::String& sampleName, u32 version)
{
    report("Wavetable-Sample \"" + entry.getFileNameWithoutExtension() + ".ovs\" is new or has been modified");
    SourceZone zone;
    if (!readSource(entry, zone, true)) return false;
    if (!entry.getFileName().startsWithChar('&'))
    {
        Logging::logMessage("Wavetable sample names must start with '&'!", LogLevel::error);
        return false;
    }
    if ((zone.flags & SourceZone::kStereo) != 0)
    {
        Logging::logMessage("stereo not supported for wavetables!", LogLevel::error);
        return false;
    }
    // The loop covers the last cycle: 65536 frames with a cycle of 2048 start the loop at 63488. A
    // cycle longer than the audio is ignored, as the unsigned subtraction would wrap around.
    if (const int frame = readWavetableFrameLength(entry); frame > 0 && u32(frame) <= zone.length)
        zone.loopStart = zone.length - u32(frame);
    zone.flags = SourceZone::kLoop | SourceZone::kWavetable;
    std::vector<SourceZone> zones;
    // A list of one lets toVariation serve here too; a lone zone gets the whole keyboard, 0 to
    // 127.
    zones.push_back(std::move(zone));
    auto variation = toVariation(zones);
    const auto bytes = OvsContainerWriter::writeWavetable(version, sampleName, variation[0]);
    if (!writeAside(output, bytes))
    {
        report("Couldn't open output file : " + entry.getFileNameWithoutExtension() + ".ovs");
        return false;
    }
    return true;
}

// Returns the number of containers written, or 0 when stopped, even if some were already written;
// those stay on disk.
int UserSampleCompiler::compileUserSamples(const juce::String& folderName, const std::atomic<bool>& stop)
{
    errors = 0;
    const auto prefix = "wav2ovs for \"" + folderName + "\". ";
    if (library == juce::File() || folderName.isEmpty() || folderName.contains("..")) return 0;
    const auto outputFolder = library.getChildFile("Samples").getChildFile(folderName);
    const auto sourceFolder = outputFolder.getChildFile("wav");
    // The lookup gets the first part of the folder name: "A/B" asks for "A". The fallback reads as
    // 5.2.12, one byte per part.
    const u32 version = versionOf ? versionOf(folderName.upToFirstOccurrenceOf("/", false, false)) : 0x05020C;
    auto entries = sourceFolder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                               juce::File::FollowSymlinks::no);
    if (entries.isEmpty()) return 0;
    int written = 0;
    for (auto entry : entries)
    {
        const auto name = entry.getFileName();
        if (name.trim() != name)
        {
            const auto renamed = entry.getSiblingFile(name.trim());
            if (entry.moveFileTo(renamed))
                entry = renamed;
            else
                Logging::logMessage("Unable to correct file name of: \"" + name + "\". Is it open in editor?",
                                    LogLevel::error);
        }
        // Tested after the trim, so a name with a space before its dot is skipped as well.
        if (entry.getFileName().startsWithChar('.')) continue;
        const bool isFile = entry.existsAsFile();
        const auto base = isFile ? entry.getFileNameWithoutExtension() : entry.getFileName();
        const auto output = outputFolder.getChildFile(base + ".ovs");
        // The container must be strictly newer; equal times, possible where the file system stores
        // them coarsely, cause a rebuild.
        if (output.existsAsFile() && output.getLastModificationTime() > getNewestModificationTime(entry)) continue;
        if (stop) return 0;
        const auto sampleName = folderName + "/" + base;
        bool ok = false;
        if (isFile)
            ok = writeWavetableSample(entry, output, sampleName, version);
        else if (base.startsWithChar('+'))
            ok = writeVariationMultiSample(entry, output, sampleName, version, stop);
        else
            ok = writeMultiSample(entry, output, sampleName, version);
        if (stop) return 0;
        if (ok) ++written;
    }
    if (written == 0) return 0;
    if (errors != 0)
        Logging::logMessage(prefix + juce::String(errors) + " error(s) creating OVS files.", LogLevel::error);
    else
        report(prefix + juce::String::formatted("Version required: %d.%d.%d (", int(version >> 16 & 0xFF),
                                                int(version >> 8 & 0xFF), int(version & 0xFF)) +
               (version >= OvsFormat::kMaskedFrom ? "encrypted" : "plain") + "). " + juce::String(written) +
               " OVS file(s) updated.");
    return written;
}
} // namespace Tarq
