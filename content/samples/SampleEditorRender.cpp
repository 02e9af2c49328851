/*
 * Renders the sample into an .ovs container in its library's folder. renderSample picks folder and
 * name, returns early when the container is newer than the sample file, and otherwise calls the
 * wavetable or the multisample renderer. Both check zone bounds, convert float frames to 16 bits,
 * compress them and build the container in memory before writeAside stores it. The container holds
 * a magic, a variation count, and for each variation a masked zone count, scrambled zone records
 * and the sample blocks in record order.
 */
#include "content/samples/SampleEditorEngine.h"

#include "content/library/ListFiles.h"
#include "content/samples/OvsFormat.h"
#include "content/samples/OvsNameMask.h"
#include "content/samples/OvsZoneRecord.h"
#include "content/samples/SampleBlockCodec.h"
#include "content/samples/UserSampleLibrary.h"
#include "content/samples/WavetableCycleJob.h"
#include "dsp/primitives/SampleDataCodec.h"
#include "foundation/FileUtilities.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
// writeInt stores the low byte first, and the cast keeps all 32 bits, so large unsigned values
// survive.
void appendU32(juce::MemoryOutputStream& out, u32 v)
{
    out.writeInt(int(v));
}

// Writes a field of fixed size, padded with zeros. The text may be at most kMagicSize characters
// long; a longer one would overrun the array.
void appendMagic(juce::MemoryOutputStream& out, const char* magic)
{
    char m[OvsFormat::kMagicSize] = {};
    std::memcpy(m, magic, std::strlen(magic));
    out.write(m, sizeof m);
}

SampleEditorEngine::RenderResult fail(const juce::String& why)
{
    return {false, {}, why};
}

// A count of zero or less gives an empty vector.
std::vector<i16> convertFrames(const float* data, int count)
{
    std::vector<i16> out(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = SampleEditorEngine::toSample16(data[i]);
    return out;
}

// The zone's frames must lie inside its source, and a loop inside the zone.
juce::String checkZoneBounds(const SAMPLE_PRESET& zone, const juce::AudioBuffer<float>& source)
{
    const auto name = textFromField(zone.displayName);
    // The end is exclusive: in a source of 1000 frames a zone from 0 to 1000 passes and one ending
    // at 1001 does not.
    if (zone.start < 0 || zone.end <= zone.start || zone.end > source.getNumSamples())
        return "Zone " + name + " lies outside its source.";
    if (zone.loopOn != 0 && (zone.loopStart < zone.start || zone.loopStart >= zone.end))
        return "Loop of zone " + name + " lies outside the zone.";
    return {};
}

bool writeAside(const juce::File& target, const juce::MemoryOutputStream& data)
{
    // Written beside the target and moved over it: a failed render never leaves a partial container that a
    // later render would take for an up-to-date one.
    target.deleteFile();
    return ListFiles::writeData(target, data.getData(), data.getDataSize());
}
} // namespace

// The range is symmetric, so -32768 is never returned. 0.5 scales to 16383.5 and, in the default
// rounding mode, becomes 16384. NaN fails both comparisons and ends up as 0, which keeps it away
// from the integer cast.
i16 SampleEditorEngine::toSample16(float value) noexcept
{
    const double v = double(value) * 32767.0;
    if (v > 32767.0) return 32767;
    if (v < -32767.0 || std::isnan(v)) return v < 0.0 ? i16(-32767) : i16(0);
    return i16(std::nearbyint(v));
}

