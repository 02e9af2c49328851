/*
 * Keeps one sample's records, decoded source audio and audition player in step with its file, and
 * tells listeners when the pointers or zone indices they hold stop being valid. A source name is
 * resolved inside the sample's folder, opened through the file checks, decoded, fitted to a rate
 * that can be held, optionally normalised and then cached for zones, views and audition. Work on
 * another thread runs on a copy from makeWorkingCopy and returns through takeOver, where the
 * zoneMoves counter and the origins table decide whether old zone indices can still be mapped. The
 * audition is stopped before cached buffers are let go.
 */
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/AudioFileGuard.h"

#include "dsp/generators/SampleZone.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "dsp/primitives/ImpulseResampler.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

namespace Tarq
{
SampleEditorEngine::SampleEditorEngine(NoteNameFunction noteNameFunction)
    : SampleEditorEngine(std::move(noteNameFunction), true)
{
}

SampleEditorEngine::SampleEditorEngine(NoteNameFunction noteNameFunction, bool readContentList)
    : noteName(std::move(noteNameFunction)), records(std::make_unique<UserSampleRecords>())
{
    records->setDefaults();
    registerAudioFormats(formats);
    if (readContentList) loadContentList();
}

SampleEditorEngine::~SampleEditorEngine()
{
    // Stops playback while the buffers still exist; the members are destroyed after this body.
    audition.stop();
}

std::shared_ptr<SampleEditorEngine> SampleEditorEngine::makeWorkingCopy() const
{
    // The copy may outlive what this model's note names come from (an engine), so it keeps a table of them.
    juce::StringArray names;
    // Asks for all 128 names now, so the copy never calls back into noteName from its own thread.
    for (int key = 0; key < 128; ++key)
        names.add(noteName ? noteName(key) : juce::String());
    // Built without a content list, which the copy takes from here rather than from disk.
    auto copy = std::shared_ptr<SampleEditorEngine>(
        new SampleEditorEngine([names](int key) { return names[key]; }, false));
    *copy->records = *records;
    copy->sampleFile = sampleFile;
    // Copies the map but shares the buffers, so a source decoded here is not decoded again and
    // lives until both sides have dropped it.
    copy->sources = sources;
    copy->sourceInfo = sourceInfo;
    copy->contentList = contentList;
    // Lets takeOver see whether this model moved zones after the copy was made.
    copy->madeAtMoves = zoneMoves;
    copy->origins.resize(std::size_t(UserSampleRecords::kMaxVariations));
    for (std::size_t v = 0; v < copy->origins.size(); ++v)
    {
        auto& known = copy->origins[v];
        known.resize(std::min<std::size_t>(records->variations[v].prop.zoneCount, UserSampleRecords::kMaxZones));
        // At the start each zone came from its own index: three zones give {0, 1, 2}.
        std::iota(known.begin(), known.end(), 0);
    }
    return copy;
}

void SampleEditorEngine::takeOver(SampleEditorEngine& copy)
{
    // The player may be reading one of the old buffers on the audio thread.
    audition.stop();
    // The old counts must be taken before the records are overwritten, since a removed last zone
    // leaves an order that looks unchanged and shows only in the count.
    std::vector<int> counts;
    for (const auto& v : records->variations)
        counts.push_back(v.prop.zoneCount);
    *records = *copy.records;
    sampleFile = copy.sampleFile;
    sources = copy.sources;
    sourceInfo = copy.sourceInfo;
    // The listeners hear where the copy put the zones it started from; when this model moved its own zones
    // meanwhile, none of them is where they think.
    const bool movedHere = copy.madeAtMoves != zoneMoves;
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
    {
        const int count = records->variations[v].prop.zoneCount;
        std::vector<int> order(std::size_t(std::max(count, 0)), -1);
        if (!movedHere && std::size_t(v) < copy.origins.size())
            std::copy_n(copy.origins[std::size_t(v)].begin(),
                        std::min(order.size(), copy.origins[std::size_t(v)].size()), order.begin());
        bool same = count == counts[std::size_t(v)];
        for (std::size_t z = 0; same && z < order.size(); ++z)
            same = order[z] == int(z);
        // Variations whose zones kept their places are not reported, which spares views a
        // pointless rebuild and leaves zoneMoves alone for them.
        if (same) continue;
        ++zoneMoves;
        listeners.call([&](Listener& l) { l.zonesReordered(*this, v, order); });
    }
    // Comes after the reorder calls, so listeners have mapped their indices before they drop
    // pointers to the old buffers.
    listeners.call([this](Listener& l) { l.fileChanged(*this); });
}

// Only names the file: the records and decoded sources stay as they are until load() or clear().
// Setting the same file again tells nobody.
void SampleEditorEngine::setFile(const juce::File& file)
{
    if (file == sampleFile) return;
    sampleFile = file;
    listeners.call([this](Listener& l) { l.fileChanged(*this); });
}

void SampleEditorEngine::clear()
{
    sampleFile = juce::File();
    records->setDefaults();
    forgetZones();
    clearSources();
    sourceInfo.clear();
    // Views hold pointers into the old sample's audio and records: they must learn that both are gone.
    listeners.call([this](Listener& l) { l.fileChanged(*this); });
}

juce::String SampleEditorEngine::getSampleName() const
{
    if (!hasFile()) return {};
    // The library is the folder two levels up: "Strings/Samples/Cello.sample" gives
    // "Strings/Cello".
    return sampleFile.getParentDirectory().getParentDirectory().getFileName() + "/" +
           sampleFile.getFileNameWithoutExtension();
}

void SampleEditorEngine::addListener(Listener* listener)
{
    if (listener != nullptr) listeners.add(listener);
}

void SampleEditorEngine::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

UserSampleFile::Status SampleEditorEngine::load(bool preloadSources)
{
    const auto status = UserSampleFile::read(sampleFile, *records);
    if (status != UserSampleFile::Status::ok) return status;
    forgetZones();
    clearSources();
    // Preloading runs before the listeners are told, because decoding can also move a zone's
    // frames and rate; a source shared by several zones is decoded once and then found in the
    // cache. A source that fails here does not change the status.
    if (preloadSources)
        for (auto& v : records->variations)
            for (auto& z : v.zones)
                if (z.sourceName[0] != 0) getSourceBuffer(z.getSourceName());
    // A reload of the same file frees the audio the views show, as a new file does.
    listeners.call([this](Listener& l) { l.fileChanged(*this); });
    return status;
}

bool SampleEditorEngine::save()
{
    if (!hasFile()) return false;
    return UserSampleFile::write(sampleFile, *records);
}

void SampleEditorEngine::forgetZones()
{
    // Every zone is another one now: a working copy came from none of them, and its model's zones are not those.
    ++zoneMoves;
    // With the origins emptied, takeOver finds no old index and leaves each order at -1.
    for (auto& known : origins)
        known.clear();
}

void SampleEditorEngine::clearSources()
{
    // The player may be reading one of these buffers on the audio thread.
    audition.stop();
    // Drops only this model's share; a working copy that holds the same buffers keeps them alive.
    sources.clear();
}

juce::File SampleEditorEngine::resolveSource(const juce::String& name) const
{
    if (!hasFile() || name.isEmpty()) return {};
    // A plain name or one in a subfolder passes, while "../kick.wav" resolves outside the folder
    // and is turned away by the last check. Absolute and "~" names are caught first because
    // getChildFile would follow them out of the folder.
    const auto folder = sampleFile.getParentDirectory();
    // Source names come from files: they must stay inside the sample's own folder.
    if (juce::File::isAbsolutePath(name) || name.startsWithChar('~')) return {};
    const auto file = folder.getChildFile(name);
    if (!file.isAChildOf(folder)) return {};
    return file;
}

namespace
{
// Fills in the reason when the caller wants one and returns a null that converts to both the raw
// and the owning pointers its callers return.
std::nullptr_t refuse(SampleEditorEngine::SourceRefusal* refusal, const juce::String& reason, bool outOfMemory,
                      bool missing = false)
{
    if (refusal != nullptr) *refusal = {reason, outOfMemory, missing};
    return nullptr;
}
} // namespace

// The checks run from cheapest to most specific, and the first failure gives the reason. An empty
// reason means that no format could read the file; only the memory check sets outOfMemory.
// getSourceBuffer relies on these checks before it narrows the frame count to int.
std::unique_ptr<juce::AudioFormatReader> SampleEditorEngine::openSource(const juce::File& file, SourceRefusal* refusal)
{
    juce::String unread;
    auto reader = openAudioFile(formats, file, &unread);
    if (reader == nullptr || reader->numChannels < 1) return refuse(refusal, unread, false);
    if (reader->lengthInSamples < 1) return refuse(refusal, file.getFileName() + " holds no sound: it has no whole frame", false);
    if (const auto fault = findSourceLengthFault(file, *reader); fault.isNotEmpty())
        return refuse(refusal, fault, false);
    if (const auto fault = findSourceMemoryFault(file, *reader); fault.isNotEmpty())
        return refuse(refusal, fault, true);
    return reader;
}

juce::String SampleEditorEngine::findImportRefusal(const juce::File& file)
{
    SourceRefusal refusal;
    return openSource(file, &refusal) != nullptr ? juce::String() : describeImportRefusal(file, refusal.reason);
}

juce::String SampleEditorEngine::describeImportRefusal(const juce::File& file, const juce::String& reason)
{
    // A damaged file says what is wrong with it; one that no format reads says so.
    return "Unable to import file. " +
           (reason.isNotEmpty() ? reason : file.getFileName() + " holds no audio this program reads") + ".";
}

// Returns the cached buffer or decodes the source and stores it under its name. The pointer
// belongs to this model and holds until the sources are cleared or replaced by takeOver. A null
// with refusal untouched means there was no file or usable name, or that shouldStop ended the
// decode; other failures fill refusal in. Nothing is cached and no zone is changed unless the
// whole decode succeeds.
juce::AudioBuffer<float>* SampleEditorEngine::getSourceBuffer(const juce::String& name, SourceRefusal* refusal,
                                                              const std::function<bool()>& shouldStop)
{
    if (!hasFile() || name.isEmpty()) return nullptr;
    if (const auto it = sources.find(name); it != sources.end()) return it->second.get();
    const auto file = resolveSource(name);
    if (file == juce::File()) return nullptr;
    if (!file.existsAsFile()) return refuse(refusal, file.getFileName() + " is missing", false, true);
    auto reader = openSource(file, refusal);
    if (reader == nullptr) return nullptr;

    const double fileRate = reader->sampleRate;
    // A wavetable's frames are its cycles: kept as the file has them, whatever rate it states.
    const bool wavetable = holdsWavetable();
    const double heldRate = wavetable ? fileRate : heldSourceRate(fileRate);
    const auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    try
    {
        buffer = std::make_unique<juce::AudioBuffer<float>>(int(reader->numChannels), int(reader->lengthInSamples));
        // Frames the reader does not deliver stay silent instead of holding whatever the memory
        // had.
        buffer->clear();
        constexpr int kPiece = 1 << 16;
        const int frames = int(reader->lengthInSamples);
        // Reads in pieces of 65536 frames so that a stop is noticed between them: 150000 frames
        // take two full pieces and one of 18928.
        for (int at = 0; at < frames; at += kPiece)
        {
            if (stopped()) return nullptr;
            reader->read(buffer.get(), at, std::min(kPiece, frames - at), at, true, true);
        }
        if (heldRate != fileRate)
        {
            auto held = std::make_unique<juce::AudioBuffer<float>>();
            const bool made =
                resampleAudioBuffer(*held, *buffer, fileRate, heldRate, ResampleQuality::medium, shouldStop);
            // Looks for a stop before the result, since a resampling cut short by the user is not
            // a failure to report.
            if (stopped()) return nullptr;
            if (!made)
                return refuse(refusal, file.getFileName() + " could not be resampled to a rate a sample holds", false);
            buffer = std::move(held);
        }
    }
    catch (const std::bad_alloc&)
    {
        // The reader is opened outside the try block so that the memory needed can still be worked
        // out from it here. This also covers resampling, when both buffers exist at once.
        return refuse(refusal, describeMemoryRefusal(file, sourceMemoryNeed(*reader)), true);
    }

    // The import setting applies unless a zone already uses this source; if several do, the last
    // one found decides. The gain goes into the cached buffer, so a later change of the flag has
    // no effect on it until the source is decoded again.
    bool normalize = records->import.normalize != 0;
    for (const auto& v : records->variations)
        for (const auto& z : v.zones)
            if (z.sourceName[0] != 0 && z.getSourceName() == name) normalize = z.normalize != 0;
    if (normalize && !buffer->hasBeenCleared() && buffer->getNumChannels() > 0)
    {
        float peak = 0.0f;
        for (int c = 0; c < buffer->getNumChannels(); ++c)
        {
            const auto range = buffer->findMinMax(c, 0, buffer->getNumSamples());
            peak = std::max({peak, std::abs(range.getStart()), std::abs(range.getEnd())});
        }
        // Scales the loudest sample of all channels to 1, so a peak of 0.5 doubles the level and
        // the balance between channels is kept. Below 0.001 the audio is left alone, which avoids
        // dividing by zero and raising near silence by more than 1000 times.
        if (peak >= 0.001f) buffer->applyGain(1.0f / peak);
    }
    if (heldRate != fileRate)
        fitZonesToHeldFrames(name, fileRate, heldRate, reader->lengthInSamples, buffer->getNumSamples());
    // A wavetable records a rate a container holds too; its frames do not depend on it.
    const double recorded =
        wavetable ? std::clamp(fileRate, double(SampleZone::kMinRate), double(SampleZone::kMaxRate)) : heldRate;
    // A damaged file still plays, with silence where its audio was lost: the log and the import say where.
    const auto damage = describeSourceDamage(file, *reader);
    if (damage.isNotEmpty()) Logging::logMessage(damage, LogLevel::warn);
    sourceInfo[name] = {i32(recorded), i32(reader->bitsPerSample), i32(reader->numChannels), heldRate / fileRate,
                        damage};
    // The pointer has to be taken before the move empties buffer.
    auto* raw = buffer.get();
    sources[name] = std::move(buffer);
    return raw;
}

bool SampleEditorEngine::holdsWavetable() const
{
    return sampleFile.getFileName().startsWithChar('&');
}

// Zones that count the file's own frames at its own rate (made before sources were held at a rate a container
// holds, or by the instrument import, which reads the files itself) are moved onto the held frames: the same
// sound at the same pitch. Frames map by the rates' ratio, rounded down, so an end stays inside the source.
void SampleEditorEngine::fitZonesToHeldFrames(const juce::String& name, double fileRate, double heldRate,
                                              juce::int64 fileFrames, int heldFrames)
{
    const double scale = heldRate / fileRate;
    // The clamp comes before the cast because converting a double outside the i32 range is
    // undefined in C++.
    const auto held = [scale](i32 frame)
    {
        constexpr double lowest = std::numeric_limits<i32>::min(), highest = std::numeric_limits<i32>::max();
        return i32(std::clamp(std::floor(double(frame) * scale), lowest, highest));
    };
    for (auto& v : records->variations)
        for (auto& z : v.zones)
        {
            // Rates match within 1 Hz because a zone stores a whole number while a file may state
            // a fraction. Zones already moved carry the held rate and are normally passed over on
            // a later decode.
            if (z.sourceName[0] == 0 || std::abs(double(z.sampleRate) - fileRate) >= 1.0 || z.getSourceName() != name)
                continue;
            // Must be asked before end is rescaled. At a scale of 0.5 an end of 1001 becomes 500,
            // and it is then capped at the frames really held; an end already past the file is
            // scaled without that cap.
            const bool inside = z.end <= fileFrames;
            z.start = held(z.start);
            z.end = held(z.end);
            if (inside) z.end = std::min(z.end, heldFrames);
            z.loopStart = std::min(held(z.loopStart), z.end);
            z.crossfadeLength = held(z.crossfadeLength);
            z.sampleRate = i32(heldRate);
        }
}

// Known only once getSourceBuffer has decoded the name; before that the result has a rate of 0.
SampleEditorEngine::SourceInfo SampleEditorEngine::getSourceInfo(const juce::String& name) const
{
    const auto it = sourceInfo.find(name);
    return it != sourceInfo.end() ? it->second : SourceInfo{};
}

juce::Array<juce::File> SampleEditorEngine::getSourceFiles() const
{
    juce::Array<juce::File> files;
    const auto folder = sampleFile.getParentDirectory();
    if (!hasFile() || !folder.isDirectory()) return files;
    files = folder.findChildFiles(juce::File::findFiles, false, formats.getWildcardForAllFormats(),
                                  juce::File::FollowSymlinks::yes);
    // Sorted without regard to case, so the list does not depend on the order in which the file
    // system returns entries.
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0;
    });
    return files;
}

