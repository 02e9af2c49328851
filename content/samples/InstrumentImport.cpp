#include "content/samples/InstrumentImport.h"
#include "foundation/BackgroundThreads.h"

#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileMetadata.h"
#include "content/samples/InstrumentEnvelopes.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/Sf2Instrument.h"
#include "content/samples/SfzInstrument.h"
#include "content/samples/UserSampleLibrary.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"
#include "state/records/OscillatorRecords.h"
#include "tables/ParameterLayout.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace Tarq::InstrumentImport
{
namespace
{
constexpr int kMaxVariations = UserSampleRecords::kMaxVariations;
// Zones one variation of an oscillator's sample holds.
constexpr std::size_t kMaxSlotsPerZone = std::size_t(UserSampleRecords::kMaxRenderedZones);
// Cents per key an oscillator's key tracking can hold.
constexpr int kMaxKeyTracking = 127;
// The volume an oscillator starts with, which the zones' volume settings add to; the two together reach 127 at most.
constexpr int kOscillatorVolume = 100, kLoudestVolume = 127;
// The sound's volume boost; at 127 it doubles every layer's volume setting, and the level goes with its square. An
// imported sound starts at 50 where the init patch has 64: 4.3 dB down, what players of the formats take from a
// channel at the General MIDI default volume (100 of 127, by the square law) that banks are voiced to be played at.
// A chord of loud notes then keeps the headroom the product's own sounds have, and the file's balance between its
// presets and zones is kept: every zone is lowered alike.
constexpr int kImportBoost = 50, kLoudestBoost = 127;
// A volume envelope's delay shorter than this is not heard as one.
constexpr float kHeardDelay = 0.001f;

// Either reader behind one face for the conversion.
struct Instrument
{
    explicit Instrument(const juce::File& file)
    {
        if (isSoundFont(file))
            sf2 = std::make_unique<Sf2Instrument>(file);
        else
            sfz = std::make_unique<SfzInstrument>(file);
    }
    bool load(int instrument)
    {
        if (sfz) return sfz->loadRegions();
        if (!sf2->loadRegions()) return false;
        sf2->useSubsound(instrument);
        chosen = instrument;
        return true;
    }
    // What the file calls the instrument: the sound font preset's name, the SFZ file's own name.
    juce::String name(const juce::File& file) const
    {
        const auto preset = sf2 ? sf2->getSubsoundName(chosen).trim() : juce::String();
        return preset.isNotEmpty() ? preset : file.getFileNameWithoutExtension();
    }
    std::vector<InstrumentRegion*> regions()
    {
        std::vector<InstrumentRegion*> out;
        const int n = sfz ? sfz->getNumRegions() : sf2->getNumRegions();
        for (int i = 0; i < n; ++i)
            out.push_back(sfz ? sfz->regionAt(i) : sf2->regionAt(i));
        return out;
    }
    juce::String errors() const { return sfz ? sfz->getErrors() : sf2->getErrors(); }
    // SFZ regions over the same keys take turns; SF2 regions always sound together.
    bool roundRobins() const { return sfz != nullptr; }

    std::unique_ptr<SfzInstrument> sfz;
    std::unique_ptr<Sf2Instrument> sf2;
    int chosen = 0;
};

bool usable(const InstrumentRegion& r)
{
    // A region over no key or no velocity never plays.
    if (r.sample == nullptr || r.lokey > r.hikey || r.lovel > r.hivel) return false;
    if (!r.sample->embedded) return isRegularFile(r.sample->file);
    return r.sample->frames() > 0 && (r.rightSample == nullptr || r.rightSample->frames() > 0);
}

int oscillatorKeyTracking(const InstrumentRegion& r)
{
    return juce::jlimit(0, kMaxKeyTracking, r.keyTracking);
}

// What the import needs of the engine, taken on the engine's thread before the files are written elsewhere.
struct Request
{
    juce::File file;
    juce::String destination;
    int instrument = 0;
    IMPORT_PRESET options{};
    juce::StringArray noteNames; // keys 0..127
};

Request makeRequest(InstrumentImportTarget& target, const juce::File& file, const juce::String& destination,
                    int instrument)
{
    Request r;
    r.file = file;
    r.destination = destination;
    r.instrument = instrument;
    std::memcpy(&r.options, &target.getRememberedOptions(), sizeof(IMPORT_PRESET));
    for (int key = 0; key < 128; ++key)
        r.noteNames.add(target.getNoteName(key));
    return r;
}

void removeAll(std::vector<juce::File>& made)
{
    // Newest first: a folder goes after the files in it.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        it->isDirectory() ? it->deleteRecursively() : it->deleteFile();
    made.clear();
}

// The user samples written, and how the sound will use them.
struct Plan
{
    struct Placement
    {
        int layer = 0;
        InstrumentImportTarget::PlacedSample sample;
    };
    std::vector<Placement> placements;
    InstrumentImportTarget::LayerAmp amps[kMaxLayers];
    bool releaseLayer[kMaxLayers] = {};
    juce::String soundName; // the instrument's name, as the file gives it
    u32 unplayed = 0; // InstrumentUnplayed kinds
    juce::String leftOutKeys; // the key ranges left out, in a musician's words
    juce::String tooLong;     // the samples left out as longer than a sample may be, with their lengths
    juce::String combinedEnvelopes; // how the envelopes were combined, in a musician's words
    std::vector<juce::File> written; // files and folders the import made, removed when the sound does not take them

    void discard()
    {
        removeAll(written);
        placements.clear();
    }
};

// The share of the sample data written, and whether the user asked to stop.
class Work
{
  public:
    Work(InstrumentImportProgress* p, double totalUnits) : progress(p), total(totalUnits) {}
    // True when the import is to stop.
    bool advance(double units)
    {
        done += units;
        if (progress != nullptr) progress->setProgress(total > 0.0 ? std::min(1.0, done / total) : 1.0);
        return stopped();
    }
    bool stopped() const { return progress != nullptr && progress->isCancelled(); }

  private:
    InstrumentImportProgress* progress;
    double total, done = 0.0;
};

// One audio file of a region: its stereo pair (SF2) or its file (SFZ) is written once per user sample.
using AudioKey = std::pair<const InstrumentSample*, const InstrumentSample*>;

AudioKey audioKeyOf(const InstrumentRegion& r)
{
    return {r.sample, r.rightSample};
}

double workOf(const InstrumentRegion& r)
{
    if (r.sample->embedded) return double(r.sample->frames()) * (r.rightSample != nullptr ? 2.0 : 1.0);
    return double(std::max<juce::int64>(1, r.sample->file.getSize())) / 2.0;
}

double totalWork(const std::vector<Zone>& zones)
{
    double total = 0.0;
    for (const auto& zone : zones)
    {
        std::set<AudioKey> seen;
        for (int v = 0; v < zone.variationCount(); ++v)
            for (const auto& slot : zone.slots)
                if (const auto& r = slot.regionFor(v); seen.insert(audioKeyOf(r)).second) total += workOf(r);
    }
    return total;
}

struct AudioFile
{
    bool ok = false;
    juce::File file;
    juce::String sourceName;
    i64 frames = 0;
    int sampleRate = 0;
    bool metadataRead = false;
    SourceZone metadata; // the file's own loop, read when a region needs it
};

// The audio files written so far in one import: a sample that other user samples use too is linked into their
// folders, not written again.
using WrittenAudio = std::map<AudioKey, AudioFile>;

// A link to the file written before, so the data lies on disk once; false when the file system has none.
bool linkAudio(const juce::File& existing, const juce::File& link)
{
    return ::link(existing.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

// The instrument's name as the folder of its user samples in the library: legal as a file name, neither hidden
// nor taken for a backup or a home folder (no '.' or '~' at its ends), not starting with "&", the mark of wavetable
// samples ("&Bells" is a sample "Bells"; a legal file name holds no "#", the impulses' mark), and short enough
// that the sample's name with its library's and a number fits an oscillator's name field. The file's own name
// where the instrument's leaves nothing of that.
juce::String sampleFolderName(const juce::String& instrumentName, const juce::File& file, const juce::String& library)
{
    // "<library>/<name> <number>" and the field's terminator.
    constexpr int kNumberBytes = 6;
    const int room = int(sizeof(OSC_NAME_PRESET::name)) - 1 - int(library.getNumBytesAsUTF8()) - 1 - kNumberBytes;
    const auto safeName = [room](const juce::String& text) {
        auto name = juce::File::createLegalFileName(text);
        while (name.isNotEmpty() && int(name.getNumBytesAsUTF8()) > room)
            name = name.dropLastCharacters(1);
        name = name.trimCharactersAtStart(" .~&").trimCharactersAtEnd(" .~");
        return OSHelpers::Samples::isSafeFolderName(name) ? name : juce::String();
    };
    for (const auto& candidate : {instrumentName, file.getFileNameWithoutExtension()})
        if (const auto name = safeName(candidate); name.isNotEmpty()) return name;
    return "Instrument";
}

// Writes the user sample of one zone into its own folder. One writer writes every zone of an import: the model
// it fills and saves is made once, not once per zone.
class ZoneWriter
{
  public:
    // firstName: the first user sample's; the others are numbered after it.
    ZoneWriter(const Request& r, Instrument& i, Work& w, const juce::String& firstName)
        : request(r), instrument(i), work(w), base(firstName),
          engine([names = r.noteNames](int key) { return key >= 0 && key < names.size() ? names[key] : juce::String(); })
    {
    }

    // The sample's name, empty when nothing of the zone could be written (nothing of it is left then). What
    // was made is added to `written`. ownPans: the zones carry their regions' pans (the layer's differ); else
    // the layer holds the one pan. ownVolumes: the same for the volumes, which the oscillator holds otherwise.
    juce::String write(const Zone& zone, bool ownPans, bool ownVolumes, std::vector<juce::File>& written)
    {
        zonePans = ownPans;
        zoneVolumes = ownVolumes;
        files.clear();
        made.clear();
        const auto name = writeFiles(zone);
        if (name.isEmpty())
            removeAll(made);
        else
            written.insert(written.end(), made.begin(), made.end());
        return name;
    }

  private:
    juce::String writeFiles(const Zone& zone)
    {
        const auto library = OSHelpers::Samples::getSampleFolder(
            OSHelpers::Samples::getSampleFolderFromContentName(request.destination));
        if (library == juce::File()) return {};
        // The numbers below the last one this import took are taken: the search goes on from there. A name
        // anything in the library holds already is taken too: a folder of the user's stays theirs.
        const auto numbered = [this](int n) { return n == 0 ? base : base + " " + juce::String(n); };
        while (library.getChildFile(numbered(nextNumber)).exists())
            ++nextNumber;
        const auto name = numbered(nextNumber++);
        const auto folder = library.getChildFile(name);
        if (!folder.isDirectory())
        {
            if (!folder.createDirectory()) return {};
            made.push_back(folder);
        }

        engine.clear();
        std::memcpy(&engine.getImport(), &request.options, sizeof(IMPORT_PRESET));
        auto& im = engine.getImport();
        im.loopMode = im.sliceMode = im.normalize = im.crossfade = im.variations = 0;
        engine.setFileQuietly(folder.getChildFile(name + ".sample"));

        int used = 0;
        for (int v = 0; v < zone.variationCount(); ++v)
            for (const auto& slot : zone.slots)
            {
                const auto& region = slot.regionFor(v);
                auto& audio = audioFor(region, folder);
                if (work.stopped()) return {};
                if (!audio.ok) continue;
                auto& variation = engine.getVariation(v);
                if (variation.prop.zoneCount >= UserSampleRecords::kMaxZones) continue;
                fillZone(variation.zones[variation.prop.zoneCount], region, zone.keyTracking, audio);
                ++variation.prop.zoneCount;
                used = v + 1;
            }
        if (used == 0)
        {
            Logging::logMessage("Instrument import: no sample of the keys " + juce::String(zone.area.getX()) +
                                    " to " + juce::String(zone.area.getRight() - 1) + " could be written",
                                LogLevel::error);
            return {};
        }
        auto& props = engine.getProps();
        props.variationCount = u8(used);
        props.currentVariation = 0;
        made.push_back(engine.getFile());
        if (!engine.save()) return {};
        return engine.getSampleName();
    }

    AudioFile& audioFor(const InstrumentRegion& region, const juce::File& folder)
    {
        const auto key = audioKeyOf(region);
        if (const auto it = files.find(key); it != files.end()) return it->second;
        auto& audio = files[key];
        const auto& sample = *region.sample;
        if (const auto it = writtenBefore.find(key); it != writtenBefore.end())
        {
            const auto& before = it->second;
            audio = before;
            audio.file = folder.getNonexistentChildFile(before.file.getFileNameWithoutExtension(),
                                                        before.file.getFileExtension(), false);
            if (linkAudio(before.file, audio.file))
            {
                made.push_back(audio.file);
                audio.sourceName = audio.file.getFileName();
                work.advance(workOf(region));
                return audio;
            }
            audio = {};
        }
        if (sample.embedded)
        {
            audio.file = folder.getNonexistentChildFile(
                juce::MidiMessage::getMidiNoteName(region.pitchKeycenter, true, true, 4), ".wav", false);
            made.push_back(audio.file);
            i64 reported = 0;
            audio.ok = instrument.sf2->writeSampleFile(region, audio.file, [this, &reported, &region](i64 written) {
                const auto channels = region.rightSample != nullptr ? 2.0 : 1.0;
                const bool stop = work.advance(double(written - reported) * channels);
                reported = written;
                return stop;
            });
            audio.frames = sample.frames();
            audio.sampleRate = int(std::lround(sample.sampleRate));
        }
        else
        {
            // Only audio the loaders can read is copied.
            const auto& source = sample.file;
            juce::String refusal;
            auto reader = openAudioFile(engine.getFormatManager(), source, &refusal);
            if (refusal.isNotEmpty()) Logging::logMessage("Instrument import: " + refusal, LogLevel::warn);
            if (reader != nullptr && reader->numChannels >= 1 && reader->sampleRate >= 1.0)
            {
                audio.frames = i64(reader->lengthInSamples);
                audio.sampleRate = int(std::lround(reader->sampleRate));
                // The loaders refuse longer sources.
                const auto tooLong = findSourceLengthFault(source, *reader);
                if (tooLong.isNotEmpty()) Logging::logMessage("Instrument import: " + tooLong, LogLevel::warn);
                audio.ok = audio.frames >= 1 && tooLong.isEmpty();
            }
            reader.reset();
            audio.file = folder.getNonexistentChildFile(source.getFileNameWithoutExtension(), source.getFileExtension(),
                                                        false);
            if (audio.ok)
            {
                made.push_back(audio.file);
                audio.ok = source.copyFileTo(audio.file);
            }
            work.advance(workOf(region));
        }
        if (!audio.ok)
        {
            Logging::logMessage("Instrument import: can not use the sample " + sample.name, LogLevel::warn);
            audio.file.deleteFile();
        }
        audio.sourceName = audio.file.getFileName();
        if (audio.ok) writtenBefore.try_emplace(key, audio);
        return audio;
    }

    void fillZone(SAMPLE_PRESET& z, const InstrumentRegion& region, int keyTracking, AudioFile& audio)
    {
        UserSampleRecords::setEmptyZone(z);
        z.setSourceName(audio.sourceName);
        z.sampleRate = audio.sampleRate;
        const int root = region.pitchKeycenter;
        z.setDisplayName(audio.file.getFileNameWithoutExtension() + " " +
                         (root >= 0 && root < request.noteNames.size() ? request.noteNames[root] : juce::String()));
        const auto pitch = zonePitch(region, keyTracking);
        if (!pitch.exact || keyTracking != region.keyTracking)
            Logging::logMessage("Instrument import: " + region.sample->name + " can not play at the pitch its file gives",
                                LogLevel::warn);
        z.rootKey = pitch.rootKey;
        z.tune = i8(pitch.fineTune);
        z.lowKey = region.lokey;
        z.highKey = region.hikey;
        z.lowVelocity = region.lovel;
        z.highVelocity = region.hivel;
        z.volume = zoneVolumes ? zoneVolume(region.volume) : i8(0);
        // The player moves a zone by its pan / 64 of the whole width: half of 64 is the side.
        z.pan = zonePans ? i8(juce::jlimit(-32, 32, int(std::lround(region.pan * 0.32f)))) : i8(0);

        // Every end is exclusive here as in the record: a loop plays exactly the frames the file gives it.
        const i64 frames = audio.frames;
        const i64 start = juce::jlimit<i64>(0, frames - 1, region.offset);
        const i64 end = region.end > 0 ? juce::jlimit<i64>(start + 1, frames, region.end) : frames;
        z.start = i32(start);
        z.end = i32(end);
        z.loopStart = i32(start);
        if (!region.isLooped()) return;
        i64 loopStart = region.loopStart, loopEnd = region.loopEnd;
        if (loopEnd <= loopStart)
        {
            // A sound font's zone without a usable loop plays through; an SFZ region takes its file's loop.
            if (region.sample->embedded) return;
            if (!audio.metadataRead)
            {
                audio.metadata = readAudioFileInfo(audio.file);
                audio.metadataRead = true;
            }
            const bool fileLoop = (audio.metadata.flags & SourceZone::kLoop) != 0;
            loopStart = fileLoop ? i64(audio.metadata.loopStart) : start;
            loopEnd = fileLoop ? i64(audio.metadata.length) : end;
        }
        z.loopOn = 1;
        z.end = i32(juce::jlimit<i64>(start + 1, frames, loopEnd));
        z.loopStart = i32(juce::jlimit<i64>(start, z.end - 1, loopStart));
    }

    const Request& request;
    Instrument& instrument;
    Work& work;
    const juce::String base;
    SampleEditorEngine engine;
    WrittenAudio writtenBefore;
    std::map<AudioKey, AudioFile> files; // in the zone's own folder
    std::vector<juce::File> made;
    int nextNumber = 0; // of the next user sample's name; 0 is the instrument's name alone
    bool zonePans = false, zoneVolumes = false;
};

// What a zone's user sample holds: zones of equal contents play the same user sample (and the engine then holds
// its audio once).
std::vector<i64> contentsOf(const Zone& zone, bool ownPans, bool ownVolumes)
{
    std::vector<i64> c{zone.keyTracking, zone.variationCount()};
    for (int v = 0; v < zone.variationCount(); ++v)
        for (const auto& slot : zone.slots)
        {
            const auto& r = slot.regionFor(v);
            const auto pitch = zonePitch(r, zone.keyTracking);
            c.insert(c.end(), {i64(reinterpret_cast<std::uintptr_t>(r.sample)),
                               i64(reinterpret_cast<std::uintptr_t>(r.rightSample)), r.offset, r.end,
                               r.isLooped() ? 1 : 0, r.loopStart, r.loopEnd, pitch.rootKey, pitch.fineTune,
                               r.pitchKeycenter, r.lokey, r.hikey, ownPans ? i64(std::lround(r.pan * 100.0f)) : 0,
                               ownVolumes ? i64(zoneVolume(r.volume)) : 0});
        }
    return c;
}

// The one volume of a zone's regions, or none when they differ.
std::optional<float> sharedVolume(const Zone& zone)
{
    std::optional<float> volume;
    for (const auto& slot : zone.slots)
        for (const auto* r : slot.variations)
            if (r != nullptr)
            {
                if (volume && *volume != r->volume) return std::nullopt;
                volume = r->volume;
            }
    return volume;
}

i8 layerPan(float pan)
{
    return i8(juce::jlimit(-64, 64, int(pan * 0.64f)));
}

// Which layer plays each envelope class: the first note-on envelope in layer 1 and the first release one in
// layer 2, as before; more go on in the free layers.
struct EnvelopeLayers
{
    int layerOf[kMaxLayers] = {};
    InstrumentImportTarget::LayerAmp amps[kMaxLayers];
    bool release[kMaxLayers] = {};
};

EnvelopeLayers layersOf(const std::vector<InstrumentRegion*>& regions, const InstrumentEnvelopes& envelopes)
{
    EnvelopeLayers out;
    bool haveFirst[2] = {};
    bool taken[kMaxLayers] = {};
    for (const auto* r : regions)
        taken[r->isRelease() ? 1 : 0] = true;
    std::vector<bool> seen(std::size_t(envelopes.count()), false);
    for (const auto* r : regions)
    {
        const int id = r->envelopeClass;
        if (seen[std::size_t(id)]) continue;
        seen[std::size_t(id)] = true;
        const int kind = r->isRelease() ? 1 : 0;
        int layer = kind;
        if (haveFirst[kind])
            for (layer = 0; layer + 1 < kMaxLayers && taken[layer]; ++layer) {}
        haveFirst[kind] = true;
        taken[layer] = true;
        out.layerOf[id] = layer;
        out.amps[layer] = envelopes.ampOf(id);
        out.release[layer] = r->isRelease();
    }
    return out;
}

// Keys and velocities as a musician reads them: "C6 to G8", "at velocities 0 to 63" unless it takes them all.
juce::String rangeText(const Zone& zone, const juce::StringArray& noteNames)
{
    const auto note = [&](int key) { return key >= 0 && key < noteNames.size() ? noteNames[key] : juce::String(key); };
    const auto& a = zone.area;
    auto text = a.getWidth() > 1 ? note(a.getX()) + " to " + note(a.getRight() - 1) : note(a.getX());
    if (a.getY() > 1 || a.getBottom() < 128)
        text << " at velocities " << a.getY() << " to " << (a.getBottom() - 1);
    if (zone.isRelease) text << " (release samples)";
    return text;
}

// Where a player's velocities lie most of the time: zones nearer to it are kept first.
constexpr int kPlayedVelocity = 64;
// The left-out ranges named at most; the rest are counted.
constexpr int kMaxNamedRanges = 6;

// Keeps the zones a player hears most, as many as there are oscillators: note-on ones before release ones, those
// nearest the middle velocities first (the louder of two as near), then those that cover the most keys. Names
// the ones left out, their ranges joined where they touch over keys or velocities.
juce::String leaveOutZones(std::vector<Zone>& zones, const juce::StringArray& noteNames)
{
    const auto rank = [](const Zone& z) {
        const auto& a = z.area;
        const int below = std::max(0, a.getY() - kPlayedVelocity), above = std::max(0, kPlayedVelocity - (a.getBottom() - 1));
        return std::tuple(z.isRelease, below + above, -a.getBottom(), -a.getWidth() * a.getHeight(), a.getX());
    };
    std::vector<std::size_t> order(zones.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(zones[a]) < rank(zones[b]); });
    std::vector<bool> kept(zones.size(), false);
    for (std::size_t i = 0; i < order.size() && i < std::size_t(ParameterLayout::kNumOscillators); ++i)
        kept[order[i]] = true;
    std::vector<Zone> keep, out;
    for (std::size_t i = 0; i < zones.size(); ++i)
        (kept[i] ? keep : out).push_back(std::move(zones[i]));
    zones = std::move(keep);

    // The left-out areas, joined where two of one trigger kind make one rectangle: across keys, then across
    // velocities, and again while that joins more.
    std::vector<Zone> ranges;
    for (const auto& z : out)
    {
        Zone r;
        r.isRelease = z.isRelease;
        r.area = z.area;
        ranges.push_back(r);
    }
    const auto joinAlong = [&ranges](bool keys) {
        // Along keys the rectangles line up by velocities (y, height) and follow by x; along velocities the other way.
        const auto line = [keys](const juce::Rectangle<int>& a) {
            return keys ? std::pair(a.getY(), a.getHeight()) : std::pair(a.getX(), a.getWidth());
        };
        const auto start = [keys](const juce::Rectangle<int>& a) { return keys ? a.getX() : a.getY(); };
        const auto end = [keys](const juce::Rectangle<int>& a) { return keys ? a.getRight() : a.getBottom(); };
        std::sort(ranges.begin(), ranges.end(), [&](const Zone& a, const Zone& b) {
            return std::tuple(a.isRelease, line(a.area), start(a.area)) < std::tuple(b.isRelease, line(b.area), start(b.area));
        });
        std::vector<Zone> joined;
        for (const auto& r : ranges)
            if (!joined.empty() && joined.back().isRelease == r.isRelease && line(joined.back().area) == line(r.area) &&
                start(r.area) <= end(joined.back().area))
                joined.back().area = joined.back().area.getUnion(r.area);
            else
                joined.push_back(r);
        const bool fewer = joined.size() < ranges.size();
        ranges = std::move(joined);
        return fewer;
    };
    // Until a pass each way joins nothing; a crafted layout that keeps joining stops after a few.
    constexpr int kMaxJoinPasses = 8;
    for (int pass = 0, idle = 0; pass < kMaxJoinPasses && idle < 2; ++pass)
        idle = joinAlong(pass % 2 == 0) ? 0 : idle + 1;
    std::sort(ranges.begin(), ranges.end(), [](const Zone& a, const Zone& b) {
        return std::tuple(a.isRelease, a.area.getX(), a.area.getY()) < std::tuple(b.isRelease, b.area.getX(), b.area.getY());
    });
    juce::StringArray names;
    for (std::size_t i = 0; i < ranges.size() && i < std::size_t(kMaxNamedRanges); ++i)
        names.add(rangeText(ranges[i], noteNames));
    auto text = names.joinIntoString(", ");
    if (ranges.size() > std::size_t(kMaxNamedRanges))
        text << " and " << int(ranges.size()) - kMaxNamedRanges << " more ranges";
    return text;
}

// The report's words for what the merges did.
juce::String describeCombination(const InstrumentEnvelopes::Combination& c, bool forLayers)
{
    // Differences smaller than these pass unheard.
    constexpr double kHeardFactor = 1.05, kHeardDb = 0.5;
    juce::String text;
    text << "The file's " << c.envelopes << " envelopes play as " << c.layers
         << (forLayers ? " layers." : " layers, so that their zones fit the oscillators.");
    juce::StringArray changes;
    if (c.longer > kHeardFactor) changes.add("up to " + juce::String(c.longer, 1) + " times longer");
    if (c.shorter > kHeardFactor) changes.add("up to " + juce::String(c.shorter, 1) + " times shorter");
    if (!changes.isEmpty()) text << " Some times run " << changes.joinIntoString(" and ") << " than the file's.";
    if (c.sustainDb > kHeardDb) text << " Some sustains lie up to " << juce::String(c.sustainDb, 1) << " dB from the file's.";
    if (c.keptLonger) text << " Sounds that end by themselves keep the longest holds and decays of those combined.";
    return text;
}

// The refusals of sources too long for a sample, joined for the report: the first few and how many more.
constexpr int kMaxNamedSamples = 3;

// What the import learns of the regions' sources before anything is written.
struct SourceCheck
{
    juce::String tooLong;                         // the sources left out, for the report
    std::set<const InstrumentSample*> stereoFiles; // SFZ sources of two channels
};

// Looks at each region's source before anything is written. A source longer than a sample may be is left out
// with its regions (the loaders would refuse it when the sound loads, and the zone would stay silent), and why
// is returned for the report.
SourceCheck leaveOutSourcesTooLong(std::vector<InstrumentRegion*>& regions)
{
    SourceCheck check;
    // By both channels: a sound font's pair joins two samples, either of which may be too long.
    using Channels = std::pair<const InstrumentSample*, const InstrumentSample*>;
    std::map<Channels, juce::String> tooLong;
    const auto channelsOf = [](const InstrumentRegion* r) { return Channels{r->sample, r->rightSample}; };
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    juce::StringArray refusals;
    for (const auto* r : regions)
    {
        const auto [it, fresh] = tooLong.try_emplace(channelsOf(r));
        if (!fresh) continue;
        auto& refusal = it->second;
        const auto& sample = *r->sample;
        if (sample.embedded)
        {
            for (const auto* channel : {r->sample, r->rightSample})
                if (channel != nullptr && refusal.isEmpty())
                    refusal = findSourceLengthFault(channel->name, channel->frames(), channel->sampleRate);
        }
        else if (const auto reader = openAudioFile(formats, sample.file))
        {
            refusal = findSourceLengthFault(sample.file, *reader);
            if (reader->numChannels >= 2) check.stereoFiles.insert(r->sample);
        }
        if (refusal.isNotEmpty()) refusals.add(refusal);
    }
    const auto refused = [&](const InstrumentRegion* r) { return tooLong[channelsOf(r)].isNotEmpty(); };
    regions.erase(std::remove_if(regions.begin(), regions.end(), refused), regions.end());
    for (const auto& refusal : refusals)
        Logging::logMessage("Instrument import: " + refusal, LogLevel::warn);
    juce::StringArray named;
    for (int i = 0; i < refusals.size() && i < kMaxNamedSamples; ++i)
        named.add(refusals[i]);
    check.tooLong = named.joinIntoString("; ");
    if (refusals.size() > kMaxNamedSamples) check.tooLong << "; and " << refusals.size() - kMaxNamedSamples << " more";
    return check;
}

// A stereo file plays each channel at its own level on its own side, as a mono file plays at its pan, where the
// sample player's centred pan would take 3 dB from both (a joined sound-font pair is levelled so by its reader).
void levelStereoFiles(std::vector<InstrumentRegion*>& regions, const std::set<const InstrumentSample*>& stereoFiles)
{
    const float gain = stereoZoneGainDb(-100.0, 100.0);
    for (auto* r : regions)
        if (stereoFiles.count(r->sample) != 0) r->volume += gain;
}

// An oscillator's velocity fade-out and a region's gain that bring its level nearest to the limit its file sets
// (InstrumentRegion::velocityCeilingDb), and the largest difference left from the lowest checked velocity up.
struct CeilingFit
{
    u8 fadeVelocity = 127, fadeLength = 0;
    float gainDb = 0.0f;
    double missDb = 0.0;
};

// Above the fade's start the oscillator's velocity gain falls in a straight line, to nothing fadeLength + 1
// velocities on, and the level goes with its square: with the velocity's square that bends the level over into
// the held level of the top velocities, within 0.25 dB for a limit up to 6 dB under the law at full velocity (a
// zone of -250 cB) and 1 dB at 12 dB (-400 cB). The fade must run on past the top velocity, so a region whose
// velocities end below it has none and takes the gain that halves its largest difference.
CeilingFit fitVelocityCeiling(double ceilingDb, double exponent, int lovel, int hivel)
{
    constexpr int kTop = 127, kLongestFade = 127;
    CeilingFit fit;
    const int lowest = std::max({1, lovel, std::min(hivel, InstrumentEnvelopes::kLowestCheckedVelocity)});
    if (lowest > hivel) return fit;
    // What the limit takes from the law at each velocity, in dB (none or less).
    std::array<double, kTop + 1> wanted{};
    for (int v = lowest; v <= hivel; ++v)
        wanted[std::size_t(v)] = std::min(0.0, ceilingDb - 20.0 * exponent * std::log10(v / double(kTop)));
    // The fade's level in dB is 40 log10 of a ratio of two whole numbers up to kTop + kLongestFade.
    static const auto levels = [] {
        std::array<double, kTop + kLongestFade + 2> db{};
        for (std::size_t n = 1; n < db.size(); ++n)
            db[n] = 40.0 * std::log10(double(n));
        return db;
    }();
    // The gain that halves the largest difference a fade leaves, and that difference.
    const auto judge = [&](int from, int length) {
        double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
        for (int v = lowest; v <= hivel; ++v)
        {
            const double fade = length > 0 && v > from ? levels[std::size_t(from + length + 1 - v)] -
                                                             levels[std::size_t(length + 1)]
                                                       : 0.0;
            low = std::min(low, wanted[std::size_t(v)] - fade);
            high = std::max(high, wanted[std::size_t(v)] - fade);
        }
        return std::pair(0.5 * (low + high), 0.5 * (high - low));
    };
    const auto [gain, miss] = judge(hivel, 0);
    fit.gainDb = float(gain);
    fit.missDb = miss;
    if (hivel < kTop || lovel >= kTop || !(exponent > 0.0) || !(miss > 0.0)) return fit;
    // The fade starts near where the law meets the limit, and no velocity up to the top falls silent.
    const double knee = kTop * std::pow(10.0, ceilingDb / (20.0 * exponent));
    const int first = juce::jlimit(lovel, kTop - 1, int(std::floor(knee)) - 8);
    const int last = juce::jlimit(lovel, kTop - 1, int(std::ceil(knee)) + 2);
    for (int from = first; from <= last; ++from)
        for (int length = kTop - from; length <= kLongestFade; ++length)
            if (const auto [g, m] = judge(from, length); m < fit.missDb - 1.0e-9)
                fit = {u8(from), u8(length), float(g), m};
    return fit;
}

// Brings each region under the limit its file sets on its level at the top velocities; true when one stays further
// from it somewhere than the velocity laws may. A file has few kinds of them.
bool fitVelocityCeilings(std::vector<InstrumentRegion*>& regions)
{
    std::map<std::tuple<float, float, u8, u8>, CeilingFit> fits;
    bool off = false;
    for (auto* r : regions)
    {
        if (!std::isfinite(r->velocityCeilingDb)) continue;
        const auto key = std::tuple(r->velocityCeilingDb, r->velocityExponent, r->lovel, r->hivel);
        auto it = fits.find(key);
        if (it == fits.end())
            it = fits.emplace(key, fitVelocityCeiling(r->velocityCeilingDb, r->velocityExponent, r->lovel, r->hivel))
                     .first;
        const auto& fit = it->second;
        r->volume += fit.gainDb;
        r->fadeVelocity = fit.fadeVelocity;
        r->fadeLength = fit.fadeLength;
        off = off || fit.missDb > InstrumentEnvelopes::kVelocityToleranceDb;
    }
    return off;
}

// The sound's volume boost that lets every region play at its volume, below the file's level by the import's
// headroom (kImportBoost). An oscillator's volume and its zone's reach 4.15 dB above the oscillator's default at
// most, where an SFZ region may ask for 6 dB, a stereo file's for 3 dB more and an SF2 zone of negative attenuation
// for more again: the boost, which raises every layer, takes what the loudest region needs beyond that, in whole
// steps, and every region is lowered by what the boost gives. The boost reaches 16.2 dB over the import's.
i8 fitVolumesToBoost(std::vector<InstrumentRegion*>& regions)
{
    float loudest = 0.0f;
    for (const auto* r : regions)
        loudest = std::max(loudest, r->volume);
    // The player's level goes with the square of these settings.
    const double ceiling = 40.0 * std::log10(double(kLoudestVolume) / kOscillatorVolume);
    if (double(loudest) <= ceiling) return i8(kImportBoost);
    // A hair below a whole step is that step: no boost one step higher for a rounding error.
    constexpr double kSlack = 1.0e-6;
    const double wanted = kImportBoost * std::pow(10.0, (double(loudest) - ceiling) / 40.0);
    const int boost = juce::jlimit(kImportBoost, kLoudestBoost, int(std::ceil(wanted - kSlack)));
    const auto given = float(40.0 * std::log10(double(boost) / kImportBoost));
    for (auto* r : regions)
        r->volume -= given;
    return i8(boost);
}

// Reads the instrument and writes every zone's user sample; the sound is not touched. Runs on any thread.
Plan prepare(const Request& request, InstrumentImportProgress* progress)
{
    Plan plan;
    const auto library =
        OSHelpers::Samples::getSampleFolder(OSHelpers::Samples::getSampleFolderFromContentName(request.destination));
    // A library's samples live in the library folder: unset, there is nowhere to write them.
    if (library == juce::File() && getLibraryFolder() == juce::File())
    {
        Logging::logMessage("Instrument import: no library folder is set. Choose one in the settings, then import "
                                + request.file.getFileName() + " into \"" + request.destination
                                + "\" again",
                            LogLevel::error);
        return plan;
    }
    Instrument instrument(request.file);
    const bool loaded = instrument.load(request.instrument);
    std::vector<InstrumentRegion*> regions;
    for (auto* r : instrument.regions())
        if (usable(*r)) regions.push_back(r);
    if (const auto errors = instrument.errors(); errors.isNotEmpty()) Logging::logMessage(errors, LogLevel::error);
    const auto sources = leaveOutSourcesTooLong(regions);
    plan.tooLong = sources.tooLong;
    if (plan.tooLong.isNotEmpty()) plan.unplayed |= InstrumentUnplayed::samplesTooLong;
    levelStereoFiles(regions, sources.stereoFiles);
    if (fitVelocityCeilings(regions)) plan.unplayed |= InstrumentUnplayed::velocityCurves;
    const i8 boost = fitVolumesToBoost(regions);
    plan.soundName = instrument.name(request.file);
    if (!loaded || regions.empty())
    {
        const bool allRefused = instrument.sfz != nullptr && instrument.sfz->getNumRefusedRegions() > 0
                                && instrument.sfz->getNumRegions() == 0;
        Logging::logMessage(allRefused ? "Instrument import: every sample of " + request.file.getFileName()
                                             + " lies outside its folder; nothing was imported"
                                       : "Instrument import: no usable regions in " + request.file.getFileName(),
                            LogLevel::error);
        return plan;
    }

    namespace U = InstrumentUnplayed;
    for (const auto* r : regions)
    {
        plan.unplayed |= r->unplayed;
        if (r->ampegDelay >= kHeardDelay) plan.unplayed |= U::envelopeDelay;
    }
    // Every zone plays: first the zones of one envelope and velocity range share oscillators across the keys
    // none of them plays, then envelopes are merged, the nearest first, until the layers hold them and the
    // oscillators their zones. Zones are left out only when even one envelope per trigger kind leaves too many.
    constexpr auto kOscillators = std::size_t(ParameterLayout::kNumOscillators);
    InstrumentEnvelopes envelopes(regions, kMaxLayers);
    auto zones = groupRegions(regions, instrument.roundRobins());
    if (zones.size() > kOscillators) zones = groupRegions(regions, instrument.roundRobins(), true);
    const bool tooManyLayers = envelopes.count() < envelopes.distinctCount();
    while (zones.size() > kOscillators && envelopes.mergeNearest())
        zones = groupRegions(regions, instrument.roundRobins(), true);
    if (envelopes.combined())
    {
        plan.unplayed |= U::envelopesCombined;
        plan.combinedEnvelopes = describeCombination(envelopes.combination(), tooManyLayers);
    }
    if (envelopes.timesCut()) plan.unplayed |= U::envelopeTimesCut;
    if (envelopes.velocityCut()) plan.unplayed |= U::velocityCurves;
    if (zones.size() > kOscillators)
    {
        plan.leftOutKeys = leaveOutZones(zones, request.noteNames);
        plan.unplayed |= U::zonesLeftOut;
    }
    const auto layers = layersOf(regions, envelopes);
    // A layer whose regions all sit at one pan keeps it in its amplifier; one whose regions differ stays centred
    // and each zone plays at its own.
    std::optional<float> panOf[kMaxLayers];
    bool mixedPans[kMaxLayers] = {};
    for (const auto& zone : zones)
    {
        const int layer = layers.layerOf[zone.envelopeClass];
        for (const auto& slot : zone.slots)
            for (const auto* r : slot.variations)
                if (r != nullptr)
                {
                    if (!panOf[layer]) panOf[layer] = r->pan;
                    mixedPans[layer] |= *panOf[layer] != r->pan;
                }
    }
    for (int layer = 0; layer < kMaxLayers; ++layer)
    {
        plan.amps[layer] = layers.amps[layer];
        plan.amps[layer].soundBoost = boost;
        plan.releaseLayer[layer] = layers.release[layer];
        if (mixedPans[layer]) plan.amps[layer].pan = 0;
        else if (panOf[layer]) plan.amps[layer].pan = layerPan(*panOf[layer]);
    }

    Work work(progress, totalWork(zones));
    ZoneWriter writer(request, instrument, work, sampleFolderName(plan.soundName, request.file, library.getFileName()));
    std::map<std::vector<i64>, juce::String> samplesByContents;
    for (const auto& zone : zones)
    {
        const int layer = layers.layerOf[zone.envelopeClass];
        const auto volume = sharedVolume(zone);
        const auto contents = contentsOf(zone, mixedPans[layer], !volume);
        auto name = samplesByContents[contents];
        if (name.isEmpty())
        {
            name = writer.write(zone, mixedPans[layer], !volume, plan.written);
            if (work.stopped())
            {
                plan.discard();
                return plan;
            }
            samplesByContents[contents] = name;
        }
        if (name.isEmpty()) continue;
        InstrumentImportTarget::PlacedSample placed;
        placed.sampleName = name;
        placed.volume = volume ? oscillatorVolume(*volume) : i8(kOscillatorVolume);
        placed.keyLow = u8(zone.area.getX());
        placed.keyHigh = u8(zone.area.getRight() - 1);
        placed.velLow = u8(zone.area.getY());
        placed.velHigh = u8(zone.area.getBottom() - 1);
        if (const auto& r = zone.firstRegion(); r.fadeLength > 0)
        {
            placed.velHigh = r.fadeVelocity;
            placed.velFadeOut = r.fadeLength;
        }
        placed.keyTracking = zone.keyTracking;
        plan.placements.push_back({layer, placed});
    }
    if (progress != nullptr) progress->setProgress(1.0);
    return plan;
}

// Logs, once per kind, what the imported file uses that the sound does not play; the same lines for the dialog.
// The key ranges left out are named in their kind's line.
juce::StringArray reportUnplayed(const juce::File& file, const Plan& plan)
{
    namespace U = InstrumentUnplayed;
    auto lines = describeUnplayed(plan.unplayed);
    // Two kinds name what they did in their own lines.
    const std::pair<u32, juce::String> details[] = {{U::envelopesCombined, " " + plan.combinedEnvelopes},
                                                    {U::zonesLeftOut, " Left out: " + plan.leftOutKeys + "."},
                                                    {U::samplesTooLong, " " + plan.tooLong + "."}};
    for (const auto& [kind, detail] : details)
        if ((plan.unplayed & kind) != 0)
        {
            const int at = lines.indexOf(describeUnplayed(kind)[0]);
            lines.set(at, lines[at] + detail);
        }
    for (const auto& line : lines)
        Logging::logMessage("Instrument import of " + file.getFileName() + ": " + line, LogLevel::warn);
    return lines;
}

// What the report can say of an import that found nothing to play: the samples it had to leave out.
juce::StringArray whyNothingPlays(const Plan& plan)
{
    if ((plan.unplayed & InstrumentUnplayed::samplesTooLong) == 0) return {};
    return describeUnplayed(InstrumentUnplayed::samplesTooLong)[0] + " " + plan.tooLong + ".";
}

// Replaces the sound with the planned layers and oscillators.
void replaceSound(InstrumentImportTarget& target, const Plan& plan)
{
    target.beginChanges();
    const juce::ScopeGuard end{[&target] { target.endChanges(); }};
    target.resetSound();
    target.nameSound(plan.soundName);
    for (const auto& p : plan.placements)
    {
        if (!target.isLayerEnabled(p.layer)) target.createLayer(p.layer, plan.amps[p.layer], plan.releaseLayer[p.layer]);
        target.clearLayerSolo(p.layer);
        const int slot = target.findFreeOscillator();
        if (slot < 0)
        {
            Logging::logMessage("Instrument import: no free oscillator for " + p.sample.sampleName + "; zone skipped",
                                LogLevel::error);
            continue;
        }
        target.placeSample(slot, p.layer, p.sample);
    }
    target.finish();
}

// The same as one edit of the sound, which may be made after this returns.
void applyPlan(InstrumentImportTarget& target, std::shared_ptr<const Plan> plan)
{
    target.applyChanges([plan = std::move(plan)](InstrumentImportTarget& sound) { replaceSound(sound, *plan); });
}
} // namespace

const InstrumentRegion& KeySlot::first() const
{
    for (const auto* r : variations)
        if (r != nullptr) return *r;
    jassertfalse;
    return *variations.front();
}

const InstrumentRegion& KeySlot::regionFor(int variation) const
{
    if (variation >= 0 && variation < int(variations.size()) && variations[std::size_t(variation)] != nullptr)
        return *variations[std::size_t(variation)];
    // A variation this slot has no region for plays its regions in turn.
    std::vector<const InstrumentRegion*> own;
    for (const auto* r : variations)
        if (r != nullptr) own.push_back(r);
    return *own[std::size_t(variation) % own.size()];
}

int Zone::variationCount() const
{
    std::size_t count = 0;
    for (const auto& slot : slots)
        count = std::max(count, slot.variations.size());
    return int(count);
}

bool isSoundFont(const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase(".sf2");
}

juce::StringArray listInstruments(const juce::File& file)
{
    juce::StringArray names;
    if (isSoundFont(file))
    {
        Sf2Instrument sf2(file);
        if (sf2.loadRegions())
            for (int i = 0; i < sf2.getNumSubsounds(); ++i)
                names.add(sf2.getSubsoundName(i).isNotEmpty() ? sf2.getSubsoundName(i) : juce::String("Default"));
    }
    else
        names.add("Default");
    return names;
}

std::vector<Zone> groupRegions(const std::vector<InstrumentRegion*>& regions, bool roundRobins, bool packKeys)
{
    // Slots: regions over the same keys, velocities and pitch.
    using SlotKey = std::tuple<u8, u8, u8, u8, bool, int, int, int, int>;
    std::vector<KeySlot> slots;
    std::map<SlotKey, std::size_t> slotOf;
    for (auto* r : regions)
    {
        if (!roundRobins)
        {
            slots.push_back({{r}});
            continue;
        }
        // Variations are numbered 0 to 15: a position past the last names none (and 0 wraps to 255).
        const int first = (r->seqPosition - 1) & 0xFF;
        if (first >= kMaxVariations) continue;
        const SlotKey key{r->lokey,           r->hikey,          r->lovel,       r->hivel,      r->isRelease(),
                          r->envelopeClass, r->pitchKeycenter, r->pitchOffset(), r->keyTracking};
        const auto [it, fresh] = slotOf.try_emplace(key, slots.size());
        if (fresh) slots.emplace_back();
        auto& variations = slots[it->second].variations;
        int v = first;
        while (v < int(variations.size()) && variations[std::size_t(v)] != nullptr)
            ++v;
        // Every variation from its position on is taken.
        if (v >= kMaxVariations) continue;
        if (int(variations.size()) <= v) variations.resize(std::size_t(v + 1), nullptr);
        variations[std::size_t(v)] = r;
    }
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const KeySlot& s) { return s.variations.empty(); }),
                slots.end());

    // Zones: slots of one velocity range and fade, trigger kind, envelope and key tracking, joined while their keys
    // touch.
    const auto classOf = [](const KeySlot& s) {
        const auto& r = s.first();
        return std::tuple<bool, int, u8, u8, u8, u8, int>(r.isRelease(), r.envelopeClass, r.lovel, r.hivel,
                                                          r.fadeVelocity, r.fadeLength, oscillatorKeyTracking(r));
    };
    std::vector<std::size_t> order(slots.size());
    std::vector<decltype(classOf(slots[0]))> classes;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
        classes.push_back(classOf(slots[i]));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (classes[a] != classes[b]) return classes[a] < classes[b];
        return slots[a].first().lokey < slots[b].first().lokey;
    });

    std::vector<Zone> zones;
    // Zones of the current class with room left, by the key just above their highest, in the order they were made.
    std::array<std::set<std::size_t>, 129> endingBefore;
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        auto& slot = slots[order[k]];
        if (k > 0 && classes[order[k]] != classes[order[k - 1]])
        {
            for (auto& bucket : endingBefore)
                bucket.clear();
        }
        const auto& r = slot.first();
        // The first zone that ends just below these keys; packed, failing that one that ends anywhere below them.
        std::size_t target = zones.size(), bucket = r.lokey;
        for (std::size_t n = 0; n <= (packKeys ? std::size_t(r.lokey) : 0) && target == zones.size(); ++n)
        {
            const std::size_t end = n == 0 ? r.lokey : n - 1;
            if (!endingBefore[end].empty())
            {
                target = *endingBefore[end].begin();
                bucket = end;
            }
        }
        if (target == zones.size())
        {
            Zone zone;
            zone.isRelease = r.isRelease();
            zone.keyTracking = oscillatorKeyTracking(r);
            zone.envelopeClass = r.envelopeClass;
            zone.area = {r.lokey, r.lovel, 0, int(r.hivel) - int(r.lovel) + 1};
            zones.push_back(zone);
        }
        else
            endingBefore[bucket].erase(target);
        auto& zone = zones[target];
        zone.slots.push_back(std::move(slot));
        zone.area.setRight(int(r.hikey) + 1);
        if (zone.slots.size() < kMaxSlotsPerZone) endingBefore[std::size_t(r.hikey) + 1].insert(target);
    }
    std::stable_sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) {
        return a.area.getX() != b.area.getX() ? a.area.getX() < b.area.getX() : a.area.getY() < b.area.getY();
    });
    return zones;
}

