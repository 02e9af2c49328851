#include "foundation/platform/FlacAudioFormat.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarq
{
namespace
{
constexpr juce::int64 kMostFramesPerFrame = 65536;
// Frame header (sync, block size, rate, channels, sample size, a one-byte number and its checksum) and the
// closing checksum: 8 bytes, then a byte per channel at least.
constexpr juce::int64 kSmallestFrameBytes = 8;
// Frames between the places a read can start decoding from: a seek decodes no more than these and one frame.
constexpr juce::int64 kIndexStep = 65536;

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* d) const noexcept { FLAC__stream_decoder_delete(d); }
};

class FlacReader : public juce::AudioFormatReader
{
  public:
    explicit FlacReader(juce::InputStream* in)
        : juce::AudioFormatReader(in, "FLAC file"), origin(in->getPosition()), decoder(FLAC__stream_decoder_new())
    {
    }

    // False when the stream is refused: no stream information, a first frame unlike it, or more frames stated
    // than the bytes can hold. The frames are walked once from the first: the stream ends where one does not
    // start where the frame before it ended, by the number it carries, so a number alone never makes it longer.
    // A stated length is held to that end.
    bool open()
    {
        if (decoder == nullptr ||
            FLAC__stream_decoder_init_stream(decoder.get(), readBytes, nullptr, tell, nullptr, atEnd, writeFrame,
                                             takeInfo, ignoreError, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder.get()) || !hasInfo) return false;
        if (sampleRate <= 0.0 || numChannels < 1 || numChannels > FLAC__MAX_CHANNELS || bitsPerSample < 4 ||
            bitsPerSample > 32)
            return false;
        const auto bytes = input->getTotalLength() - origin;
        if (stated > std::uint64_t(FlacAudioFormat::mostFramesIn(bytes, int(numChannels)))) return false;
        FLAC__uint64 firstFrame = 0;
        if (!FLAC__stream_decoder_get_decode_position(decoder.get(), &firstFrame)) return false;
        index.push_back({juce::int64(firstFrame), 0});
        channels.assign(numChannels, {});
        walking = true;
        FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
        walking = false;
        if (differs) return false;
        lengthInSamples = stated > 0 ? std::min(juce::int64(stated), chainEnd) : chainEnd;
        return true;
    }

    bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
    {
        clearSamplesBeyondAvailableLength(dest, numDest, offset, start, numSamples, lengthInSamples);
        while (numSamples > 0)
        {
            if (start >= blockStart && start < blockStart + blockLength)
            {
                const int from = int(start - blockStart), n = std::min(numSamples, blockLength - from);
                for (int c = 0; c < numDest; ++c)
                    if (dest[c] != nullptr)
                        std::copy_n(channels[size_t(std::min(c, int(numChannels) - 1))].data() + from, n,
                                    dest[c] + offset);
                start += n;
                offset += n;
                numSamples -= n;
            }
            else if (!decodeFrameAt(start))
            {
                for (int c = 0; c < numDest; ++c)
                    if (dest[c] != nullptr) std::fill_n(dest[c] + offset, numSamples, 0);
                break;
            }
        }
        return true;
    }

  private:
    // A frame's start and the byte a decoder finds it from.
    struct Entry
    {
        juce::int64 byte, sample;
    };

    // Decodes the frame holding `sample`: onwards from the last when nothing lies between, else from the
    // nearest place before it. False when no frame of the stream holds it.
    bool decodeFrameAt(juce::int64 sample)
    {
        if (sample < 0 || sample >= lengthInSamples) return false;
        const auto next = std::upper_bound(index.begin(), index.end(), sample,
                                           [](juce::int64 s, const Entry& e) { return s < e.sample; });
        if (next == index.begin()) return false;
        const auto& from = *(next - 1);
        const auto state = FLAC__stream_decoder_get_state(decoder.get());
        const bool onwards =
            (state == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC || state == FLAC__STREAM_DECODER_READ_FRAME) &&
            sample >= nextStart && from.sample <= nextStart;
        if (!onwards)
        {
            if (!FLAC__stream_decoder_flush(decoder.get()) || !input->setPosition(origin + from.byte)) return false;
            nextStart = from.sample;
            blockLength = 0;
        }
        while (!(sample >= blockStart && sample < blockStart + blockLength))
        {
            const auto before = decoded;
            if (!FLAC__stream_decoder_process_single(decoder.get()) || decoded == before) return false;
        }
        return true;
    }

