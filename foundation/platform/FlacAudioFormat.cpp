#include "foundation/platform/FlacAudioFormat.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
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
// The longest frame header: sync and codes (4), a 7-byte number, 16-bit block size and rate, its checksum.
constexpr std::size_t kLongestHeader = 16;
// What the walk reads at a time, and what libFLAC is given per read while it decodes one frame: each frame is
// decoded from its own first byte, so what it read past the frame is read again.
constexpr std::size_t kWalkPiece = std::size_t(1) << 18;
constexpr std::size_t kDecodePiece = std::size_t(1) << 14;

std::uint8_t crc8(const std::uint8_t* p, std::size_t n) noexcept
{
    unsigned c = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 0x80) != 0 ? ((c << 1) ^ 0x07) & 0xff : (c << 1) & 0xff;
    }
    return std::uint8_t(c);
}

// The frames' closing checksum (CRC-16, polynomial 0x8005, unreflected, from 0), eight bytes a step: the walk
// runs it over every byte of the stream. Over a whole frame, its checksum included, it gives 0.
class Crc16
{
  public:
    static std::uint16_t update(std::uint16_t crc, const std::uint8_t* p, std::size_t n) noexcept
    {
        static const Tables tables;
        const auto& t = tables.t;
        for (; n >= 8; n -= 8, p += 8)
        {
            const unsigned c = crc ^ (unsigned(p[0]) << 8 | p[1]);
            crc = std::uint16_t(t[7][c >> 8] ^ t[6][c & 0xff] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                                t[1][p[6]] ^ t[0][p[7]]);
        }
        for (; n > 0; --n, ++p)
            crc = std::uint16_t((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xff]);
        return crc;
    }

  private:
    struct Tables
    {
        std::array<std::array<std::uint16_t, 256>, 8> t{};
        Tables()
        {
            for (unsigned i = 0; i < 256; ++i)
            {
                unsigned c = i << 8;
                for (int k = 0; k < 8; ++k)
                    c = (c & 0x8000) != 0 ? ((c << 1) ^ 0x8005) & 0xffff : (c << 1) & 0xffff;
                t[0][i] = std::uint16_t(c);
            }
            // t[k][i]: byte i followed by k zero bytes.
            for (std::size_t k = 1; k < 8; ++k)
                for (unsigned i = 0; i < 256; ++i)
                    t[k][i] = std::uint16_t((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
        }
    };
};

// A frame header as the format lays it out: sync (14 bits, then a reserved 0 and the blocking strategy),
// block-size and rate codes, channel assignment, sample-size code and a reserved 0, the coded number (of the
// frame for fixed blocks, of its first sample for variable ones), block size and rate where their codes say, and
// a checksum of all before it. Codes the format reserves are no header.
struct FrameHeader
{
    bool variable = false;
    std::uint64_t number = 0;
    std::uint32_t blocksize = 0, channels = 0, bits = 0; // bits 0: the stream's
};

bool parseHeader(const std::uint8_t* p, std::size_t available, FrameHeader& h) noexcept
{
    if (available < 6 || p[0] != 0xff || (p[1] & 0xfe) != 0xf8) return false;
    const unsigned sizeCode = p[2] >> 4, rateCode = p[2] & 15, layout = p[3] >> 4, bitsCode = (p[3] >> 1) & 7;
    if (sizeCode == 0 || rateCode == 15 || layout > 10 || bitsCode == 3 || (p[3] & 1) != 0) return false;
    h.variable = (p[1] & 1) != 0;
    std::size_t at = 4;
    const unsigned lead = p[at++];
    int more = 0;
    std::uint64_t number = 0;
    if (lead < 0x80)
        number = lead;
    else if ((lead & 0xe0) == 0xc0)
        number = lead & 0x1f, more = 1;
    else if ((lead & 0xf0) == 0xe0)
        number = lead & 0x0f, more = 2;
    else if ((lead & 0xf8) == 0xf0)
        number = lead & 0x07, more = 3;
    else if ((lead & 0xfc) == 0xf8)
        number = lead & 0x03, more = 4;
    else if ((lead & 0xfe) == 0xfc)
        number = lead & 0x01, more = 5;
    else if (lead == 0xfe && h.variable)
        number = 0, more = 6;
    else
        return false;
    if (at + std::size_t(more) + 5 > available) return false;
    for (int k = 0; k < more; ++k)
    {
        const unsigned b = p[at++];
        if ((b & 0xc0) != 0x80) return false;
        number = number << 6 | (b & 0x3f);
    }
    h.number = number;
    if (sizeCode == 6)
        h.blocksize = std::uint32_t(p[at++]) + 1;
    else if (sizeCode == 7)
        h.blocksize = (std::uint32_t(p[at]) << 8 | p[at + 1]) + 1, at += 2;
    else if (sizeCode == 1)
        h.blocksize = 192;
    else if (sizeCode <= 5)
        h.blocksize = 576u << (sizeCode - 2);
    else
        h.blocksize = 256u << (sizeCode - 8);
    if (rateCode == 12)
        at += 1;
    else if (rateCode == 13 || rateCode == 14)
        at += 2;
    if (at >= available || crc8(p, at) != p[at]) return false;
    h.channels = layout < 8 ? layout + 1 : 2;
    static constexpr std::uint32_t kBits[8] = {0, 8, 12, 0, 16, 20, 24, 32};
    h.bits = kBits[bitsCode];
    return true;
}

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
    // than the bytes can hold. A stated length is held to where the frames end.
    bool open()
    {
        if (decoder == nullptr ||
            FLAC__stream_decoder_init_stream(decoder.get(), readBytes, nullptr, tell, nullptr, atEnd, writeFrame,
                                             takeInfo, noteError, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder.get()) || !hasInfo) return false;
        if (sampleRate <= 0.0 || numChannels < 1 || numChannels > FLAC__MAX_CHANNELS || bitsPerSample < 4 ||
            bitsPerSample > 32)
            return false;
        const auto bytes = input->getTotalLength() - origin;
        if (stated > std::uint64_t(FlacAudioFormat::mostFramesIn(bytes, int(numChannels)))) return false;
        FLAC__uint64 firstFrame = 0;
        if (!FLAC__stream_decoder_get_decode_position(decoder.get(), &firstFrame)) return false;
        channels.assign(numChannels, {});
        if (!walk(juce::int64(firstFrame))) return false;
        lengthInSamples = stated > 0 ? std::min(juce::int64(stated), end()) : end();
        return true;
    }

    bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
    {
        clearSamplesBeyondAvailableLength(dest, numDest, offset, start, numSamples, lengthInSamples);
        if (start < 0)
        {
            const int before = int(std::min<juce::int64>(numSamples, -start));
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr) std::fill_n(dest[c] + offset, before, 0);
            start += before;
            offset += before;
            numSamples -= before;
        }
        while (numSamples > 0 && start < end())
        {
            const auto i = entryAt(start);
            const auto from = entries[i].sample, length = entries[i + 1].sample - from;
            const int n = int(std::min<juce::int64>(numSamples, from + length - start));
            const bool sounds = entries[i].byte >= 0 && (decodedEntry == i || decode(i) == Decoded::whole);
            for (int c = 0; c < numDest; ++c)
            {
                if (dest[c] == nullptr) continue;
                if (sounds)
                    std::copy_n(channels[size_t(std::min(c, int(numChannels) - 1))].data() + (start - from), n,
                                dest[c] + offset);
                else
                    std::fill_n(dest[c] + offset, n, 0);
            }
            start += n;
            offset += n;
            numSamples -= n;
        }
        for (int c = 0; c < numDest && numSamples > 0; ++c)
            if (dest[c] != nullptr) std::fill_n(dest[c] + offset, numSamples, 0);
        return true;
    }

    std::vector<FlacAudioFormat::Span> silenced() const
    {
        std::vector<FlacAudioFormat::Span> spans;
        for (std::size_t i = 0; i + 1 < entries.size() && entries[i].sample < lengthInSamples; ++i)
        {
            if (entries[i].byte >= 0) continue;
            const auto start = entries[i].sample;
            const auto length = std::min(entries[i + 1].sample, lengthInSamples) - start;
            if (!spans.empty() && spans.back().start + spans.back().length == start)
                spans.back().length += length;
            else
                spans.push_back({start, length});
        }
        return spans;
    }

  private:
    // Where each stretch of the stream starts (in frames) and the byte its frame starts at; silence (lost, damaged
    // or unlike frames) has no byte. Each lasts until the next; the last entry only marks the end.
    struct Entry
    {
        juce::int64 byte, sample;
    };
    static constexpr juce::int64 kSilence = -1;

    // A header found on the walk, at `at` bytes from the stream's start.
    struct Found
    {
        juce::int64 at = 0;
        FrameHeader header;
    };