void SampleEditorEngine::setLiveOscillator(OS* engine, int layer, int slot)
{
    liveEngine = engine;
    liveLayer = engine != nullptr ? layer : -1;
    liveSlot = engine != nullptr ? slot : -1;
}

std::vector<SampleEditorEngine::PlayPosition> SampleEditorEngine::getLivePlayPositions() const
{
    // Loaded once into a local, so the pointer tested is the one called; acquire makes what the
    // installing thread wrote before publishing it visible here.
    const LivePositionReader reader = livePositionReader.load(std::memory_order_acquire);
    if (liveEngine == nullptr || reader == nullptr || !hasFile()) return {};
    return reader(*liveEngine, liveLayer, liveSlot, getSampleName(), *records);
}

// Positions are frames of the source itself. The audition's is used as it is, while a live voice
// counts from its zone's start: position 250 in a zone that starts at 1000 gives 1250. The
// remainders keep the reported numbers within 16 variations and 192 zones.
std::vector<u32> SampleEditorEngine::getPlayPositions(const juce::String& sourceName) const
{
    std::vector<u32> positions;
    const auto it = sources.find(sourceName);
    if (it != sources.end() && audition.isPlayingSource(it->second.get()))
        if (const auto p = audition.getPosition(); p >= 0) positions.push_back(u32(p));
    for (const auto& live : getLivePlayPositions())
    {
        const auto& zone = records->variations[live.variation % 16].zones[live.zone % 192];
        if (zone.getSourceName() == sourceName) positions.push_back(live.position + u32(zone.start));
    }
    return positions;
}

