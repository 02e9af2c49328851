#include "content/samples/UserImpulseSource.h"
#include "content/samples/AudioFileGuard.h"
#include "dsp/primitives/AudioFormatRegistration.h"

#include "content/samples/ImpulseFile.h"
#include "dsp/generators/SampleZone.h"

#include <juce_audio_formats/juce_audio_formats.h>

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
    const double rate = reader->sampleRate;
    // The same bounds as a factory impulse: a damaged header must not ask for gigabytes.
    if (!(rate >= double(SampleZone::kMinRate) && rate <= double(SampleZone::kMaxRate))) return false;
    const auto frames = std::min<juce::int64>(reader->lengthInSamples, juce::int64(rate) * ImpulseFile::kMaxSeconds);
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
