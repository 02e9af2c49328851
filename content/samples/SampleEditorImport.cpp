/*
 * Turns an audio file into zones of the sample held in records, and recuts a zone's source at its
 * beats. importAudioFile opens the source, keeps copies of records and origins, and lets
 * importSlices do the work; running out of memory there puts both copies back. For each slice,
 * importSlices settles the variation first, then the root key, then the loop, because each choice
 * depends on the one before. A new zone is filled in the slot past zoneCount and counted last.
 * updateKeyRanges has to run for a variation before the import leaves it.
 */
#include "content/samples/SampleEditorEngine.h"

#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileImport.h"
#include "content/samples/AudioFileMetadata.h"
#include "content/samples/BeatSlicer.h"
#include "content/samples/LoopPointDetector.h"
#include "content/samples/NoteSlicer.h"
#include "content/samples/RootNoteDetector.h"
#include "framework/TransientDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarq
{
namespace
{
// Handed to sliceByBeats as its onset finder by both the import and the reslice. The detector is
// local, so no analysis carries over from one source to the next.
std::vector<u32> findBeatOnsets(const OnsetChannels& channels, int rate, float sensitivity)
{
    TransientDetector detector;
    detector.analyse(channels, rate);
    return detector.findOnsets(channels, rate, sensitivity);
}

// Counts disabled zones too. importSlices uses the sum as the running number of the next zone,
// from which it derives both variation and key.
int totalZones(const UserSampleRecords& r)
{
    int total = 0;
    for (int v = 0; v < std::min<int>(r.props.variationCount, UserSampleRecords::kMaxVariations); ++v)
        total += r.variations[v].prop.zoneCount;
    return total;
}
} // namespace

// Reads the variation that is current at the time of the call, so call it after switching. Keys of
// disabled zones count as free; the result may hold duplicates and keys below zero.
std::vector<int> SampleEditorEngine::collectUsedRootKeys() const
{
    std::vector<int> keys;
    const auto& v = records->variations[records->props.currentVariation];
    for (int z = 0; z < v.prop.zoneCount; ++z)
        if (v.zones[z].enabled != 0) keys.push_back(v.zones[z].rootKey);
    return keys;
}

juce::String SampleEditorEngine::importAudioFile(const juce::File& file, int rootKey, const ProgressFunction& progress,
                                                 juce::StringArray* notices)
{
    if (progress) progress(0.0f);
    // A sample without a file takes its name and folder from the import: kick.wav gives
    // kick.sample beside it. This must come first, as the source name below is relative to that
    // folder.
    if (!hasFile())
        sampleFile = file.getParentDirectory().getChildFile(file.getFileNameWithoutExtension() + ".sample");
    const auto sourceName = file.getRelativePathFrom(sampleFile.getParentDirectory());
    SourceRefusal refusal;
    auto* source = getSourceBuffer(sourceName, &refusal);
    if (source == nullptr) return describeImportRefusal(file, refusal.reason);
    const auto info = getSourceInfo(sourceName);
    const int rate = info.sampleRate;
    // The opened source was refused for these already: a source here without them is one the reader lost.
    if (source->getNumChannels() < 1 || source->getNumSamples() < 1 || rate < 1)
        return describeImportRefusal(file, file.getFileName() + " holds no sound: it has no whole frame");
    // Slicing and loop finding take memory as the source is long: when the computer cannot give it, the import
    // fails as a whole and the sample stays as it was, without the zones of the slices before.
    const auto refused = [&] {
        return "Unable to import file. " +
               describeMemoryRefusal(file, sourceMemoryNeed(source->getNumChannels(), source->getNumSamples()),
                                     MemoryUse::work) +
               ".";
    };
    std::unique_ptr<UserSampleRecords> before;
    std::vector<std::vector<int>> originsBefore;
    try
    {
        // This copy has its own try because importSlices has not run yet: if memory fails here,
        // there is nothing to put back.
        before = std::make_unique<UserSampleRecords>(*records);
        originsBefore = origins;
    }
    catch (const std::bad_alloc&)
    {
        return refused();
    }
    try
    {
        // An empty text means success, so a note about a damaged source is added only when the
        // import went through.
        const auto text = importSlices(file, sourceName, *source, rate, rootKey, progress);
        if (text.isEmpty() && notices != nullptr && info.damage.isNotEmpty()) notices->add(info.damage + ".");
        return text;
    }
    catch (const std::bad_alloc&)
    {
        *records = *before;
        // Moving the saved vectors back needs no new allocation, which matters while memory is
        // short.
        origins = std::move(originsBefore);
        return refused();
    }
}

// Returns an empty text even when progress cancels or a variation is full: both break out of the
// loop, and the zones made so far stay. std::bad_alloc is left to the caller, which undoes the
// zones.
juce::String SampleEditorEngine::importSlices(const juce::File& file, const juce::String& sourceName,
                                              juce::AudioBuffer<float>& sourceAudio, int rate, int rootKey,
                                              const ProgressFunction& progress)
{
    auto* source = &sourceAudio;
    auto& r = *records;
    auto& im = r.import;
    // A count below one (never stored by the dialog) would divide by zero.
    const int count = std::max<int>(1, im.count);
    // Its metadata, read once for every slice. Its frames are the file's: they are moved onto the frames the
    // source is held at (other than the file's when its rate was resampled).
    const auto metadata = openAudioFile(formats, file);
    const double frameScale = getSourceInfo(sourceName).frameScale;
    // Negative frames pass unchanged, so -1 keeps its meaning as a marker. With a frameScale of
    // 0.5, frame 1001 becomes 500. The cap is applied before the cast, since converting a double
    // too large for i32 is undefined.
    const auto heldFrame = [frameScale](i32 frame)
    {
        if (frame < 0 || frameScale == 1.0) return frame;
        return i32(std::min(std::floor(double(frame) * frameScale), double(std::numeric_limits<i32>::max())));
    };
    if (rootKey == -1 && im.detectRoot != 0) rootKey = AudioFileImport::rootKeyFromFile(file, metadata.get());

    std::vector<SampleSlice> slices;
    // A root key that is given or found in the file overrides the slice mode: the whole source
    // becomes one slice. The sensitivities are stored as percentages, so 50 is passed as 0.5.
    if (im.sliceMode == 0 || rootKey >= 0)
        slices.push_back({0, u32(source->getNumSamples())});
    else if (im.sliceMode == 2)
        slices = sliceByBeats(*source, rate, im.beatSensitivity * 0.01f, findBeatOnsets);
    else if (im.sliceMode == 1)
        slices = sliceByNotes(*source, rate, progress, im.startSensitivity * 0.01f, im.endSensitivity * 0.01f);

    // totalZones looks only at variations below variationCount, so the current one must be inside
    // that count before placement starts.
    if (r.props.currentVariation >= r.props.variationCount) r.props.variationCount = u8(r.props.currentVariation + 1);
    const bool placed = im.variations != 0 && (im.variationMode == 1 || im.variationMode == 2);
    const std::size_t n = slices.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // A true result from progress asks to stop. Zones finished before this slice remain.
        if (progress && progress(float(i) / float(n))) break;
        if (placed)
        {
            const int total = totalZones(r);
            // Mode 1 fills one variation with count zones before the next; mode 2 deals zones out
            // across count variations. With count 3 and 7 zones present, mode 1 gives variation 2
            // and mode 2 gives variation 1. The index is capped at 15.
            const int target = std::min(15, im.variationMode == 1 ? total / count : total % count);
            if (target != r.props.currentVariation)
            {
                // The call after the loop covers only the last variation, so the one being left
                // gets its key ranges now.
                updateKeyRanges(r.props.currentVariation);
                r.props.currentVariation = u8(target);
                r.props.variationCount = u8(std::max(target + 1, int(r.props.variationCount)));
            }
        }
        const auto used = collectUsedRootKeys();
        const auto [sliceStart, sliceEnd] = slices[i];
        // This buffer refers to the source's own samples without copying them, so it must not
        // outlive the source. Frames found in it count from the slice start.
        juce::AudioBuffer<float> view(source->getArrayOfWritePointers(), source->getNumChannels(), int(sliceStart),
                                      int(sliceEnd - sliceStart));

        // The key comes from the first that applies: the fixed root key, the detected pitch, the
        // placement grid, the next free key. A detection without a result falls through to the
        // later ones.
        int key = -1;
        std::optional<int> detected;
        if (rootKey >= 0)
            key = rootKey;
        else if (im.detectRoot != 0 && (detected = detectRootNote(view, rate)).has_value())
            key = *detected >= -1 ? *detected : chooseRootKey(std::nullopt);
        else if (placed)
        {
            const int total = totalZones(r);
            // rootStep is the number of keys skipped between neighbours. With firstRoot 36,
            // rootStep 2, count 3 and 7 zones, mode 1 gives 36 + 3 * 1 = 39 and mode 2 gives 36 +
            // 3 * 2 = 42.
            key = im.firstRoot + (im.rootStep + 1) * (im.variationMode == 1 ? total % count : total / count);
            if (key <= -2) key = chooseRootKey(std::nullopt);
        }
        else
        {
            AudioFileImport::KeySet set;
            for (int k : used)
                if (k >= 0 && k < 128) set.set(std::size_t(k));
            key = AudioFileImport::nextFreeRootKey(set, im.firstRoot, im.rootStep);
        }

        const bool keyUsed = std::find(used.begin(), used.end(), key) != used.end();
        // In mode 0 a key already taken opens a new variation at the end: with three variations
        // the zone goes to index 3 and the count becomes 4. No further one is opened once there
        // are 16.
        if (keyUsed && im.variations != 0 && im.variationMode == 0 && r.props.variationCount <= 15)
        {
            updateKeyRanges(r.props.currentVariation);
            r.props.currentVariation = r.props.variationCount;
            ++r.props.variationCount;
        }
        // Bound only now, since both placement and a taken key may have changed the current
        // variation.
        auto& var = r.variations[r.props.currentVariation];
        if (var.prop.zoneCount >= UserSampleRecords::kMaxZones) break;

        auto& zone = var.zones[var.prop.zoneCount];
        fillNewZone(zone, sourceName);
        zone.sampleRate = rate;
        zone.start = zone.loopStart = i32(sliceStart);
        zone.end = i32(sliceEnd);
        zone.rootKey = key;
        zone.normalize = im.normalize;
        auto label = noteName(key);
        if (im.sliceMode == 0) label = file.getFileNameWithoutExtension() + " " + label;
        zone.setDisplayName(label);

        bool looped = false;
        // The file's own loop is given in frames of the whole file, so it is used only when the
        // file is not sliced. Without a loop flag the zone stays unlooped.
        if (im.loopMode == 2 && im.sliceMode == 0)
        {
            const auto info = metadata != nullptr ? readAudioFileInfo(*metadata) : SourceZone();
            if ((info.flags & SourceZone::kLoop) != 0)
            {
                zone.loopStart = heldFrame(i32(info.loopStart));
                zone.end = heldFrame(i32(info.length));
                looped = true;
            }
        }
        else if (im.loopMode == 1)
        {
            // Tries the file's loop, then a detected one, then the whole slice. These pairs count
            // from the zone start; file frames fit as they are because an unsliced zone starts at
            // 0.
            auto loop = im.sliceMode == 0 && metadata != nullptr ? AudioFileImport::readLoopFromMetadata(*metadata)
                                                                 : AudioFileImport::kNoLoop;
            if (loop != AudioFileImport::kNoLoop) loop = {heldFrame(loop.first), heldFrame(loop.second)};
            if (loop == AudioFileImport::kNoLoop) loop = findLoopPoints(view, im.loopAttack * 0.01f);
            if (loop == AudioFileImport::kNoLoop) loop = {0, i32(sliceEnd - sliceStart)};
            if (loop.first != -1 && loop.second != -1)
            {
                zone.loopStart = zone.start + loop.first;
                zone.end = zone.start + loop.second;
                looped = true;
            }
        }
        // Metadata may name points beyond the audio: keep the zone inside its source.
        zone.end = juce::jlimit(zone.start + 1, source->getNumSamples(), zone.end);
        // Must follow the line that settles the end, because its upper limit depends on it: a zone
        // from 100 to 500 allows loop starts from 100 to 499.
        zone.loopStart = juce::jlimit(zone.start, zone.end - 1, zone.loopStart);
        if (looped)
        {
            zone.loopOn = 1;
            if (im.crossfade != 0)
            {
                zone.crossfadeOn = 1;
                // Computed from the limited points, so the length fits the loop that is really
                // stored.
                zone.crossfadeLength = i32(AudioFileImport::loopCrossfadeLength(
                    u32(zone.start), u32(zone.loopStart), u32(zone.end), u32(rate), im.crossfadePercent));
            }
        }
        // Counting the zone last keeps it out of totalZones and collectUsedRootKeys until it is
        // complete.
        ++var.prop.zoneCount;
    }
    updateKeyRanges(r.props.currentVariation);
    return {};
}