i8 oscillatorVolume(float decibels)
{
    const double v = std::round(kOscillatorVolume * std::pow(10.0, double(decibels) / 40.0));
    return i8(juce::jlimit(0, 127, std::isfinite(v) ? int(v) : 0));
}

i8 zoneVolume(float decibels)
{
    // The player's level goes with the square of the oscillator's volume plus the zone's, each in 127ths.
    const double factor = std::pow(10.0, double(decibels) / 40.0);
    const double v = std::round(kOscillatorVolume * (factor - 1.0));
    return i8(juce::jlimit(-kOscillatorVolume, 127 - kOscillatorVolume, std::isfinite(v) ? int(v) : 0));
}

juce::StringArray describeUnplayed(u32 kinds)
{
    namespace U = InstrumentUnplayed;
    static const std::pair<u32, const char*> words[] = {
        {U::filter, "Filters are not played: the sound can be brighter than the file's."},
        {U::pitchEnvelope, "Pitch envelopes are not played: notes hold one pitch where the file bends it."},
        {U::vibrato, "Vibrato (an LFO on pitch) is not played."},
        {U::tremolo, "Tremolo (an LFO on volume) is not played."},
        {U::effectSends, "Reverb and chorus amounts are not played: add the effects to the sound if you want them."},
        {U::keyScaledEnvelope, "Envelopes that shorten up the keyboard keep one length across each wide key range."},
        {U::chokeGroups, "Choke groups (a closed hi-hat cutting off an open one) are not played."},
        {U::fixedKeyOrVelocity, "Zones fixed to one key or velocity play as the keys are struck."},
        {U::velocityCurves, "Velocity curves are not played as the file shapes them: the level follows the "
                            "velocity's square, or the nearest law a layer plays."},
        {U::envelopesCombined,
         "The zones use more volume envelopes than the sound's layers and oscillators hold: some were combined."},
        {U::zonesLeftOut, "Some key ranges were left out: the instrument has more zones than the sound has oscillators."},
        {U::modulators, "The file's modulators are not played: controllers such as expression, the modulation wheel or "
                        "aftertouch do not change the sound where the file makes them."},
        {U::envelopeDelay, "Envelope delays are not played: notes start at once."},
        {U::samplesTooLong, "Some samples are longer than a sample may be: the zones that play them were left out."},
        {U::envelopeTimesCut, "Some envelope times are longer than a layer's envelope reaches (15 seconds a stage): "
                              "those notes fade sooner than the file's."},
    };
    static_assert(std::size(words) == U::kindCount);
    juce::StringArray lines;
    for (const auto& [kind, text] : words)
        if ((kinds & kind) != 0) lines.add(text);
    return lines;
}

