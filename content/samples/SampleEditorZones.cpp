/*
 * Adds, removes, orders and checks the zones of the sample being edited, and exports a run of test
 * notes as a MIDI file. A new zone is filled in the first free record past the variation's zone
 * count and belongs to the variation only once insertZone raises that count. Inserting and
 * removing both end in settleZones, which sorts the zones by root key, spreads the key ranges,
 * carries the current zone and the origins along and then tells the listeners. A zone index held
 * across such a call can therefore name another zone afterwards.
 */
#include "content/samples/SampleEditorEngine.h"

#include "content/samples/AudioFileMetadata.h"
#include "content/samples/LoopPointDetector.h"
#include "content/samples/RootNoteDetector.h"
#include "content/samples/WavetableFrameLength.h"
#include "foundation/Logging.h"

#include <algorithm>
#include <bitset>
#include <numeric>
#include <vector>

namespace Tarq
{
namespace
{
// A view of frames start .. end - 1 of every channel, without copying.
juce::AudioBuffer<float> viewOf(juce::AudioBuffer<float>& source, int start, int end)
{
    // Both ends are clamped, the end against the clamped start, so a reversed or outlying range
    // gives an empty view rather than a negative length. The view points into the source's
    // channels and must not outlive them.
    start = juce::jlimit(0, source.getNumSamples(), start);
    end = juce::jlimit(start, source.getNumSamples(), end);
    return juce::AudioBuffer<float>(source.getArrayOfWritePointers(), source.getNumChannels(), start, end - start);
}

// Raises the variation count to hold the current variation; the next free record there, null when full.
SAMPLE_PRESET* nextZoneOfCurrentVariation(UserSampleRecords& r)
{
    // The zone count stays as it is, so a second call before insertZone returns the same record.
    const int v = r.props.currentVariation;
    if (v >= r.props.variationCount) r.props.variationCount = u8(v + 1);
    auto& var = r.variations[v];
    return var.prop.zoneCount < UserSampleRecords::kMaxZones ? &var.zones[var.prop.zoneCount] : nullptr;
}

std::vector<int> firstIndices(int count)
{
    std::vector<int> indices(std::size_t(std::max(count, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

// Searches by value: order holds the earlier index of the zone now at each position, so the result
// is where that zone went, or -1 if it is no longer there.
int indexOf(const std::vector<int>& order, int from)
{
    const auto at = std::find(order.begin(), order.end(), from);
    return at != order.end() ? int(at - order.begin()) : -1;
}
} // namespace

// The record may hold leftovers, so it is emptied first; the name and rate set afterwards would be
// lost the other way round.
void SampleEditorEngine::fillNewZone(SAMPLE_PRESET& zone, const juce::String& sourceName) const
{
    UserSampleRecords::setEmptyZone(zone);
    zone.setSourceName(sourceName);
    zone.sampleRate = getSourceInfo(sourceName).sampleRate;
}

// The source is fetched before the records are touched, so a refused source leaves the variation
// count and the free record alone. A full variation also returns null, but then source is set and
// refusal stays unwritten.
SAMPLE_PRESET* SampleEditorEngine::startZone(const juce::String& sourceName, juce::AudioBuffer<float>*& source,
                                             const std::function<bool()>& shouldStop, juce::String* refusal)
{
    SourceRefusal why;
    source = getSourceBuffer(sourceName, &why, shouldStop);
    if (source == nullptr)
    {
        if (refusal != nullptr) *refusal = why.reason;
        return nullptr;
    }
    auto* zone = nextZoneOfCurrentVariation(*records);
    if (zone != nullptr) fillNewZone(*zone, sourceName);
    return zone;
}

int SampleEditorEngine::addZone(const juce::String& sourceName, i32 start, i32 end)
{
    juce::AudioBuffer<float>* source = nullptr;
    auto* next = startZone(sourceName, source);
    if (next == nullptr) return -1;
    auto& r = *records;
    auto& zone = *next;
    zone.start = start;
    zone.end = end;
    // The midpoint is only a starting value; it stays when no loop is looked for.
    zone.loopStart = (start + end) / 2;
    const auto view = viewOf(*source, start, end);
    // The new zone is not in the zone count yet, so its own root key does not count as taken when
    // chooseRootKey looks for a free one.
    zone.rootKey = chooseRootKey(detectRootNote(view, zone.sampleRate));
    zone.normalize = r.import.normalize;
    zone.setDisplayName(sourceName + " " + noteName(zone.rootKey));
    if (r.import.loopMode == 1)
    {
        // Loop points count from the start of the view. With start 1000 and end 5000, a result of
        // 500 and 3500 gives loopStart 1500 and end 4500: the zone is cut at the loop's end.
        auto [lo, hi] = findLoopPoints(view, r.import.loopAttack * 0.01f);
        // Finding neither point loops the whole zone. If just one is missing, the zone stays
        // unlooped with its full length.
        if (lo == -1 && hi == -1)
        {
            lo = 0;
            hi = end - start;
        }
        if (lo != -1 && hi != -1)
        {
            zone.loopStart = start + lo;
            zone.end = start + hi;
            zone.loopOn = 1;
        }
    }
    return insertZone(r.props.currentVariation, zone);
}

void SampleEditorEngine::addWavetableSource(const juce::File& audioFile, const std::function<bool()>& shouldStop,
                                            juce::String* refusal)
{
    // The source name is stored relative to the sample file's folder, so an unsaved sample needs a
    // file path before the name can be formed.
    if (!hasFile())
        sampleFile = audioFile.getParentDirectory().getChildFile(audioFile.getFileNameWithoutExtension() + ".sample");
    const auto sourceName = audioFile.getRelativePathFrom(sampleFile.getParentDirectory());
    juce::AudioBuffer<float>* source = nullptr;
    auto* next = startZone(sourceName, source, shouldStop, refusal);
    if (next == nullptr) return;
    auto& r = *records;
    auto& zone = *next;
    zone.loopOn = 1;
    zone.start = 0;
    zone.end = source->getNumSamples();
    // -1 means that no cycle has been found yet; the steps below try the frame length first, then
    // the file's own loop.
    zone.loopStart = -1;
    zone.rootKey = 0;
    zone.setDisplayName(audioFile.getFileNameWithoutExtension());

    const auto file = resolveSource(sourceName);
    // The cycle is taken from the end of the audio: 20480 frames with a frame length of 2048 give
    // loopStart 18432. A frame length beyond the audio gives a negative start, which the range
    // check further down replaces.
    if (const int cycle = readWavetableFrameLength(file); cycle > 0) zone.loopStart = zone.end - cycle;
    if (zone.loopStart == -1)
    {
        const auto info = readAudioFileInfo(file);
        if ((info.flags & SourceZone::kLoop) != 0) zone.loopStart = i32(info.loopStart);
    }
    // The last 1024 frames form the cycle when the file says nothing; a loop start outside the zone is not
    // a cycle either.
    if (zone.loopStart < 0 || zone.loopStart >= zone.end) zone.loopStart = std::max(zone.end, 1024) - 1024;
    insertZone(r.props.currentVariation, zone);
}

// A detected key is used as it is, even if another zone has it. Otherwise the highest free key
// from 126 down is chosen, so undetected sounds get a key each: with 126 and 125 taken the result
// is 124. Disabled zones count as holding their keys, and 0 is returned when 0 to 126 are all
// taken.
int SampleEditorEngine::chooseRootKey(std::optional<int> detected) const
{
    if (detected.has_value()) return *detected;
    const auto& variation = records->variations[records->props.currentVariation];
    std::bitset<256> used;
    for (int z = 0; z < variation.prop.zoneCount; ++z)
        if (const int key = variation.zones[z].rootKey; key >= 0 && key < 256) used.set(std::size_t(key));
    if (variation.prop.zoneCount == 0) return 126;
    for (int k = 126; k >= 0; --k)
        if (!used.test(std::size_t(k))) return k;
    return 0;
}

// Sorts the zones in place and returns, for each new position, the index the zone had before.
// Enabled zones then share the keyboard, each border lying midway between neighbouring roots.
std::vector<int> SampleEditorEngine::updateKeyRanges(VARIATION_PROP_PRESET& variation, SAMPLE_PRESET* zones)
{
    const int count = std::min<int>(variation.zoneCount, UserSampleRecords::kMaxZones);
    // Roots end at 127, so 128 puts the disabled zones behind all enabled ones.
    const auto sortKey = [](const SAMPLE_PRESET& z) { return z.enabled != 0 ? z.rootKey : 128; };
    // Stable, so zones on one root keep their order: a zone never swaps places with its twin.
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sortKey(zones[a]) < sortKey(zones[b]); });
    // The zones are rearranged from a copy, since writing in place would overwrite records still
    // to be moved.
    const std::vector<SAMPLE_PRESET> before(zones, zones + order.size());
    for (std::size_t z = 0; z < order.size(); ++z)
        zones[z] = before[std::size_t(order[z])];
    // The full range is the base for what follows: the lowest enabled zone keeps its low key 0,
    // the highest its high key 127, and disabled zones or a single zone keep both.
    for (int z = 0; z < count; ++z)
    {
        zones[z].lowKey = 0;
        zones[z].highKey = 127;
    }
    if (count < 2) return order;
    std::vector<SAMPLE_PRESET*> enabled;
    for (int z = 0; z < count; ++z)
        if (zones[z].enabled != 0) enabled.push_back(&zones[z]);
    // Roots 60 and 64 give the lower zone high key 60 + 3 / 2 = 61 and the upper one low key 62,
    // so an odd key left over goes to the upper zone. Writing the bound as i + 1 keeps an empty
    // list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < enabled.size(); ++i)
    {
        const int root = enabled[i]->rootKey, next = enabled[i + 1]->rootKey;
        enabled[i]->highKey = u8(root + (next - root - 1) / 2);
    }
    for (std::size_t i = 1; i < enabled.size(); ++i)
        enabled[i]->lowKey = u8(enabled[i - 1]->highKey + 1);
    return order;
}

void SampleEditorEngine::updateKeyRanges(int variation)
{
    variation = juce::jlimit(0, UserSampleRecords::kMaxVariations - 1, variation);
    settleZones(variation, firstIndices(records->variations[variation].prop.zoneCount));
}

// The from list gives the index each zone had before the caller's edit, and the result gives that
// same index for each position after the sort. This joins the caller's move and the sort into one
// mapping for the listeners.
std::vector<int> SampleEditorEngine::settleZones(int variation, const std::vector<int>& from, int removed)
{
    auto& v = records->variations[variation];
    const auto sorted = updateKeyRanges(v.prop, v.zones);
    std::vector<int> order(sorted.size());
    for (std::size_t z = 0; z < sorted.size(); ++z)
    {
        const auto was = std::size_t(sorted[z]);
        order[z] = was < from.size() ? from[was] : int(was);
    }
    // Key ranges are already updated here; only the renumbering is skipped when no zone moved. A
    // removal goes on even if the order looks unchanged, because the last zone may have gone.
    if (removed < 0 && order == firstIndices(int(order.size()))) return order;
    // The current zone is the zone the user edits, wherever the sort moves it; when it went, the zone now in
    // its place is.
    auto& props = records->props;
    if (variation == props.currentVariation)
    {
        if (const int at = indexOf(order, props.currentZone); at >= 0)
            props.currentZone = u16(at);
        else if (props.currentZone == removed && !order.empty())
            props.currentZone = u16(std::min<int>(props.currentZone, int(order.size()) - 1));
    }
    ++zoneMoves;
    // Origins follow their zones to the new positions. A zone without a known entry, such as one
    // just inserted, gets -1.
    if (!origins.empty())
    {
        auto& known = origins[std::size_t(variation)];
        std::vector<int> next(order.size(), -1);
        for (std::size_t z = 0; z < order.size(); ++z)
            if (order[z] >= 0 && std::size_t(order[z]) < known.size()) next[z] = known[std::size_t(order[z])];
        known = std::move(next);
    }
    // Called last, so a listener that reads the records or the current zone sees the new order.
    listeners.call([&](Listener& l) { l.zonesReordered(*this, variation, order); });
    return order;
}

// Takes the zone by value because callers pass the very record it is written to. The zone enters
// at index c, and the return value is where the sort put it, or -1 for a bad variation or a full
// one.
int SampleEditorEngine::insertZone(int variation, SAMPLE_PRESET zone)
{
    if (variation < 0 || variation >= UserSampleRecords::kMaxVariations) return -1;
    auto& r = *records;
    if (r.props.variationCount <= variation) r.props.variationCount = u8(variation + 1);
    auto& v = r.variations[variation];
    const int c = v.prop.zoneCount;
    if (c >= UserSampleRecords::kMaxZones) return -1;
    v.zones[c] = zone;
    v.prop.zoneCount = u16(c + 1);
    return indexOf(settleZones(variation, firstIndices(c + 1)), c);
}

void SampleEditorEngine::removeZone(int variation, int zone)
{
    if (variation < 0 || variation >= UserSampleRecords::kMaxVariations) return;
    auto& r = *records;
    auto& v = r.variations[variation];
    const int c = v.prop.zoneCount;
    if (zone < 0 || zone >= c) return;
    // The listeners hear that the last zone took the removed one's place.
    auto from = firstIndices(c - 1);
    if (zone < c - 1) from[std::size_t(zone)] = c - 1;
    if (c >= 2) v.zones[zone] = v.zones[c - 1];
    UserSampleRecords::setEmptyZone(v.zones[c - 1]);
    v.prop.zoneCount = u16(c - 1);
    // These tests use the current zone's old index, so they come before settleZones renumbers it.
    // An emptied variation is dropped from the count only if it is the last one, and the first is
    // never dropped.
    if (c == 1)
    {
        r.props.secondZone = 0;
        if (variation > 0 && r.props.variationCount == variation + 1) r.props.variationCount = u8(variation);
    }
    else if (r.props.currentZone >= c - 1)
        r.props.secondZone = 0xFFFF;
    settleZones(variation, from, zone);
}

// The shortest limit wins: two seconds of the source, the frames between zone start and loop
// start, the loop start itself, and the loop's length. At 44100 Hz with start 1000, loopStart 5000
// and end 20000 that is 4000. A loop start ahead of the zone's start gives a negative result.
i32 SampleEditorEngine::getMaxLoopCrossfade(const SAMPLE_PRESET& zone) const
{
    const i32 rate = getSourceInfo(zone.getSourceName()).sampleRate;
    return std::min({2 * rate, zone.loopStart - zone.start, zone.loopStart, zone.end - zone.loopStart});
}

SampleEditorEngine::ZoneCheck SampleEditorEngine::checkZones(u32 variation) const
{
    ZoneCheck check;
    for (u32 v = 0; v < u32(UserSampleRecords::kMaxVariations); ++v)
    {
        if (variation != kAllVariations && v != variation) continue;
        const auto& var = records->variations[v];
        // Fresh for each variation, so equal roots in different variations are no duplicates.
        // Three enabled zones on one root count as two.
        std::bitset<256> seen;
        for (int z = 0; z < var.prop.zoneCount; ++z)
        {
            const auto& zone = var.zones[z];
            if (zone.enabled == 0) continue;
            const auto key = std::size_t(zone.rootKey & 0xFF);
            if (seen.test(key))
            {
                ++check.duplicates;
                check.duplicateRoots = true;
            }
            seen.set(key);
        }
        // Disabled zones count toward this limit, unlike in the duplicate check.
        if (var.prop.zoneCount > UserSampleRecords::kMaxRenderedZones) check.tooManyZones = true;
    }
    return check;
}

bool SampleEditorEngine::exportMidi(const juce::File& file) const
{
    const auto& m = records->midiExport;
    constexpr int kTicks = 96;
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::textMetaEvent(3, file.getFileNameWithoutExtension()), 0);
    // Time runs in quarter notes and becomes ticks only when an event is added. With note length 4
    // and gap 1 the notes start at ticks 0, 480 and 960, and the first ends at 384.
    i64 t = 0;
    // A stored step of 0 would never reach the last key.
    const i64 step = std::max<i64>(1, m.keyStep);
    for (i64 key = m.firstKey; key <= m.lastKey; key += step)
    {
        // Negative keys take no time but keep the step's grid: from -5 in steps of 12 the first
        // note is 7.
        if (key < 0) continue;
        track.addEvent(juce::MidiMessage::noteOn(1, int(key), juce::uint8(m.velocity)), double(kTicks * t));
        track.addEvent(juce::MidiMessage::noteOff(1, int(key), juce::uint8(0)), double(kTicks * (t + m.noteLength)));
        t += m.noteLength + m.gap;
    }
    track.addEvent(juce::MidiMessage::endOfTrack(), double(kTicks * t));
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(kTicks);
    midi.addTrack(track);
    // Written beside the target and moved over it once whole: a failed write leaves an older export in place.
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        // The inner scope closes the stream before the temporary is moved, as an open file can't
        // be replaced on every platform. The flush comes before the status check so that an error
        // in the last buffered bytes is noticed.
        juce::FileOutputStream out(temporary.getFile(), 16384);
        written = out.openedOk() && midi.writeTo(out, 1);
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (written && temporary.overwriteTargetFileWithTemporary()) return true;
    Logging::logMessage("Can't write MIDI file " + file.getFullPathName(), LogLevel::error);
    return false;
}
} // namespace Tarq
