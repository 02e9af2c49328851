/*
 * Turns a user impulse into a single 16-bit .imp container in the library. The input name is split
 * into a folder and a sample name, the sample is loaded through a SampleEditorEngine, and its
 * first zone is trimmed, optionally normalized and converted. The result goes to disk under a
 * temporary name, and the shared name cache learns of it only after the final rename. Nearly every
 * obstacle on the way simply returns false without a log message.
 */
#include "tools/FactoryImpulse.h"

#include "content/library/PresetPath.h"
#include "content/samples/ImpulseFile.h"
#include "content/samples/OvsZoneRecord.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/SharedInstance.h"
#include "tools/ToolSupport.h"

#include <cmath>
#include <vector>

namespace Tarq::Tools
{
namespace
{
std::vector<i16> toSamples16(const float* data, int frames)
{
    std::vector<i16> out(std::size_t(juce::jmax(0, frames)));
    for (int i = 0; i < frames; ++i)
        out[std::size_t(i)] = i16(juce::jlimit(-32767.0, 32767.0, std::round(double(data[i]) * 32767.0)));
    return out;
}
} // namespace

std::shared_ptr<ImpulseNameCache> getImpulseNameCache()
{
    return SharedInstance<ImpulseNameCache>::get();
}

bool userImpulseToFactory(const juce::String& inputName)
{
    // For "User Samples/#Hall" the three parts are "Hall", "User Samples" and "#Hall". The hash
    // stays in the last part because the source folder and file on disk carry it, while the
    // finished impulse drops it.
    const auto impulseName = inputName.fromFirstOccurrenceOf("/#", false, false);
    const auto folder = inputName.upToFirstOccurrenceOf("/", false, false);
    const auto rest = inputName.fromFirstOccurrenceOf("/", false, false);
    // Both names come from a preset: each must stay one name inside its folder.
    if (!inputName.contains("/#") || !isFolderName(impulseName) || !isFolderName(folder) || !isFolderName(rest))
        return false;
    const auto target = getLibraryFolder().getChildFile("Impulses").getChildFile(impulseName + ".imp");
    if (target.existsAsFile())
        return false;

    const auto sampleFolder = folder == "User Samples"
                                  ? OSHelpers::Samples::getContentRoot().getChildFile("User Samples")
                                  : getLibraryFolder().getChildFile("Samples").getChildFile(folder);
    // The sample sits in a folder of its own name, as in "#Hall/#Hall.sample".
    const auto sampleFile = sampleFolder.getChildFile(rest).getChildFile(rest + ".sample");

    SampleEditorEngine model([](int note) { return midiNoteName(note); });
    model.setFile(sampleFile);
    model.load(true);
    const auto sources = model.getSourceFiles();
    if (sources.isEmpty() || !sources[0].existsAsFile())
        return false;
    const auto& zone = model.getZone(0, 0);
    const auto sourceName = zone.getSourceName();
    const auto* source = model.getSourceBuffer(sourceName);
    if (source == nullptr || source->getNumChannels() < 1)
        return false;
    const int rate = model.getSourceInfo(sourceName).sampleRate;

    juce::AudioBuffer<float> audio(*source);
    // The zone end is exclusive: start 1000 and end 5000 give 4000 frames. A zone that covers the
    // whole source skips the copy.
    if (zone.start != 0 || zone.end != audio.getNumSamples())
    {
        // A region outside the source audio is refused rather than read past its end.
        if (zone.start < 0 || zone.end <= zone.start || zone.end > audio.getNumSamples())
            return false;
        juce::AudioBuffer<float> region(audio.getNumChannels(), zone.end - zone.start);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            region.copyFrom(c, 0, audio, c, zone.start, zone.end - zone.start);
        audio = std::move(region);
    }
    if (zone.normalize != 0 && !audio.hasBeenCleared())
    {
        // The peak is taken after trimming, so audio outside the zone has no influence, and across
        // all channels, so their balance is kept. A peak of 0.25 gives a gain of 4. Silence is
        // left alone because its peak of zero can't be divided by.
        float peak = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = juce::jmax(peak, audio.getMagnitude(c, 0, audio.getNumSamples()));
        if (peak > 0.0f)
            audio.applyGain(1.0f / peak);
    }
    const int frames = audio.getNumSamples();
    // Only a buffer with exactly two channels is written as stereo; otherwise channel 0 alone is
    // used.
    const bool stereo = audio.getNumChannels() == 2;
    const auto left = toSamples16(audio.getReadPointer(0), frames);
    const auto right = stereo ? toSamples16(audio.getReadPointer(1), frames) : std::vector<i16>();

    // This record exists for the header check only. ImpulseFile::write gets the name, rate and
    // samples directly.
    OvsZoneRecord header;
    header.sampleRate = u32(rate);
    header.length = u32(frames);
    header.rootKey = i8(zone.rootKey);
    header.lowKey = i8(zone.lowKey);
    header.highKey = i8(zone.highKey);
    header.flags = stereo ? OvsZoneRecord::kStereo : 0;
    validateSampleHeader(header, inputName);

    const auto bytes = ImpulseFile::write(impulseName, rate, left.data(), stereo ? right.data() : nullptr, frames);
    if (!target.getParentDirectory().createDirectory())
        return false;
    // Written aside and renamed: a half-written container never stands under the real name.
    const auto partial = target.getSiblingFile(target.getFileName() + ".partial");
    // FileOutputStream appends to an existing file, so a leftover from an interrupted attempt has
    // to go first.
    partial.deleteFile();
    bool written = false;
    {
        // The inner scope closes the stream before the file is renamed or deleted, which Windows
        // can refuse for an open file. The flush comes before the status test because buffered
        // data may fail only when it reaches the disk.
        juce::FileOutputStream out(partial, 32768);
        written = out.openedOk() && out.write(bytes.getData(), bytes.getSize());
        out.flush();
        written = written && !out.getStatus().failed();
    }
    if (!written)
    {
        partial.deleteFile();
        return false;
    }
    if (!partial.moveFileTo(target))
    {
        partial.deleteFile();
        return false;
    }
    Logging::logMessage("New Factory Impulse created: " + impulseName, LogLevel::info);
    getImpulseNameCache()->addFile(target.getFullPathName());
    return true;
}
} // namespace Tarq::Tools
