#include "content/samples/UserImpulseSource.h"
#include "content/samples/AudioFileGuard.h"
#include "dsp/primitives/AudioFormatRegistration.h"

#include "content/samples/ImpulseFile.h"
#include "dsp/generators/SampleZone.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <mutex>

namespace Tarq::UserImpulseSource
{
namespace
{
std::mutex& readerMutex()
{
    static std::mutex m;
    return m;
}

Reader& installed()
{
    static Reader r;
    return r;
}
} // namespace

void install(Reader reader)
{
    const std::lock_guard<std::mutex> lock(readerMutex());
    installed() = std::move(reader);
}

bool read(const juce::File& sampleFile, UserImpulseAudio& out)
{
    Reader reader;
    {
        const std::lock_guard<std::mutex> lock(readerMutex());
        reader = installed();
    }
    return reader ? reader(sampleFile, out) : readFirstAudioFile(sampleFile, out);
}

bool readFirstAudioFile(const juce::File& sampleFile, UserImpulseAudio& out)
{
    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
    auto files = sampleFile.getParentDirectory().findChildFiles(juce::File::findFiles, false,
                                                                formats.getWildcardForAllFormats());
    files.sort();
    if (files.isEmpty()) return false;
    auto reader = openAudioFile(formats, files.getFirst());
    if (reader == nullptr) return false;
    // Any rate the guard lets through (a user sample's source may be at 6 kHz or 384 kHz): the loader resamples to
    // the chain's rate. The length is bounded as a factory impulse's, a forged rate counted at twice a container's
    // highest so it cannot ask for gigabytes.
    const double rate = reader->sampleRate;
    const double boundRate = std::min(rate, 2.0 * double(SampleZone::kMaxRate));
    const auto frames =
        std::min<juce::int64>(reader->lengthInSamples, juce::int64(boundRate) * ImpulseFile::kMaxSeconds);
    const int channels = int(std::min<unsigned>(reader->numChannels, 2u));
    if (frames <= 0 || channels <= 0) return false;
    // Cleared: a reader may leave frames it cannot decode unwritten.
    out.audio.setSize(channels, int(frames), false, true);
    if (!reader->read(&out.audio, 0, int(frames), 0, true, channels > 1)) return false;
    out.sampleRate = rate;
    out.regionStart = out.regionEnd = 0;
    out.normalise = false;
    return true;
}
} // namespace Tarq::UserImpulseSource
