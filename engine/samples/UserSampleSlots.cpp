/*
 * Turns a user sample, meaning zone records plus floating-point source buffers held by a
 * SampleEditorEngine, into what an oscillator slot plays: 16-bit zones with a key map, or a
 * wavetable. Loading from a file builds a temporary model and passes it to the sample or wavetable
 * route; an edit of a playing sample goes through rebuildSlot, which reads the editor's snapshot
 * and writes to a slot copy. Both zone routes share buildVariations, which finishes all variations
 * before installVariations touches the slot's zones. The live position lookup runs the other way,
 * from a playing zone back to its record, and depends on the same zone filter.
 */
#include "engine/samples/UserSampleSlots.h"

#include "content/samples/SampleEditorEngine.h"
#include "dsp/generators/SampleGeneratorBase.h"
#include "engine/samples/SampleLoadSupport.h"
#include "content/samples/WavetableCycleJob.h"
#include "foundation/Preferences.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace Tarq
{
using SampleLoad::logError;

namespace
{
// The crossfade curve byte as the renderer scales it.
constexpr float kCurveScale = 0.007874016f;

// An empty test never stops anything; the rebuild passes one.
bool stopped(const OS::StopTest& shouldStop)
{
    return shouldStop && shouldStop();
}

OS::SampleRead& readOf(OS& engine, const ORVEL_OSCILLATOR& slot)
{
    // The index is clamped, so a slot with an index out of range shares the first or last entry
    // instead of reading outside the array.
    return engine.sampleReads[juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex))];
}

// The slot takes the model's name; what it holds is counted afresh.
OS::SampleRead& startSlot(OS& engine, ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    // The name is set before anything can fail, so a slot that fails to load still tells which
    // sample it was meant to hold.
    SampleLoad::setSlotName(slot, name);
    auto& read = readOf(engine, slot);
    read.memoryUsed = 0;
    return read;
}

bool failCorrupt(ORVEL_OSCILLATOR& slot)
{
    slot.loadStatus = OS::kLoadCorrupt;
    return false;
}

// Zones take their frames from the source: a record naming frames outside it is damage, never read.
bool insideSource(const SAMPLE_PRESET& zone, const juce::AudioBuffer<float>& source)
{
    // With start at least 0 and end above start, the length is positive and can be used for sizes
    // and copy loops without further tests.
    return zone.start >= 0 && zone.end > zone.start && zone.end <= source.getNumSamples() &&
           source.getNumChannels() >= 1;
}

// The zones of one variation that are rendered: enabled ones, up to the first that never had a source rate.
std::vector<const SAMPLE_PRESET*> usedZones(const UserSampleRecords::Variation& variation)
{
    // With rates 44100, 44100, 48000, 0 and the second zone disabled, the result is zones 0 and 2:
    // a disabled zone is skipped, but a rate of 0 ends the list. The pointers lead into the
    // variation passed in, so they hold only while it does. The order must stay that of the
    // records, because findLivePlayPositions counts through this list to find a playing zone.
    std::vector<const SAMPLE_PRESET*> zones;
    const int count = std::min<int>(variation.prop.zoneCount, UserSampleRecords::kMaxZones);
    for (int z = 0; z < count; ++z)
    {
        const auto& zone = variation.zones[z];
        if (zone.sampleRate <= 0) break;
        if (zone.enabled != 0) zones.push_back(&zone);
    }
    return zones;
}