juce::String SampleEditorEngine::getPlayingZoneName() const
{
    const auto live = getLivePlayPositions();
    if (live.empty()) return {};
    return records->variations[live[0].variation % 16].zones[live[0].zone % 192].getSourceName();
}

// Reports the first live position only, or {-1, -1} when no zone of this sample is sounding.
std::pair<i32, i32> SampleEditorEngine::getPlayingZone() const
{
    const auto live = getLivePlayPositions();
    if (live.empty()) return {-1, -1};
    return {i32(live[0].variation), i32(live[0].zone)};
}

void SampleEditorEngine::auditionZone(const SAMPLE_PRESET& zone)
{
    const auto name = zone.getSourceName();
    auto* buffer = getSourceBuffer(name);
    if (buffer == nullptr) return;
    // Read after the decode on purpose: if zone is one of this model's records, getSourceBuffer
    // may just have moved its start and end onto the held frames. The rate passed to the player is
    // the held one for the same reason.
    const auto start = u32(std::max(0, zone.start));
    const auto length = u32(std::max(0, zone.end - zone.start));
    audition.play(buffer, start, length, getSourceInfo(name).sampleRate);
}

bool SampleEditorEngine::isAuditioning(const SAMPLE_PRESET& zone)
{
    // Uses the same start and length sums as auditionZone, so the player can recognise the zone by
    // comparing them. A source not yet decoded is decoded by this call.
    auto* buffer = getSourceBuffer(zone.getSourceName());
    return buffer != nullptr && audition.isPlaying(buffer, u32(std::max(0, zone.start)),
                                                   u32(std::max(0, zone.end - zone.start)));
}