ZonePitch zonePitch(const InstrumentRegion& region, int keyTracking)
{
    // The oscillator plays key k at (k - 60) * keyTracking + 6000 - 100 * rootKey + fineTune cents; the file asks
    // for (k - root) * keyTracking + its pitch offset. Both agree at every key when
    // 100 * rootKey - fineTune = 6000 + (root - 60) * keyTracking - offset.
    const i64 x = 6000 + i64(keyTracking) * (region.pitchKeycenter - 60) - region.pitchOffset();
    const i64 nearest = x >= -50 ? (x + 50) / 100 : -((-x - 50 + 99) / 100);
    ZonePitch p;
    p.rootKey = int(juce::jlimit<i64>(0, 127, nearest));
    const i64 fine = 100 * i64(p.rootKey) - x;
    p.fineTune = int(juce::jlimit<i64>(-127, 127, fine));
    p.exact = p.fineTune == fine;
    return p;
}

bool importInstrument(InstrumentImportTarget& target, const juce::File& file, const juce::String& destination,
                      int instrument, InstrumentImportProgress* progress, juce::StringArray* leftOut)
{
    auto plan = std::make_shared<Plan>(prepare(makeRequest(target, file, destination, instrument), progress));
    if (plan->placements.empty() || (progress != nullptr && progress->isCancelled()))
    {
        if (leftOut != nullptr && plan->placements.empty()) *leftOut = whyNothingPlays(*plan);
        plan->discard();
        return false;
    }
    applyPlan(target, plan);
    const auto lines = reportUnplayed(file, *plan);
    if (leftOut != nullptr) *leftOut = lines;
    return true;
}