OvsZoneRecord zoneRecord(const SAMPLE_PRESET& zone, bool stereo)
{
    // Positions in the record count from the zone's first frame, not the source's. A zone from
    // 1000 to 5000 with its loop start at 3000 gets length 4000, loopStart 2000 and loopEnd 4000:
    // the loop always ends with the zone. A loop start before the zone becomes 0.
    OvsZoneRecord r;
    const i32 length = zone.end - zone.start;
    r.sampleRate = u32(zone.sampleRate);
    r.length = u32(length);
    r.loopStart = u32(std::max(0, zone.loopStart - zone.start));
    r.loopEnd = u32(length);
    r.rootKey = i8(zone.rootKey & 0xFF);
    r.lowKey = i8(zone.lowKey);
    r.highKey = i8(zone.highKey);
    r.lowVelocity = zone.lowVelocity;
    r.highVelocity = zone.highVelocity;
    r.flags = u8((zone.loopOn != 0 ? OvsZoneRecord::kLoop : 0) | (stereo ? OvsZoneRecord::kStereo : 0));
    r.fineTune = zone.tune;
    r.volume = zone.volume;
    r.pan = zone.pan;
    r.setName(textFromField(zone.displayName, sizeof(zone.displayName)));
    if (zone.crossfadeOn != 0)
    {
        // The fade can be no longer than the audio ahead of the loop: with loopStart 2000, a
        // stored length of 3000 becomes 2000, and a loop from frame 0 gets no fade.
        r.crossfadeLength = u32(std::clamp<i64>(zone.crossfadeLength, 0, r.loopStart));
        r.crossfadeCurve = zone.crossfadeCurve;
    }
    return r;
}

enum class Built
{
    ok,
    failed,  // status set
    stopped, // status unchanged
    noZones  // a variation without zones (the rebuild stops there)
};

Built corrupt(ORVEL_OSCILLATOR& slot)
{
    slot.loadStatus = OS::kLoadCorrupt;
    return Built::failed;
}

// A source the memory cannot hold is not damaged: the slot says what it lacks.
Built outOfMemory(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    SampleLoad::failOutOfMemory(slot, name);
    return Built::failed;
}

// A source moved or deleted is missing, not damaged.
Built missingSource(ORVEL_OSCILLATOR& slot, const juce::String& name, const juce::String& reason)
{
    logError("Missing: Can't load ", name + " (" + reason + ")");
    slot.loadStatus = OS::kLoadMissing;
    return Built::failed;
}

// Cuts every variation's zones from the model's sources into container-shaped variations.
Built buildVariations(SampleEditorEngine& model, const UserSampleRecords& records, const juce::String& name,
                      const OS::StopTest& shouldStop, bool emptyEnds, ORVEL_OSCILLATOR& slot,
                      std::vector<OvsVariation>& out)
{
    const int count = std::min<int>(records.props.variationCount, UserSampleRecords::kMaxVariations);
    if (count < 1) return corrupt(slot);
    // One entry per variation, even for those that stay empty, so that an index here is also the
    // index in the records and in the slot.
    out.resize(size_t(count));
    for (int v = 0; v < count; ++v)
    {
        const auto zones = usedZones(records.variations[v]);
        if (zones.empty())
        {
            // The rebuild gives up here, while a load keeps the variation empty and goes on.
            if (emptyEnds) return Built::noZones;
            continue;
        }
        if (zones.size() > size_t(ORVEL_OSCILLATOR::kZonesPerVariation))
        {
            logError("A variation has more than 128 zones: Can't load ", name);
            return corrupt(slot);
        }
        // A first pass fetches and checks every source and adds up the space, so nothing is
        // converted for a variation with an unusable zone and its audio is allocated once. The
        // source pointers are used again in the second pass, so the model has to keep them valid
        // until then.
        std::vector<const juce::AudioBuffer<float>*> sources;
        size_t total = 0;
        for (const auto* zone : zones)
        {
            SampleEditorEngine::SourceRefusal refusal;
            const auto* source = model.getSourceBuffer(zone->getSourceName(), &refusal);
            // The order of these tests picks the status: lack of memory, then a missing file, and
            // corrupt for a refusal that is neither or for a zone outside its source.
            if (source == nullptr && refusal.outOfMemory) return outOfMemory(slot, name);
            if (source == nullptr && refusal.missing) return missingSource(slot, name, refusal.reason);
            if (source == nullptr || !insideSource(*zone, *source)) return corrupt(slot);
            sources.push_back(source);
            // Each channel takes its frames plus two guard samples on either side, and channels
            // past the second are dropped. A stereo zone of 100 frames needs 2 * 104 = 208
            // samples; its channels start at 2 and 106. This sum must match the steps by which the
            // second pass advances.
            total += size_t(zone->end - zone->start + 4) * (source->getNumChannels() >= 2 ? 2 : 1);
        }
        auto& variation = out[size_t(v)];
        variation.audio.resize(total);
        size_t at = 0;
        for (size_t z = 0; z < zones.size(); ++z)
        {
            if (stopped(shouldStop))
            {
                logError("Loading stopped: ", name);
                return Built::stopped;
            }
            const auto& zone = *zones[z];
            const auto& source = *sources[z];
            const bool stereo = source.getNumChannels() >= 2;
            const auto record = zoneRecord(zone, stereo);
            const i32 length = i32(record.length);
            // Offsets into the variation's audio, not pointers. A mono zone keeps kNoAudio for its
            // second channel.
            std::array<i64, 2> starts{OvsVariation::kNoAudio, OvsVariation::kNoAudio};
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
            {
                i16* x = variation.audio.data() + at + 2;
                const float* from = source.getReadPointer(c, zone.start);
                for (i32 i = 0; i < length; ++i)
                    x[i] = UserSampleSlots::toSample16(from[i]);
                if (record.loops() && zone.crossfadeOn != 0 && record.crossfadeLength > 0)
                    SampleEditorEngine::applyLoopCrossfade(x, i32(record.loopStart), length,
                                                           i32(record.crossfadeLength),
                                                           float(zone.crossfadeCurve) * kCurveScale);
                // Runs after the crossfade, so that the guard samples are made from the zone's
                // final audio.
                OvsContainerReader::fillGuardSamples(x, length, record.loops(), record.loopStart);
                starts[size_t(c)] = i64(at + 2);
                at += size_t(length + 4);
            }
            variation.records.push_back(record);
            variation.channelStart.push_back(starts);
        }
        // Catches a stop that came during the last zone, before the next variation's sources are
        // fetched.
        if (stopped(shouldStop))
        {
            logError("Loading stopped: ", name);
            return Built::stopped;
        }
    }
    return Built::ok;
}