    // One step of the walk. The frames follow each other while each starts where the one before it ended,
    // counted from where the first says it starts. libFLAC gives the number as that of the frame's first sample,
    // or, when the stream information gives more than one block size, a fixed-size frame's own number: the
    // count of frames before it. For a gap in the numbers libFLAC makes up silent frames, each ending where
    // the frame after the gap does: the stream ends where they begin.
    FLAC__StreamDecoderWriteStatus walk(const FLAC__FrameHeader& header, bool unlike)
    {
        const auto number = juce::int64(header.number.sample_number);
        FLAC__uint64 end = 0;
        if (!FLAC__stream_decoder_get_decode_position(decoder.get(), &end))
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (walkedFrames == 0)
        {
            differs = unlike;
            firstNumber = number;
        }
        else if (juce::int64(end) == lastEnd)
        {
            chainEnd = lastStart;
            while (index.back().sample > chainEnd)
                index.pop_back();
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        const auto at = number - firstNumber;
        if (differs || (at != chainEnd && !(numberedByFrames && at == walkedFrames)))
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        lastStart = chainEnd;
        lastEnd = juce::int64(end);
        chainEnd += header.blocksize;
        ++walkedFrames;
        if (chainEnd - index.back().sample >= kIndexStep) index.push_back({juce::int64(end), chainEnd});
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    FLAC__StreamDecoderWriteStatus take(const FLAC__Frame& frame, const FLAC__int32* const* buffer)
    {
        const auto& header = frame.header;
        const int frames = int(header.blocksize);
        // A frame unlike the stream information is silence; the decoder gave no channels beyond its own. It still
        // holds its place in the stream.
        const bool unlike = header.channels != numChannels || header.bits_per_sample != bitsPerSample;
        if (walking) return walk(header, unlike);
        // The walk found the frames in order: each follows the last.
        blockStart = nextStart;
        blockLength = frames;
        nextStart += frames;
        ++decoded;
        const int shift = 32 - int(bitsPerSample);
        for (unsigned c = 0; c < numChannels; ++c)
        {
            auto& out = channels[c];
            if (out.size() < size_t(frames)) out.resize(size_t(frames));
            for (int i = 0; i < frames; ++i)
                out[size_t(i)] = unlike ? 0 : int(std::uint32_t(buffer[c][i]) << shift);
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static FlacReader& of(void* client) { return *static_cast<FlacReader*>(client); }

    static FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                   void* client)
    {
        auto& r = of(client);
        const int n = *bytes == 0 ? 0 : r.input->read(buffer, int(std::min<size_t>(*bytes, size_t(1) << 30)));
        *bytes = size_t(std::max(0, n));
        if (n < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* client)
    {
        auto& r = of(client);
        *at = FLAC__uint64(std::max<juce::int64>(0, r.input->getPosition() - r.origin));
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__bool atEnd(const FLAC__StreamDecoder*, void* client) { return of(client).input->isExhausted(); }

    static FLAC__StreamDecoderWriteStatus writeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const buffer[], void* client)
    {
        return of(client).take(*frame, buffer);
    }

    static void takeInfo(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
    {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
        auto& r = of(client);
        const auto& info = metadata->data.stream_info;
        r.sampleRate = double(info.sample_rate);
        r.numChannels = info.channels;
        r.bitsPerSample = info.bits_per_sample;
        r.stated = info.total_samples;
        r.numberedByFrames = info.min_blocksize != info.max_blocksize;
        r.hasInfo = true;
    }

    static void ignoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    const juce::int64 origin;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder;
    bool hasInfo = false, numberedByFrames = false, walking = false, differs = false;
    std::uint64_t stated = 0;
    // The walk: the number the first frame gives, the frames that follow it, where they end (in samples), and
    // where the last of them started and ended (in bytes).
    juce::int64 firstNumber = 0, walkedFrames = 0, chainEnd = 0, lastStart = 0, lastEnd = -1;
    // Frame starts a read can decode from, in order, at least kIndexStep frames apart.
    std::vector<Entry> index;
    // The last decoded frame, each channel left-aligned in 32 bits, and where the next one starts.
    std::vector<std::vector<int>> channels;
    juce::int64 blockStart = 0, nextStart = 0;
    int blockLength = 0;
    juce::int64 decoded = 0;
};
} // namespace

juce::int64 FlacAudioFormat::mostFramesIn(juce::int64 bytes, int channels) noexcept
{
    const juce::int64 frameBytes = kSmallestFrameBytes + std::max(1, channels);
    return (std::max<juce::int64>(0, bytes) / frameBytes + 1) * kMostFramesPerFrame;
}

juce::AudioFormatReader* FlacAudioFormat::createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr) return nullptr;
    auto reader = std::make_unique<FlacReader>(stream);
    if (reader->open()) return reader.release();
    if (!deleteStreamIfOpeningFails) reader->input = nullptr;
    return nullptr;
}
} // namespace Tarq