void importSFZ(std::shared_ptr<InstrumentDialogHost> host, std::shared_ptr<InstrumentImportTarget> target,
               const juce::File& file)
{
    auto engine = std::make_shared<SampleEditorEngine>([target](int key) { return target->getNoteName(key); });
    std::memcpy(&engine->getImport(), &target->getRememberedOptions(), sizeof(IMPORT_PRESET));
    host->showInstrumentDialog(
        *engine, file, listInstruments(file), [engine, host, target, file](bool accepted, int index) {
            if (!accepted) return;
            auto& im = engine->getImport();
            im.destination[sizeof(im.destination) - 1] = 0;
            auto request = std::make_shared<Request>(makeRequest(*target, file, textFromField(im.destination), index));
            auto progress = std::make_shared<InstrumentImportProgress>();
            host->importStarted(progress);
            BackgroundThreads::forProcess().launch("InstrumentImport", [engine, host, target, request, progress](juce::Thread&) {
                auto plan = std::make_shared<Plan>(prepare(*request, progress.get()));
                juce::MessageManager::callAsync([engine, host, target, request, plan, progress] {
                    const bool take = target->isAvailable() && !plan->placements.empty() && !progress->isCancelled();
                    juce::StringArray leftOut;
                    if (take)
                    {
                        applyPlan(*target, plan);
                        leftOut = reportUnplayed(request->file, *plan);
                    }
                    else
                    {
                        if (plan->placements.empty()) leftOut = whyNothingPlays(*plan);
                        plan->discard();
                    }
                    host->importEnded(take, leftOut);
                });
            });
        });
}
} // namespace Tarq::InstrumentImport