// Reads the ".sample" file into a short-lived model; a missing or unreadable file fails the slot.
bool loadFromFile(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file, const OS::StopTest& shouldStop,
                  bool wavetable)
{
    // Read once, so that all note names of this load use the same middle C.
    const int middleC = loadShared(engine.preferences->midiMiddleC);
    SampleEditorEngine::NoteNameFunction names = [&engine](int key) { return engine.getNoteName(key); };
    if (wavetable) names = [middleC](int key) { return juce::MidiMessage::getMidiNoteName(key, true, true, middleC); };
    SampleEditorEngine model(std::move(names));
    model.setFile(file);
    const auto status = model.load(false);
    if (status != UserSampleFile::Status::ok)
    {
        const bool missing = status == UserSampleFile::Status::missing;
        logError(missing ? "Missing: Can't load " : "Corrupt: Can't load ", model.getSampleName());
        slot.loadStatus = missing ? OS::kLoadMissing : OS::kLoadCorrupt;
        // The routes below release the file bytes themselves; this return comes before either of
        // them starts, so it has to do it here.
        readOf(engine, slot).bytes.reset();
        return false;
    }
    // The model and its source buffers end with this function; the slot keeps only converted
    // audio.
    return wavetable ? UserSampleSlots::loadUserWavetableIntoSlot(engine, model, shouldStop, slot)
                     : UserSampleSlots::loadUserSampleIntoSlot(engine, model, shouldStop, slot);
}

UserSampleSlots& shared()
{
    // One instance serves every engine that install is called for.
    static UserSampleSlots slots;
    return slots;
}
} // namespace

void UserSampleSlots::install(OS& engine)
{
    engine.userSamples = &shared();
    SampleEditorEngine::livePositionReader.store(&UserSampleSlots::findLivePlayPositions, std::memory_order_release);
}