// Blends the frames before the loop start p into the frames before the end n, so that the jump
// from the end back to p continues smoothly. Both positions count from the start of x. The frames
// before p are only read.
void SampleEditorEngine::applyLoopCrossfade(i16* x, i32 p, i32 n, i32 length, float s) noexcept
{
    // Both ranges must lie inside the zone: before the loop start and before the loop end.
    const i32 L = std::min({length, p, n - p});
    if (L <= 0) return;
    const float inv = 1.0f / float(L);
    for (i32 i = 0; i < L; ++i)
    {
        const float t = float(i) * inv;
        const float e = x[n - L + i], b = x[p - L + i];
        float gb, ge;
        // s bends both gains: 0 is a linear fade, a positive s lowers the middle and a negative s
        // lifts it. Halfway, both gains are 0.5 at s = 0, about 0.33 at s = 1 and about 0.67 at s
        // = -1.
        if (s < 0.0f)
        {
            gb = t * (1.0f - s) / (1.0f - t * s);
            ge = (1.0f - t) * (1.0f - s) / (1.0f - (1.0f - t) * s);
        }
        else
        {
            gb = t / (1.0f + (1.0f - t) * s);
            ge = (1.0f - t) / (1.0f + t * s);
        }
        float v = ge * e + gb * b;
        // Rounds to the nearest integer on both sides of zero: 2.6 becomes 3 and -2.6 becomes -3.
        // The clamp is needed because lifted gains can add up to more than 1.
        v = std::trunc(v + std::copysign(0.49999997f, v));
        x[n - L + i] = i16(std::clamp(v, -32768.0f, 32767.0f));
    }
}

// On success the result carries the name as folder/base without the extension, also when nothing
// had to be rendered.
SampleEditorEngine::RenderResult SampleEditorEngine::renderSample()
{
    if (!hasFile()) return fail("The sample has no file.");
    const auto library = textFromField(records->props.libraryName);
    juce::File folder;
    if (library == OSHelpers::Samples::kUserSamples)
        folder = OSHelpers::Samples::getContentRoot().getChildFile(OSHelpers::Samples::kUserSamples);
    else
    {
        juce::String sampleFolder;
        // The loop does not stop at a match, so the last entry with this name decides.
        for (const auto& entry : contentList)
            if (entry.name == library) sampleFolder = entry.sampleFolder;
        // The name becomes part of a path, and getChildFile would follow parent steps or an
        // absolute path, so it is checked before use.
        if (!OSHelpers::Samples::isSafeFolderName(sampleFolder)) return fail("The library has no sample folder.");
        const auto libraryFolder = OSHelpers::Samples::getLibraryFolder();
        if (libraryFolder == juce::File()) return fail("No library folder is set.");
        folder = libraryFolder.getChildFile("Samples").getChildFile(sampleFolder);
    }
    folder.createDirectory();
    // Testing the folder itself covers both one that was there already and one just created.
    if (!folder.isDirectory()) return fail("Can not create " + folder.getFullPathName());

    const bool wavetable = holdsWavetable();
    auto base = sampleFile.getFileNameWithoutExtension();
    // Two or more variations put a plus sign before the name, so Bell becomes +Bell.ovs. base is
    // also what the renderers build the name mask from, so the sign has to be added before they
    // are called.
    if (!wavetable && records->props.variationCount >= 2) base = "+" + base;
    const auto target = folder.getChildFile(base + ".ovs");
    const auto name = folder.getFileName() + "/" + base;
    // The comparison is with the sample file on disk, not with records: an edit must be saved
    // before it can cause a new render.
    if (target.existsAsFile() && isModifiedAfter(target, sampleFile)) return {true, name, {}};
    return wavetable ? renderWavetable(target, folder.getFileName(), base)
                     : renderMultisample(target, folder.getFileName(), base);
}