    enum class Decoded
    {
        whole,
        damaged,
        cut // the stream ended inside the frame
    };

    juce::int64 end() const noexcept { return entries.empty() ? 0 : entries.back().sample; }

    std::size_t entryAt(juce::int64 sample) const
    {
        const auto next = std::upper_bound(entries.begin(), entries.end(), sample,
                                           [](juce::int64 s, const Entry& e) { return s < e.sample; });
        return std::size_t(next - entries.begin()) - 1;
    }

    // The number the frame after x carries, and how many frames (and samples) are missing between x and y.
    static std::uint64_t following(const FrameHeader& x) noexcept
    {
        return x.number + (x.variable ? x.blocksize : 1);
    }
    struct Gap
    {
        juce::int64 frames = 0, samples = 0;
    };
    std::optional<Gap> gapBetween(const Found& x, const Found& y) const noexcept
    {
        if (y.header.variable != x.header.variable || y.header.number < following(x.header)) return std::nullopt;
        const auto missing = y.header.number - following(x.header);
        if (missing > (std::uint64_t(1) << 40)) return std::nullopt;
        Gap gap;
        gap.frames = x.header.variable ? (juce::int64(missing) + kMostFramesPerFrame - 1) / kMostFramesPerFrame
                                       : juce::int64(missing);
        gap.samples = x.header.variable ? juce::int64(missing) : juce::int64(missing) * nominalBlock;
        // The bytes from x to y hold x and every frame missing after it.
        const auto room = (y.at - x.at) / (kSmallestFrameBytes + juce::int64(numChannels));
        if (gap.frames + 1 > room) return std::nullopt;
        return gap;
    }

    bool unlike(const FrameHeader& h) const noexcept
    {
        return h.channels != numChannels || (h.bits != 0 && h.bits != bitsPerSample);
    }

    // Appends frame y after the last one, with silence for the frames missing before it. When the last frame's
    // checksum did not hold where y begins it is silence, unless frames are missing between them: then it may be
    // whole and the frames after it lost their headers, which the decoder says.
    void take(const Found& y, juce::int64 gapSamples, bool lastWhole)
    {
        if (const auto i = entries.size() - 2; !lastWhole && entries[i].byte >= 0)
        {
            if (gapSamples > 0)
            {
                const auto resume = input->getPosition();
                decode(i, y.at - entries[i].byte);
                input->setPosition(resume);
            }
            else
            {
                entries[i].byte = kSilence;
            }
        }
        // The end mark becomes the silence's entry.
        if (gapSamples > 0) entries.push_back({kSilence, entries.back().sample + gapSamples});
        entries.back().byte = unlike(y.header) ? kSilence : y.at;
        entries.push_back({kSilence, entries.back().sample + y.header.blocksize});
        last = y;
    }

    // The first header found. Past the first frame's place it follows frames whose headers were lost, when the
    // bytes before it could hold them (a stream numbers its frames from 0); otherwise the stream starts with it.
    void start(const Found& y, juce::int64 firstFrame)
    {
        differs = unlike(y.header);
        nominalBlock = y.header.blocksize;
        entries.push_back({kSilence, 0});
        const auto lostFrames =
            y.header.variable ? (juce::int64(y.header.number) + kMostFramesPerFrame - 1) / kMostFramesPerFrame
                              : juce::int64(y.header.number);
        const auto room = (y.at - firstFrame) / (kSmallestFrameBytes + juce::int64(numChannels));
        const bool lost = y.at > firstFrame && y.header.number > 0 && y.header.number < (std::uint64_t(1) << 40) &&
                          lostFrames <= room;
        take(y, !lost ? 0 : y.header.variable ? juce::int64(y.header.number) : lostFrames * nominalBlock, true);
    }

    // One header met on the walk: taken when it follows the last frame, kept pending when it follows but the
    // last frame's checksum fails, or passed over.
    void meet(const Found& y, std::optional<Found>& pending, std::uint16_t& crcLast, std::uint16_t crcPending)
    {
        if (pending)
        {
            if (const auto gap = crcLast == 0 ? gapBetween(last, y) : std::nullopt)
            {
                // The last frame ends where y begins: the pending header was a chance pattern inside it.
                pending.reset();
                take(y, gap->samples, true);
                crcLast = 0;
                return;
            }
            if (!gapBetween(*pending, y))
            {
                // Of two headers that may follow the last frame, the nearer number is the likelier.
                if (y.header.number < pending->header.number && gapBetween(last, y)) pending = y;
                return;
            }
            // y follows the pending header: that was a frame, and the last one was damaged.
            take(*pending, gapBetween(last, *pending)->samples, false);
            pending.reset();
            crcLast = crcPending;
        }
        const auto gap = gapBetween(last, y);
        if (!gap) return;
        if (crcLast != 0)
        {
            pending = y;
            return;
        }
        take(y, gap->samples, true);
        crcLast = 0;
    }