std::vector<SampleEditorEngine::PlayPosition> UserSampleSlots::findLivePlayPositions(OS& engine, int layer,
                                                                                    int oscillator,
                                                                                    const juce::String& sampleName,
                                                                                    const UserSampleRecords& records)
{
    // Checked first, since both numbers index engine arrays below.
    if (layer < 0 || layer >= kNumLayers || oscillator < 0 || oscillator >= kNumOscillators) return {};
    auto& slot = engine.oscillators[oscillator];
    if (sampleName != textFromField(slot.sampleName)) return {};
    // The zone and play heads of the layer's newest voice as the audio thread published them at its control
    // tick; the generators themselves are never read from here.
    const int voice = engine.newestLayerVoice[size_t(layer)].load(std::memory_order_relaxed);
    // Filled by readOscillatorVoice. If that fails, or no zone is playing, there are no positions
    // to show.
    PublishedOscillatorVoice::Values live;
    if (voice < 0 || !engine.readOscillatorVoice(oscillator, voice, live) || live.zoneRecord < 0) return {};
    // Undoes the numbering of installVariations, v * kZonesPerVariation + z: with 128 zones per
    // variation, record 130 is variation 1, used zone 2.
    const int v = live.zoneRecord / ORVEL_OSCILLATOR::kZonesPerVariation;
    const int k = live.zoneRecord % ORVEL_OSCILLATOR::kZonesPerVariation;
    if (v >= std::min<int>(slot.variationCount, UserSampleRecords::kMaxVariations)) return {};
    // The slot holds the variation's used zones in order: the k-th of them is the record's zone.
    const auto used = usedZones(records.variations[v]);
    // The records may have been edited since the slot was built, so the playing zone need not
    // exist in them any more.
    if (k >= int(used.size())) return {};
    // Turns the place among the used zones back into the place among all zones: if zone 1 is
    // disabled, used zone 1 is zone 2.
    const auto z = u32(used[size_t(k)] - records.variations[v].zones);
    std::vector<SampleEditorEngine::PlayPosition> out;
    // Negative positions are left out, so the result may be shorter than playPositionCount.
    for (int i = 0; i < live.playPositionCount; ++i)
        if (const i32 p = live.playPositions[size_t(i)]; p >= 0) out.push_back({u32(v), z, u32(p)});
    return out;
}

i16 UserSampleSlots::toSample16(float value) noexcept
{
    // NaN fails both range tests below and has no defined integer value, so it becomes silence
    // here.
    if (std::isnan(value)) return 0;
    if (value < -1.0f) return -32768;
    if (value > 1.0f) return 32767;
    // The arithmetic shift floors, so -1.0 reaches -32768 and 1.0 stays at 32767.
    const auto wide = i64(std::nearbyint(double(value) * 2147483647.0));
    // Keeps the upper 16 bits of a 32-bit value: 0.5 gives 1073741824 and then 16384, while a tiny
    // negative value gives -1, not 0.
    return i16(wide >> 16);
}

bool UserSampleSlots::loadUserSample(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                                     const OS::StopTest& shouldStop)
{
    return loadFromFile(engine, slot, file, shouldStop, false);
}

bool UserSampleSlots::loadUserWavetable(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                                        const OS::StopTest& shouldStop)
{
    return loadFromFile(engine, slot, file, shouldStop, true);
}

int UserSampleSlots::rebuildSlot(OS& engine, SampleEditorEngine* snapshot, ORVEL_OSCILLATOR& destination)
{
    if (snapshot == nullptr) return 0;
    return rebuildSlotFromUserSample(engine, *snapshot, snapshot->getRecords(), destination);
}

bool UserSampleSlots::loadUserSampleIntoSlot(OS& engine, SampleEditorEngine& model, const OS::StopTest& shouldStop,
                                             ORVEL_OSCILLATOR& slot)
{
    const auto name = model.getSampleName();
    auto& read = startSlot(engine, slot, name);
    // Drops the file bytes on every way out, failures and stops included.
    const juce::ScopeGuard release{[&read] { read.bytes.reset(); }};
    try
    {
        std::vector<OvsVariation> variations;
        const auto built = buildVariations(model, model.getRecords(), name, shouldStop, false, slot, variations);
        // A failure has already set the slot's status; a stop leaves it as it was.
        if (built != Built::ok) return false;
        SampleLoad::installVariations(slot, variations, read);
    }
    catch (const std::bad_alloc&)
    {
        return SampleLoad::failOutOfMemory(slot, name);
    }
    return true;
}