// Every check and conversion works on memory only, so a failure before writeAside leaves an
// existing container as it was.
SampleEditorEngine::RenderResult SampleEditorEngine::renderMultisample(const juce::File& target,
                                                                       const juce::String& folderName,
                                                                       const juce::String& base)
{
    const auto check = checkZones(kAllVariations);
    if (check.tooManyZones) return fail("A variation has more zones than a container holds.");
    // Checked before the loop below uses it as the bound for indexing variations.
    const int used = records->props.variationCount;
    if (used < 1 || used > UserSampleRecords::kMaxVariations) return fail("The sample has no variations.");
    // Readers refuse a variation without zones: a container with one would never load.
    for (int v = 0; v < used; ++v)
    {
        const auto& var = records->variations[v];
        if (std::none_of(var.zones, var.zones + var.prop.zoneCount, [](const auto& z) { return z.enabled != 0; }))
            return fail("Variation " + juce::String(v + 1) + " has no enabled zone.");
    }
    const OvsNameMask mask(base);
    juce::MemoryOutputStream out;
    appendMagic(out, OvsFormat::kMagic52);
    // This count is written plainly, while the zone counts further down go through the mask.
    appendU32(out, records->props.variationCount);

    // Runs over all kMaxVariations slots, not just the used ones, so each slot has a count in the
    // container. A slot without enabled zones writes its masked zero count and nothing more.
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
    {
        const auto& var = records->variations[v];
        std::vector<const SAMPLE_PRESET*> zones;
        for (int z = 0; z < var.prop.zoneCount; ++z)
            if (var.zones[z].enabled != 0) zones.push_back(&var.zones[z]);
        if (zones.size() > std::size_t(UserSampleRecords::kMaxRenderedZones))
            return fail("A variation has more zones than a container holds.");
        appendU32(out, mask.maskCount(u32(zones.size())));

        std::vector<OvsZoneRecord> zoneRecords;
        std::vector<std::vector<u8>> blocks;
        for (const auto* zone : zones)
        {
            const auto* source = getSourceBuffer(zone->getSourceName());
            if (source == nullptr) return fail("Can not read " + zone->getSourceName());
            if (const auto why = checkZoneBounds(*zone, *source); why.isNotEmpty()) return fail(why);
            const int length = zone->end - zone->start;
            // Channels after the second are ignored.
            const bool stereo = source->getNumChannels() >= 2;
            OvsZoneRecord r;
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
            {
                // The frames are a fresh copy, so the crossfade below never changes the source,
                // which other zones may share.
                auto samples = convertFrames(source->getReadPointer(c, zone->start), length);
                // Loop positions are passed relative to the zone start, because samples begins
                // there. The factor turns a curve of 127 into about 1, and 0 gives the linear
                // fade.
                if (zone->loopOn != 0 && zone->crossfadeOn != 0 && zone->crossfadeLength > 0)
                    applyLoopCrossfade(samples.data(), zone->loopStart - zone->start, length, zone->crossfadeLength,
                                       float(zone->crossfadeCurve) * 0.007874016f);
                auto block = encodeSampleBlock(samples.data(), samples.size());
                // Each block is decoded again and compared frame by frame, so a codec mismatch
                // fails the render instead of reaching the container.
                std::vector<i16> back(samples.size());
                if (!decodeSampleBlock(block.data(), block.size(), back.size(), back.data()) || back != samples)
                    return fail("Sample data was corrupted while compressing.");
                (c == 0 ? r.leftCompressedLength : r.rightCompressedLength) = u32(block.size());
                // Blocks are kept in record order, left before right. The compressed lengths in
                // the records match them only as long as this order holds.
                blocks.push_back(std::move(block));
            }
            r.sampleRate = u32(zone->sampleRate);
            r.length = u32(length);
            // Stored relative to the zone: start 1000, loop start 1500 and end 3000 give a loop
            // start of 500 and a length and loop end of 2000.
            r.loopStart = zone->loopOn != 0 ? u32(zone->loopStart - zone->start) : 0;
            // Keeping the low byte lets a root key of -1 come out as -1 again in the signed field.
            r.rootKey = i8(zone->rootKey & 0xFF);
            r.lowKey = i8(zone->lowKey);
            r.highKey = i8(zone->highKey);
            r.flags = u8((zone->loopOn != 0 ? OvsZoneRecord::kLoop : 0) | (stereo ? OvsZoneRecord::kStereo : 0));
            r.setName(textFromField(zone->displayName, 63));
            r.loopEnd = zone->loopOn != 0 ? u32(length) : 0;
            r.lowVelocity = zone->lowVelocity;
            r.highVelocity = zone->highVelocity;
            r.crossfadeCurve = zone->crossfadeCurve;
            r.fineTune = zone->tune;
            // A negative length must become 0 before the cast, or -1 would turn into 4294967295.
            r.crossfadeLength = u32(std::max(0, zone->crossfadeLength));
            r.volume = zone->volume;
            r.pan = zone->pan;
            validateSampleHeader(r, base);
            zoneRecords.push_back(r);
        }
        std::vector<u8> recordBytes(zoneRecords.size() * OvsZoneRecord::kSize52);
        // Copies the records as one packed array, so OvsZoneRecord must be exactly kSize52 bytes;
        // any other size would misplace every record after the first.
        if (!recordBytes.empty()) std::memcpy(recordBytes.data(), zoneRecords.data(), recordBytes.size());
        mask.scramble(recordBytes.data(), recordBytes.size());
        out.write(recordBytes.data(), recordBytes.size());
        for (const auto& b : blocks)
            out.write(b.data(), b.size());
    }
    if (!writeAside(target, out)) return fail("Can not write " + target.getFullPathName());
    return {true, folderName + "/" + base, {}};
}