// Replaces every zone of the variation that shares the given zone's source, not just that zone.
// Zones from other sources stay and keep their keys.
void SampleEditorEngine::resliceByBeats(int variation, int zone)
{
    if (variation < 0 || variation >= UserSampleRecords::kMaxVariations) return;
    auto& var = records->variations[variation];
    if (zone < 0 || zone >= var.prop.zoneCount) return;
    const auto name = var.zones[zone].getSourceName();
    // Walks backwards so that a removal does not shift zones still to be visited.
    for (int z = int(var.prop.zoneCount) - 1; z >= 0; --z)
        if (var.zones[z].getSourceName() == name) removeZone(variation, z);
    auto* source = getSourceBuffer(name);
    if (source == nullptr) return;
    const int rate = getSourceInfo(name).sampleRate;
    const auto& im = records->import;
    for (const auto& [sliceStart, sliceEnd] : sliceByBeats(*source, rate, im.beatSensitivity * 0.01f, findBeatOnsets))
    {
        if (var.prop.zoneCount >= UserSampleRecords::kMaxZones) break;
        // Rebuilt for each slice, so the key given to the previous slice already counts as used.
        AudioFileImport::KeySet used;
        for (int z = 0; z < var.prop.zoneCount; ++z)
            if (const auto& other = var.zones[z]; other.enabled != 0 && other.rootKey >= 0 && other.rootKey < 128)
                used.set(std::size_t(other.rootKey));
        int key = AudioFileImport::nextFreeRootKey(used, im.firstRoot, im.rootStep);
        if (key < 0 || key > 127) key = chooseRootKey(std::nullopt);
        auto& added = var.zones[var.prop.zoneCount];
        fillNewZone(added, name);
        added.loopOn = 0;
        added.sampleRate = rate;
        added.start = added.loopStart = i32(sliceStart);
        added.end = i32(sliceEnd);
        added.crossfadeOn = 0;
        added.crossfadeLength = 0;
        // Each new zone starts with the full velocity and key range; updateKeyRanges runs once
        // after the loop, when all root keys are known.
        added.highVelocity = 127;
        added.lowVelocity = 0;
        added.highKey = 127;
        added.lowKey = 0;
        added.normalize = im.normalize;
        added.rootKey = key;
        added.setDisplayName(noteName(key));
        ++var.prop.zoneCount;
    }
    updateKeyRanges(variation);
}
} // namespace Tarq