bool UserSampleSlots::loadUserWavetableIntoSlot(OS& engine, SampleEditorEngine& model, const OS::StopTest& shouldStop,
                                                ORVEL_OSCILLATOR& slot)
{
    const auto name = model.getSampleName();
    auto& read = startSlot(engine, slot, name);
    const juce::ScopeGuard release{[&read] { read.bytes.reset(); }};
    // A reference into the model: the zone end and loop start set below change the caller's model
    // too.
    auto& records = model.getRecords();
    if (records.props.variationCount < 1 || records.variations[0].prop.zoneCount < 1) return failCorrupt(slot);
    auto& zone = records.variations[0].zones[0];
    SampleEditorEngine::SourceRefusal refusal;
    const auto* source = model.getSourceBuffer(zone.getSourceName(), &refusal);
    if (source == nullptr && refusal.outOfMemory) return SampleLoad::failOutOfMemory(slot, name);
    if (source == nullptr && refusal.missing)
    {
        missingSource(slot, name, refusal.reason);
        return false;
    }
    if (source == nullptr || !insideSource(zone, *source)) return failCorrupt(slot);
    WavetableCycleJob job;
    // Without a cycle there is nothing to divide the zone into.
    if (!setUpWavetableJob(job, *source, zone, records.wavetable)) return failCorrupt(slot);
    try
    {
        processWavetableCycles(job);
        const i32 cycle = job.cycleLength;
        // The zone is made to cover the job's output, with its last cycle as the loop. With 64
        // cycles of 2048 frames, end is 131072 and loopStart 129024, which gives back a frame
        // length of 2048.
        zone.end = job.outputCycles * cycle;
        zone.loopStart = zone.end - cycle;
        if (stopped(shouldStop))
        {
            logError("Loading stopped: ", name);
            return false;
        }
        const i32 frameLength = zone.end - zone.loopStart;
        const i32 frames = zone.end - zone.start;
        // At least one whole cycle must remain after the zone's start. In the same example a start
        // of 2048 leaves 63 frames for the table, and a start of 130000 leaves only 1072 samples
        // and fails.
        if (zone.start < 0 || frames < frameLength || zone.end > job.output.getNumSamples()) return failCorrupt(slot);
        return SampleLoad::installWavetable(slot, read, job.output.getReadPointer(0, zone.start), frameLength,
                                            frames / frameLength);
    }
    catch (const std::bad_alloc&)
    {
        return SampleLoad::failOutOfMemory(slot, name);
    }
}

int UserSampleSlots::rebuildSlotFromUserSample(OS&, SampleEditorEngine& model, const UserSampleRecords& records,
                                               ORVEL_OSCILLATOR& destination)
{
    const auto name = model.getSampleName();
    try
    {
        std::vector<OvsVariation> variations;
        // The result tells the outcomes apart: 1 built, 2 failed, 3 a variation without zones;
        // rebuildSlot adds 0 for no snapshot. On 3 the destination is still as it was passed in,
        // since its zones are replaced only after every variation is built.
        switch (buildVariations(model, records, name, {}, true, destination, variations))
        {
        case Built::ok:
            break;
        case Built::noZones:
            return 3;
        case Built::failed:
        case Built::stopped:
            return 2;
        }
        // A local count, so the rebuild does not alter the memory figure kept for the live slot.
        OS::SampleRead read;
        SampleLoad::installVariations(destination, variations, read);
    }
    catch (const std::bad_alloc&)
    {
        SampleLoad::failOutOfMemory(destination, name);
        return 2;
    }
    // The file bytes belong to the live slot's loader, not to this copy.
    SampleLoad::setSlotName(destination, name);
    return 1;
}
} // namespace Tarq