void SampleEditorEngine::stopAudition()
{
    audition.stop();
}

// Reaches only the player, the one part shared with the audio thread, and leaves records and
// sources alone.
void SampleEditorEngine::renderAudition(float* const* outputs, int numChannels, int frames) noexcept
{
    audition.render(outputs, numChannels, frames);
}

void SampleEditorEngine::setPlaybackRate(double rate) noexcept
{
    audition.setOutputRate(int(rate));
}

juce::File SampleEditorEngine::getContentDataFolder()
{
    return Paths::contentRootFolder();
}

void SampleEditorEngine::loadContentList()
{
    const auto file = getContentDataFolder().getChildFile("content_properties.json");
    if (!file.existsAsFile()) return;
    juce::var parsed;
    // A missing file, broken JSON or a top level that is not an array leaves the list empty, and
    // folder names are then shown as they are.
    if (juce::JSON::parse(file.loadFileAsString(), parsed).failed() || !parsed.isArray()) return;
    for (const auto& element : *parsed.getArray())
    {
        // A missing key gives an empty string, so an incomplete element still gets an entry.
        const auto text = [&](const char* key) {
            return element.isObject() && element.hasProperty(key) ? element[key].toString() : juce::String();
        };
        contentList.add({text("name"), text("preset_folders"), text("sample_folder")});
    }
    std::sort(contentList.begin(), contentList.end(),
              [](const auto& a, const auto& b) { return a.name.compare(b.name) < 0; });
}

// The first entry in name order wins when several share a folder; an unlisted folder stands for
// its own name.
juce::String SampleEditorEngine::getContentNameForSampleFolder(const juce::String& folder) const
{
    for (const auto& entry : contentList)
        if (entry.sampleFolder == folder) return entry.name;
    return folder;
}
} // namespace Tarq
