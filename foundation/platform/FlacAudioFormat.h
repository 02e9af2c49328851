#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace Tarq
{
// FLAC read through libFLAC with every frame held to the stream information: the framework's reader takes the
// channel count from the stream information and reads that many channels of each frame, following pointers the
// decoder never set when a frame carries fewer. Here a frame whose channels or sample size differ is silence,
// a stream whose first frame differs is refused, and so is one that states more frames than its bytes can
// hold. The frames are found by their headers, without decoding them: each must carry the number that follows
// the frame before it. A frame that is damaged (its checksum is wrong, or its header was lost, so that the next
// one carries a later number) is silence where it was, as the reference decoder plays it, and the stream goes on:
// a gap in the numbers is taken only as far as the bytes between the frames could have held the missing ones, so
// a number alone never makes a stream longer. The last frame counts when it is whole. A stated length is held to
// where the frames end. Writing is the framework's; the format's name is the framework's ("FLAC file").
class FlacAudioFormat : public juce::FlacAudioFormat
{
  public:
    // Null when libFLAC finds no stream information or the stream is refused; the stream is deleted then only
    // when deleteStreamIfOpeningFails says so, as the framework's readers do.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    // The most frames `bytes` of FLAC frames of `channels` channels can hold: each frame holds at most 65,536
    // frames in no fewer than a header, a byte per channel and a checksum.
    static juce::int64 mostFramesIn(juce::int64 bytes, int channels) noexcept;

    // A stretch of a stream's frames, first frame and count.
    struct Span
    {
        juce::int64 start = 0, length = 0;
    };
    // Where a reader of this format reads silence for damage: frames that were lost, failed their checksum, could
    // not be decoded or carry other channels or sample sizes than the stream states, joined where they touch.
    // A frame found damaged only as it is decoded is among them once it has been read. Empty for other readers.
    static std::vector<Span> silencedSpans(const juce::AudioFormatReader& reader);
};
} // namespace Tarq
