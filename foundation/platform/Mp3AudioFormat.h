#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tarq
{
// MP3 (and MPEG layers 1 and 2) read through libmpg123. The framework's own MP3 decoder applies intensity
// stereo to the wrong lines in short blocks and reads past its tables for MPEG-2 intensity stereo; libmpg123
// decodes both right and refuses damaged streams with an error. Reading only; the format's name is the
// framework's ("MP3 file"), so code that asks for a reader by name finds this one.
class Mp3AudioFormat : public juce::AudioFormat
{
  public:
    Mp3AudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    // Null when the stream holds no MPEG audio libmpg123 can decode. The stream is deleted then only when
    // deleteStreamIfOpeningFails says so, as the framework's readers do.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;
};
} // namespace Tarq
