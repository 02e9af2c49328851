#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tarq
{
// FLAC read through libFLAC with every frame held to the stream information: the framework's reader takes the
// channel count from the stream information and reads that many channels of each frame, following pointers the
// decoder never set when a frame carries fewer. Here a frame whose channels or sample size differ is silence,
// a stream whose first frame differs is refused, and so is one that states more frames than its bytes can
// hold. The stream ends where its frames stop following each other (a frame numbered other than where the one
// before it ended, or one the decoder cannot read), and a stated length is held to that end. Writing is the
// framework's; the format's name is the framework's ("FLAC file").
class FlacAudioFormat : public juce::FlacAudioFormat
{
  public:
    // Null when libFLAC finds no stream information or the stream is refused; the stream is deleted then only
    // when deleteStreamIfOpeningFails says so, as the framework's readers do.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    // The most frames `bytes` of FLAC frames of `channels` channels can hold: each frame holds at most 65,536
    // frames in no fewer than a header, a byte per channel and a checksum.
    static juce::int64 mostFramesIn(juce::int64 bytes, int channels) noexcept;
};
} // namespace Tarq
