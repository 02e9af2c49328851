#include "foundation/platform/FlacAudioFormat.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tarq
{
namespace
{
constexpr juce::int64 kMostFramesPerFrame = 65536;
// Frame header (sync, block size, rate, channels, sample size, a one-byte number and its checksum) and the
// closing checksum: 8 bytes, then a byte per channel at least.
constexpr juce::int64 kSmallestFrameBytes = 8;
// Places that look like a frame's start tried from the end of the stream before its frames are counted from the
// start instead: far more than a last frame's bytes hold by chance.
constexpr int kMostLastFrameTries = 32;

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
    // than the bytes can hold. A stated length is held to where the stream's last frame ends.
    bool open()
    {
        if (decoder == nullptr ||
            FLAC__stream_decoder_init_stream(decoder.get(), readBytes, seekTo, tell, length, atEnd, writeFrame,
                                             takeInfo, ignoreError, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder.get()) || !hasInfo) return false;
        if (sampleRate <= 0.0 || numChannels < 1 || numChannels > FLAC__MAX_CHANNELS || bitsPerSample < 4 ||
            bitsPerSample > 32)
            return false;
        const auto bytes = input->getTotalLength() - origin;
        if (stated > std::uint64_t(FlacAudioFormat::mostFramesIn(bytes, int(numChannels)))) return false;
        channels.assign(numChannels, {});
        if (!FLAC__stream_decoder_process_single(decoder.get()) || differs) return false;
        FLAC__uint64 firstFrameEnd = 0;
        FLAC__stream_decoder_get_decode_position(decoder.get(), &firstFrameEnd);
        const juce::int64 firstEnd = blockStart + blockLength;
        counted = firstEnd;
        std::optional<juce::int64> last;
        if (stated > 0)
        {
            last = findEndOfLastFrame(juce::int64(firstFrameEnd), bytes);
            // The search moved the decoder: a count starts again at the first frame.
            counted = 0;
            if (!last && !(FLAC__stream_decoder_reset(decoder.get()) &&
                           FLAC__stream_decoder_process_until_end_of_metadata(decoder.get())))
                return false;
        }
        if (last)
        {
            lengthInSamples = std::min(juce::int64(stated), std::max(firstEnd, *last));
        }
        else
        {
            // No length stated, or no last frame found: the frames are counted, as far as they carry what the
            // stream information says.
            counting = true;
            FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
            counting = false;
            lengthInSamples = stated > 0 ? std::min(juce::int64(stated), counted) : counted;
        }
        blockLength = 0;
        differs = false;
        return FLAC__stream_decoder_reset(decoder.get()) &&
               FLAC__stream_decoder_process_until_end_of_metadata(decoder.get());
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
    // Where the frames end, in samples: the end of the last frame the decoder reads whole, looked for backwards
    // from the end of the stream down to the first frame's end (`from`, in bytes). A stated length is no more
    // than a claim, and the frames after the first may be missing or zeros. Empty when too many places that
    // look like a frame's start are not one.
    std::optional<juce::int64> findEndOfLastFrame(juce::int64 from, juce::int64 bytes)
    {
        // A frame is no longer than its samples stored whole, a header and a checksum.
        const juce::int64 longest = 64 + kMostFramesPerFrame * juce::int64(numChannels) * 5;
        constexpr int kPiece = 1 << 16;
        std::vector<std::uint8_t> piece(kPiece + 1);
        int tries = 0;
        for (juce::int64 to = bytes; to > from;)
        {
            const juce::int64 start = std::max(from, to - kPiece);
            const int n = int(std::min<juce::int64>(bytes - start, kPiece + 1));
            if (!input->setPosition(origin + start) || input->read(piece.data(), n) != n) return {};
            for (juce::int64 at = to - 1; at >= start; --at)
            {
                const auto* b = piece.data() + (at - start);
                if (at + 1 >= bytes || b[0] != 0xff || (b[1] & 0xfe) != 0xf8) continue;
                if (++tries > kMostLastFrameTries) return {};
                if (const auto end = decodeFrameFrom(at, std::min(bytes, at + longest))) return end;
            }
            to = start;
        }
        return {};
    }

    // The end, in samples, of the first frame at `at` or after it that the decoder reads whole before `limit`.
    std::optional<juce::int64> decodeFrameFrom(juce::int64 at, juce::int64 limit)
    {
        FLAC__stream_decoder_flush(decoder.get());
        if (!input->setPosition(origin + at)) return {};
        readLimit = limit;
        probedEnd = -1;
        probing = true;
        FLAC__stream_decoder_process_single(decoder.get());
        probing = false;
        readLimit = -1;
        if (probedEnd < 0) return {};
        return probedEnd;
    }

    // Decodes the frame holding `sample`: the next one when it follows the last, else by a seek. False when
    // no frame holds it.
    bool decodeFrameAt(juce::int64 sample)
    {
        const auto state = FLAC__stream_decoder_get_state(decoder.get());
        // A refused frame aborts the decoder and a failed seek stops it: both go on after a flush.
        if (state == FLAC__STREAM_DECODER_ABORTED || state == FLAC__STREAM_DECODER_SEEK_ERROR)
            FLAC__stream_decoder_flush(decoder.get());
        const auto holds = [this, sample] { return sample >= blockStart && sample < blockStart + blockLength; };
        if (sample == blockStart + blockLength && FLAC__stream_decoder_get_state(decoder.get()) !=
                                                      FLAC__STREAM_DECODER_END_OF_STREAM)
        {
            FLAC__stream_decoder_process_single(decoder.get());
            if (holds()) return true;
        }
        return sample < lengthInSamples && FLAC__stream_decoder_seek_absolute(decoder.get(), FLAC__uint64(sample)) &&
               holds();
    }

    FLAC__StreamDecoderWriteStatus take(const FLAC__Frame& frame, const FLAC__int32* const* buffer)
    {
        const auto& header = frame.header;
        const int frames = int(header.blocksize);
        // A frame unlike the stream information is silence; the decoder gave no channels beyond its own. It still
        // holds its place in the stream.
        const bool unlike = header.channels != numChannels || header.bits_per_sample != bitsPerSample;
        if (probing)
        {
            probedEnd = juce::int64(header.number.sample_number) + frames;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        if (counting)
        {
            if (unlike) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
            counted += frames;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        blockStart = juce::int64(header.number.sample_number);
        blockLength = frames;
        const int shift = 32 - int(bitsPerSample);
        for (unsigned c = 0; c < numChannels; ++c)
        {
            auto& out = channels[c];
            if (out.size() < size_t(frames)) out.resize(size_t(frames));
            for (int i = 0; i < frames; ++i)
                out[size_t(i)] = unlike ? 0 : int(std::uint32_t(buffer[c][i]) << shift);
        }
        if (!unlike) return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        differs = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    static FlacReader& of(void* client) { return *static_cast<FlacReader*>(client); }

    static FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                   void* client)
    {
        auto& r = of(client);
        size_t wanted = std::min<size_t>(*bytes, size_t(1) << 30);
        if (r.readLimit >= 0)
            wanted =
                std::min(wanted, size_t(std::max<juce::int64>(0, r.readLimit - (r.input->getPosition() - r.origin))));
        const int n = wanted == 0 ? 0 : r.input->read(buffer, int(wanted));
        *bytes = size_t(std::max(0, n));
        if (n < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderSeekStatus seekTo(const FLAC__StreamDecoder*, FLAC__uint64 at, void* client)
    {
        auto& r = of(client);
        return r.input->setPosition(r.origin + juce::int64(at)) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                 : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* client)
    {
        auto& r = of(client);
        *at = FLAC__uint64(std::max<juce::int64>(0, r.input->getPosition() - r.origin));
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* bytes, void* client)
    {
        auto& r = of(client);
        *bytes = FLAC__uint64(std::max<juce::int64>(0, r.input->getTotalLength() - r.origin));
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool atEnd(const FLAC__StreamDecoder*, void* client)
    {
        auto& r = of(client);
        return r.input->isExhausted() || (r.readLimit >= 0 && r.input->getPosition() - r.origin >= r.readLimit);
    }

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
        r.hasInfo = true;
    }

    static void ignoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    const juce::int64 origin;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder;
    bool hasInfo = false, counting = false, differs = false, probing = false;
    std::uint64_t stated = 0;
    juce::int64 counted = 0, probedEnd = -1;
    // While a frame is looked for: the stream's bytes end here for the decoder.
    juce::int64 readLimit = -1;
    // The last decoded frame, each channel left-aligned in 32 bits.
    std::vector<std::vector<int>> channels;
    juce::int64 blockStart = 0;
    int blockLength = 0;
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