    // Walks the frames from the first, by their headers: a frame follows the last when it carries the number
    // after it (or a later one, the bytes between allowing) and the last one's checksum holds up to it. When the
    // checksum fails, the header is kept pending until the next one says which was right: it follows the pending
    // one (the last frame was damaged) or the last frame ends at it (the pending header was a chance pattern in
    // the audio). Every byte passes through the checksum; only candidate headers are parsed. False when the first
    // frame is unlike the stream information.
    bool walk(juce::int64 firstFrame)
    {
        std::vector<std::uint8_t> piece(kWalkPiece);
        std::optional<Found> pending;
        std::uint16_t crcLast = 0, crcPending = 0;
        juce::int64 base = firstFrame; // the stream byte piece[0] is
        std::size_t filled = 0, at = 0;
        bool ended = false;
        if (!input->setPosition(origin + firstFrame)) return false;
        for (;;)
        {
            if (!ended && filled - at < kLongestHeader)
            {
                std::memmove(piece.data(), piece.data() + at, filled - at);
                base += juce::int64(at);
                filled -= at;
                at = 0;
                const int n = input->read(piece.data() + filled, int(piece.size() - filled));
                if (n <= 0)
                    ended = true;
                else
                    filled += std::size_t(n);
                continue;
            }
            if (at >= filled) break;
            // Headers are looked for where all their bytes are in the piece, or the stream ends.
            const std::size_t limit = ended ? filled : filled - kLongestHeader + 1;
            const auto* hit = static_cast<const std::uint8_t*>(std::memchr(piece.data() + at, 0xff, limit - at));
            const std::size_t next = hit != nullptr ? std::size_t(hit - piece.data()) : limit;
            crcLast = Crc16::update(crcLast, piece.data() + at, next - at);
            if (pending) crcPending = Crc16::update(crcPending, piece.data() + at, next - at);
            at = next;
            if (hit == nullptr) continue;
            FrameHeader header;
            if (parseHeader(piece.data() + at, filled - at, header))
            {
                const Found y{base + juce::int64(at), header};
                const bool wasPending = pending.has_value();
                if (entries.empty())
                {
                    start(y, firstFrame);
                    crcLast = 0;
                }
                else
                {
                    meet(y, pending, crcLast, crcPending);
                }
                if (pending && (!wasPending || pending->at == y.at)) crcPending = 0;
            }
            crcLast = Crc16::update(crcLast, piece.data() + at, 1);
            if (pending) crcPending = Crc16::update(crcPending, piece.data() + at, 1);
            ++at;
        }
        if (entries.empty())
        {
            entries.push_back({kSilence, 0});
            return true;
        }
        if (differs) return false;
        // A header pending at the end was a frame when the last one does not end with the stream.
        if (pending && crcLast != 0) take(*pending, gapBetween(last, *pending)->samples, false);
        // The last frame counts when it is whole: one cut by the end of the file, and the silence just before it,
        // do not.
        if (const auto i = entries.size() - 2; entries[i].byte >= 0 && decode(i) == Decoded::cut)
        {
            entries.pop_back();
            while (entries.size() >= 2 && entries[entries.size() - 2].byte < 0)
                entries.pop_back();
            entries.back().byte = kSilence;
        }
        return true;
    }

