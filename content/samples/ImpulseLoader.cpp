/*
 * Loads an impulse by name, from a factory file in the given folder or else from a user sample
 * named "folder/sample". A factory file is handed to the impulse parser; a user sample is cropped
 * to its region, resampled, normalised if asked and stored as 16-bit stereo. That order matters:
 * region positions count source frames, and the peak must be that of the audio finally stored.
 * Paths built from names are checked against their folder before use.
 */
#include "content/samples/ImpulseLoader.h"

#include "content/samples/ImpulseFile.h"
#include "content/samples/UserImpulseSource.h"
#include "content/samples/UserSampleNames.h"
#include "dsp/primitives/ImpulseResampler.h"
#include "foundation/ProcessValues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Tarq::ImpulseLoader
{
namespace
{
// The name comes from a preset: it may not lead out of the folder it is looked up in.
bool staysInside(const juce::File& file, const juce::File& folder)
{
    return folder != juce::File() && file.isAChildOf(folder);
}

juce::File factoryFile(const juce::String& impulseName, const juce::File& folder)
{
    // The check below works on the finished path, because getChildFile resolves ".." and accepts
    // absolute paths. A file below the minimum size counts as absent, which sends load on to the
    // user samples.
    const juce::File file = folder != juce::File() ? folder.getChildFile(impulseName + ".imp") : juce::File();
    return staysInside(file, folder) && file.existsAsFile() &&
                   file.getSize() >= juce::int64(ImpulseFile::kMinimumSize)
               ? file
               : juce::File();
}
} // namespace

bool load(const juce::String& impulseName, const juce::File& folder, float sampleRate, ImpulseData& out)
{
    if (const juce::File file = factoryFile(impulseName, folder); file != juce::File())
    {
        juce::MemoryBlock bytes;
        // Leaves out untouched, while a failed parse leaves it released. Neither falls back to a
        // user sample.
        if (!file.loadFileAsData(bytes)) return false;
        const auto status = ImpulseFile::read(bytes.getData(), bytes.getSize(), impulseName, out,
                                              [] { return juce::Thread::currentThreadShouldExit(); });
        return status == ImpulseFile::Status::loaded || status == ImpulseFile::Status::empty;
    }
    loadUserSample(impulseName, sampleRate, out);
    // True even when no user sample was found or read; out is then empty.
    return true;
}

juce::File userSampleFile(const juce::String& name)
{
    const int slash = name.indexOfChar('/');
    // Both parts must have text: "Pads/Soft" splits at 4 and leads to Soft/Soft.sample in the Pads
    // folder, while "Soft", "/Soft" and "Pads/" give no file.
    if (slash <= 0 || slash + 1 >= name.length()) return {};
    const juce::String folderPart = name.substring(0, slash), sampleName = name.substring(slash + 1);
    // The folder the sample editor keeps the sample in, also while no user folder is chosen.
    const juce::File base = OSHelpers::Samples::getSampleFolder(folderPart);
    if (base == juce::File()) return {};
    const juce::File root = folderPart.equalsIgnoreCase("User Samples") ? base.getParentDirectory()
                                                                        : getLibraryFolder().getChildFile("Samples");
    const juce::File sampleFile = base.getChildFile(sampleName).getChildFile(sampleName + ".sample");
    return staysInside(base, root) && staysInside(sampleFile, base) ? sampleFile : juce::File();
}

bool canLoad(const juce::String& impulseName, const juce::File& folder)
{
    // Tests only that a file is there, not that it decodes.
    return factoryFile(impulseName, folder) != juce::File() || userSampleFile(impulseName).existsAsFile();
}

void loadUserSample(const juce::String& name, float sampleRate, ImpulseData& out)
{
    // Released first, so every early return below leaves an empty impulse.
    out.release();
    // Written as a negation so that NaN is refused too.
    if (!(sampleRate > 0.0f)) return;
    const juce::File sampleFile = userSampleFile(name);
    if (sampleFile == juce::File()) return;

    UserImpulseAudio source;
    if (!UserImpulseSource::read(sampleFile, source) || source.audio.getNumSamples() <= 0) return;
    juce::AudioBuffer<float> audio;
    const auto total = i64(source.audio.getNumSamples());
    const i64 start = std::clamp<i64>(source.regionStart, 0, total), end = std::clamp<i64>(source.regionEnd, 0, total);
    // An empty or reversed region means the whole sample: of 1000 frames, 200 to 600 keeps 400,
    // but 600 to 200 keeps all 1000.
    if (end > start && (start > 0 || end < total))
    {
        audio.setSize(source.audio.getNumChannels(), int(end - start));
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.copyFrom(c, 0, source.audio, c, int(start), int(end - start));
    }
    else
        audio = std::move(source.audio);
    if (source.sampleRate > 0.0 && source.sampleRate != double(sampleRate))
    {
        juce::AudioBuffer<float> converted;
        if (!resampleAudioBuffer(converted, audio, source.sampleRate, double(sampleRate))) return;
        audio = std::move(converted);
    }
    const int frames = audio.getNumSamples();
    if (frames <= 0 || audio.getNumChannels() <= 0) return;
    if (source.normalise)
    {
        float peak = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = std::max(peak, audio.getMagnitude(c, 0, frames));
        // One gain from the loudest channel keeps the balance between channels: a peak of 0.5
        // doubles them all.
        if (peak > 0.0f) audio.applyGain(1.0f / peak); // all silent: left as it is
    }
    if (!out.allocate(frames, true)) return;
    i16* targets[2] = {out.left, out.right};
    for (int c = 0; c < 2; ++c)
    {
        // A mono source fills both sides; channels past the second are not stored.
        const float* from = audio.getReadPointer(std::min(c, audio.getNumChannels() - 1));
        // Truncates toward zero, so -0.5 becomes -16383. The clamp holds samples beyond full
        // scale, which can occur when normalising is off: 1.2 is stored as 32767.
        for (int i = 0; i < frames; ++i)
            targets[c][i] = i16(std::clamp(std::trunc(from[i] * 32767.0f), -32768.0f, 32767.0f));
    }
    out.rate = i32(sampleRate);
}
} // namespace Tarq::ImpulseLoader