// Uses only the first zone of the first variation, and changes its input: the processed cycles
// replace the source buffer, and the zone's end and loop start are rewritten to match.
SampleEditorEngine::RenderResult SampleEditorEngine::renderWavetable(const juce::File& target,
                                                                     const juce::String& folderName,
                                                                     const juce::String& base)
{
    auto& zone = records->variations[0].zones[0];
    auto* source = getSourceBuffer(zone.getSourceName());
    if (source == nullptr || records->variations[0].prop.zoneCount == 0) return fail("The wavetable has no source.");
    if (const auto why = checkZoneBounds(zone, *source); why.isNotEmpty()) return fail(why);
    WavetableCycleJob job;
    if (!setUpWavetableJob(job, *source, zone, records->wavetable)) return fail("The wavetable zone has no cycle.");
    processWavetableCycles(job);
    const i32 cycle = job.cycleLength, outputCycles = job.outputCycles;
    // Tested before the source is overwritten, so output that is too short leaves the source audio
    // intact.
    if (job.output.getNumSamples() < outputCycles * cycle) return fail("The wavetable could not be processed.");
    // The processed audio replaces the source in place; the audition must not read it meanwhile.
    audition.stop();
    source->makeCopyOf(job.output);

    // The zone now ends with the last processed cycle and loops over it: 8 cycles of 100 frames
    // give an end of 800 and a loop start of 700.
    zone.end = outputCycles * cycle;
    zone.loopStart = zone.end - cycle;
    const int length = zone.end - zone.start;
    // zone.start was not moved, so the new end may lie at or before it; the earlier bounds check
    // no longer covers this.
    if (zone.start < 0 || length < 1 || zone.end > source->getNumSamples()) return fail("The wavetable zone is empty.");
    const auto samples = convertFrames(source->getReadPointer(0, zone.start), length);
    // Allocated at the largest size the codec may need, then cut to the size it really wrote,
    // which is also the length stored in the record.
    std::vector<u8> block(encodedSizeBound(samples.size(), 0));
    block.resize(encodeSampleData(block.data(), samples.data(), samples.size(), 0));

    OvsZoneRecord r;
    r.sampleRate = u32(zone.sampleRate);
    r.length = u32(length);
    r.loopStart = zone.loopOn != 0 ? u32(zone.loopStart - zone.start) : 0;
    r.rootKey = i8(zone.rootKey & 0xFF);
    r.lowKey = i8(zone.lowKey);
    r.highKey = i8(zone.highKey);
    r.flags = u8((zone.loopOn != 0 ? OvsZoneRecord::kLoop : 0) |
                 (source->getNumChannels() >= 2 ? OvsZoneRecord::kStereo : 0));
    r.leftCompressedLength = u32(block.size());
    validateSampleHeader(r, base);

    const OvsNameMask mask(base);
    juce::MemoryOutputStream out;
    appendMagic(out, OvsFormat::kMagic25);
    // The container always has one variation with one zone, so no loop over slots is needed.
    appendU32(out, 1);
    appendU32(out, mask.maskCount(1));
    u8 recordBytes[OvsZoneRecord::kSize25];
    // Only the first kSize25 bytes of the record are written, so the fields this format carries
    // must stay at the front of OvsZoneRecord.
    std::memcpy(recordBytes, &r, sizeof recordBytes);
    mask.scramble(recordBytes, sizeof recordBytes);
    out.write(recordBytes, sizeof recordBytes);
    out.write(block.data(), block.size());
    if (!writeAside(target, out)) return fail("Can not write " + target.getFullPathName());
    return {true, folderName + "/" + base, {}};
}
} // namespace Tarq