    // Decodes entry i's frame from its first byte into the channel buffers, reading no further than `span` bytes
    // (where the next frame begins, when that is known) and stopping at the first error: a damaged frame never
    // has the decoder search the rest of the stream. A frame the decoder cannot read, or that is not the frame
    // the walk found there, is silence from then on.
    Decoded decode(std::size_t i, juce::int64 span = -1)
    {
        decodedEntry = std::numeric_limits<std::size_t>::max();
        if (span < 0 && i + 2 < entries.size() && entries[i + 1].byte >= 0) span = entries[i + 1].byte - entries[i].byte;
        if (!FLAC__stream_decoder_flush(decoder.get()) || !input->setPosition(origin + entries[i].byte))
            return Decoded::damaged;
        expectedBlock = entries[i + 1].sample - entries[i].sample;
        budget = span >= 0 ? span : std::numeric_limits<juce::int64>::max();
        delivered = errorSeen = cutFirst = false;
        decoding = true;
        FLAC__stream_decoder_process_single(decoder.get());
        decoding = false;
        if (delivered && !errorSeen)
        {
            decodedEntry = i;
            return Decoded::whole;
        }
        entries[i].byte = kSilence;
        return cutFirst ? Decoded::cut : Decoded::damaged;
    }

    FLAC__StreamDecoderWriteStatus takeFrame(const FLAC__Frame& frame, const FLAC__int32* const* buffer)
    {
        if (!decoding || delivered || errorSeen) return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        const auto& header = frame.header;
        if (juce::int64(header.blocksize) != expectedBlock || header.channels != numChannels ||
            header.bits_per_sample != bitsPerSample)
        {
            errorSeen = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        const int frames = int(header.blocksize);
        const int shift = 32 - int(bitsPerSample);
        for (unsigned c = 0; c < numChannels; ++c)
        {
            auto& out = channels[c];
            if (out.size() < size_t(frames)) out.resize(size_t(frames));
            for (int k = 0; k < frames; ++k)
                out[size_t(k)] = int(std::uint32_t(buffer[c][k]) << shift);
        }
        delivered = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static FlacReader& of(void* client) { return *static_cast<FlacReader*>(client); }

    static FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                   void* client)
    {
        auto& r = of(client);
        auto piece = r.decoding ? kDecodePiece : kWalkPiece;
        if (r.decoding)
        {
            if (r.errorSeen || r.delivered) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
            piece = std::size_t(std::min<juce::int64>(juce::int64(piece), r.budget));
            if (piece == 0)
            {
                *bytes = 0;
                return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
            }
        }
        const int n = *bytes == 0 ? 0 : r.input->read(buffer, int(std::min(*bytes, piece)));
        *bytes = size_t(std::max(0, n));
        if (n < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        if (n == 0)
        {
            if (r.decoding && !r.errorSeen && !r.delivered) r.cutFirst = true;
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }
        if (r.decoding) r.budget -= n;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* client)
    {
        auto& r = of(client);
        *at = FLAC__uint64(std::max<juce::int64>(0, r.input->getPosition() - r.origin));
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__bool atEnd(const FLAC__StreamDecoder*, void* client)
    {
        auto& r = of(client);
        const bool exhausted = r.input->isExhausted();
        if (exhausted && r.decoding && !r.errorSeen && !r.delivered) r.cutFirst = true;
        return exhausted;
    }

    static FLAC__StreamDecoderWriteStatus writeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const buffer[], void* client)
    {
        return of(client).takeFrame(*frame, buffer);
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

    static void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client)
    {
        auto& r = of(client);
        if (r.decoding && !r.delivered && !r.cutFirst) r.errorSeen = true;
    }

    const juce::int64 origin;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder;
    bool hasInfo = false, differs = false;
    std::uint64_t stated = 0;
    // The walk: the first frame's block size (that of every fixed-size frame but the last) and the last frame
    // taken.
    juce::int64 nominalBlock = 0;
    Found last;
    std::vector<Entry> entries;
    // The frame being decoded: its block size, the bytes left to read of it and what the decoder said of it.
    juce::int64 expectedBlock = 0, budget = 0;
    bool decoding = false, delivered = false, errorSeen = false, cutFirst = false;
    // The last decoded frame, each channel left-aligned in 32 bits, and its entry.
    std::vector<std::vector<int>> channels;
    std::size_t decodedEntry = std::numeric_limits<std::size_t>::max();
};
} // namespace

juce::int64 FlacAudioFormat::mostFramesIn(juce::int64 bytes, int channels) noexcept
{
    const juce::int64 frameBytes = kSmallestFrameBytes + std::max(1, channels);
    return (std::max<juce::int64>(0, bytes) / frameBytes + 1) * kMostFramesPerFrame;
}

std::vector<FlacAudioFormat::Span> FlacAudioFormat::silencedSpans(const juce::AudioFormatReader& reader)
{
    if (const auto* flac = dynamic_cast<const FlacReader*>(&reader)) return flac->silenced();
    return {};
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
