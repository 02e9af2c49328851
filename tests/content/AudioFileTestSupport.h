#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarq::test
{
// Writes a 16-bit WAV or AIFF file with the given metadata; fill gives each sample (channel, frame).
inline bool writeAudioFile(
    const juce::File& file, juce::AudioFormat& format, int channels, int frames, double rate,
    const juce::StringPairArray& metadata,
    const std::function<float(int, int)>& fill = [](int, int i) { return 0.5f * float(std::sin(i * 0.05)); })
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, unsigned(channels), 16, metadata, 0));
    if (writer == nullptr) return false;
    stream.release();
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, fill(c, i));
    return writer->writeFromAudioSampleBuffer(buffer, 0, frames);
}

// Appends a RIFF chunk to a finished WAV file and corrects the RIFF size.
inline void appendRiffChunk(const juce::File& file, const char* id, const juce::MemoryBlock& data)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    juce::MemoryOutputStream out(bytes, true);
    out.write(id, 4);
    out.writeInt(int(data.getSize()));
    out.write(data.getData(), data.getSize());
    if (data.getSize() & 1) out.writeByte(0);
    out.flush();
    const auto riffSize = juce::uint32(bytes.getSize() - 8);
    std::memcpy(static_cast<char*>(bytes.getData()) + 4, &riffSize, 4);
    file.replaceWithData(bytes.getData(), bytes.getSize());
}

// Bytes written by hand, in either byte order.
struct Bytes
{
    std::vector<std::uint8_t> data;

    Bytes& id(const char* four)
    {
        for (int i = 0; i < 4; ++i) data.push_back(std::uint8_t(four[i]));
        return *this;
    }
    Bytes& raw(std::initializer_list<int> bytes)
    {
        for (const int b : bytes) data.push_back(std::uint8_t(b));
        return *this;
    }
    Bytes& zeros(std::size_t n)
    {
        data.resize(data.size() + n, 0);
        return *this;
    }
    Bytes& le(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) data.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& be(std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) data.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& le64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) data.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& text(const std::string& t)
    {
        data.insert(data.end(), t.begin(), t.end());
        return *this;
    }
    Bytes& append(const Bytes& other)
    {
        for (const auto b : other.data) data.push_back(b);
        return *this;
    }
    // 44,100 Hz as the 80-bit float of an AIFF header.
    Bytes& rate44100() { return raw({0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0}); }
};

inline Bytes riff(const Bytes& chunks)
{
    Bytes out;
    out.id("RIFF").le(std::uint32_t(4 + chunks.data.size()), 4).id("WAVE").append(chunks);
    return out;
}

inline Bytes form(const Bytes& chunks, const char* kind = "AIFF")
{
    Bytes out;
    out.id("FORM").be(std::uint32_t(4 + chunks.data.size()), 4).id(kind).append(chunks);
    return out;
}

// A "fmt " chunk of the given sample format (1 integers, 3 floats).
inline Bytes wavFmt(int channels, int bits, int format = 1, std::uint32_t rate = 44100)
{
    Bytes b;
    b.id("fmt ").le(16, 4).le(std::uint32_t(format), 2).le(std::uint32_t(channels), 2).le(rate, 4).le(0, 4).le(0, 2);
    return b.le(std::uint32_t(bits), 2);
}

inline Bytes wavData(std::size_t bytes)
{
    Bytes b;
    b.id("data").le(std::uint32_t(bytes), 4).zeros(bytes + (bytes & 1));
    return b;
}

// A whole mono WAV file of 64-bit floats at 44.1 kHz, a kind the readers do not decode; fill gives each sample.
inline bool writeWavOfDoubles(const juce::File& file, int frames, const std::function<double(int)>& fill)
{
    Bytes fmt, sound;
    fmt.id("fmt ").le(16, 4).le(3, 2).le(1, 2).le(44100, 4).le(44100 * 8, 4).le(8, 2).le(64, 2);
    sound.id("data").le(std::uint32_t(frames * 8), 4);
    for (int i = 0; i < frames; ++i)
    {
        const double v = fill(i);
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        sound.le(std::uint32_t(bits), 4).le(std::uint32_t(bits >> 32), 4);
    }
    const auto bytes = riff(fmt.append(sound)).data;
    return file.replaceWithData(bytes.data(), bytes.size());
}

// An AIFF-C file at 44.1 kHz whose samples are coded as `coding` says: "NONE" big-endian integers of `bits`,
// "fl32" 32-bit floats. Fill gives each sample (channel, frame), from -1 to 1.
inline Bytes aifc(const char* coding, int bits, int channels, int frames, const std::function<float(int, int)>& fill)
{
    const bool floats = std::strcmp(coding, "fl32") == 0;
    Bytes sound;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const float v = fill(c, i);
            std::uint32_t word = 0;
            if (floats)
                std::memcpy(&word, &v, 4);
            else
                word = std::uint32_t(std::int32_t(std::lround(double(v) * double((1 << (bits - 1)) - 1))));
            sound.be(word, floats ? 4 : bits / 8);
        }
    Bytes chunks;
    chunks.id("FVER").be(4, 4).be(0xa2805140u, 4);
    // The coding's name follows its id, as a Pascal string padded to an even length.
    chunks.id("COMM").be(18 + 4 + 16, 4).be(std::uint32_t(channels), 2).be(std::uint32_t(frames), 4);
    chunks.be(std::uint32_t(floats ? 32 : bits), 2).rate44100().id(coding).raw({14});
    chunks.text(floats ? "floating point" : "not compressed").zeros(1);
    chunks.id("SSND").be(std::uint32_t(8 + sound.data.size()), 4).be(0, 4).be(0, 4).append(sound);
    if ((sound.data.size() & 1) != 0) chunks.zeros(1);
    return form(chunks, "AIFC");
}

// A mono 16-bit AIFF of four frames, then the chunks given.
inline Bytes aiffWith(const std::function<void(Bytes&)>& more)
{
    Bytes chunks;
    chunks.id("COMM").be(18, 4).be(1, 2).be(4, 4).be(16, 2).rate44100();
    chunks.id("SSND").be(16, 4).be(0, 4).be(0, 4).zeros(8);
    more(chunks);
    return form(chunks);
}

// A FLAC stream written frame by frame, so that tests can state what its frames do not carry and write hours of
// silence in little time: blocks whose samples are all equal are constant frames of a few bytes, the others are
// stored verbatim. Samples are 16-bit; `stated` overrides what the stream information gives.
struct FlacSpec
{
    int rate = 44100, channels = 1, blockFrames = 4096;
    std::int64_t frames = 0;
    std::function<std::int16_t(int, std::int64_t)> sample; // (channel, frame); empty for silence
    int statedChannels = 0, frameChannels = 0; // 0: the channels
    std::int64_t frameChannelsFrom = 0;         // the first block that carries frameChannels
    std::int64_t statedFrames = -1;             // -1: the frames
    int statedSmallestBlock = 0;                // the smallest block the stream information gives; 0: blockFrames
    int statedLargestBlock = 0;                 // the largest; 0: blockFrames
    std::function<std::int64_t(std::int64_t)> number; // the number block k's frame carries; empty: k
    bool wrongChecksums = false;                      // every frame's closing checksum fails
};

// Hands the stream to `sink` (bytes, count) a megabyte or so at a time; false when the sink fails.
template <typename Sink> bool encodeFlac(const FlacSpec& spec, Sink&& sink)
{
    struct Out
    {
        std::vector<std::uint8_t> bytes;
        void put(std::uint64_t v, int n)
        {
            for (int i = n - 1; i >= 0; --i) bytes.push_back(std::uint8_t(v >> (8 * i)));
        }
    };
    const auto crc8 = [](const std::uint8_t* p, std::size_t n)
    {
        unsigned c = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) c = (c & 0x80) != 0 ? ((c << 1) ^ 0x07) & 0xff : (c << 1) & 0xff;
        }
        return std::uint8_t(c);
    };
    const auto crc16 = [](const std::uint8_t* p, std::size_t n)
    {
        unsigned c = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            c ^= unsigned(p[i]) << 8;
            for (int k = 0; k < 8; ++k) c = (c & 0x8000) != 0 ? ((c << 1) ^ 0x8005) & 0xffff : (c << 1) & 0xffff;
        }
        return c;
    };
    const int stated = spec.statedChannels > 0 ? spec.statedChannels : spec.channels;
    const auto total = std::uint64_t(spec.statedFrames >= 0 ? spec.statedFrames : spec.frames);
    Out out;
    out.bytes = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    out.put(std::uint64_t(spec.statedSmallestBlock > 0 ? spec.statedSmallestBlock : spec.blockFrames), 2);
    out.put(std::uint64_t(spec.statedLargestBlock > 0 ? spec.statedLargestBlock : spec.blockFrames), 2);
    out.put(0, 6);
    out.put(std::uint64_t(spec.rate) << 44 | std::uint64_t(stated - 1) << 41 | std::uint64_t(15) << 36 | total, 8);
    out.bytes.insert(out.bytes.end(), 16, 0); // no checksum of the audio
    std::vector<std::int16_t> block(std::size_t(spec.blockFrames));
    std::int64_t number = 0;
    for (std::int64_t at = 0; at < spec.frames; at += spec.blockFrames, ++number)
    {
        const int n = int(std::min<std::int64_t>(spec.blockFrames, spec.frames - at));
        const int carried = spec.frameChannels > 0 && number >= spec.frameChannelsFrom ? spec.frameChannels : spec.channels;
        const std::size_t frameStart = out.bytes.size();
        // Sync, a 16-bit block size at the header's end, the stream's rate, the channels and 16-bit samples.
        out.put(0xfff8, 2);
        out.put(0x70, 1);
        out.put(std::uint64_t((carried - 1) << 4 | 4 << 1), 1);
        const auto v = std::uint64_t(spec.number ? spec.number(number) : number);
        if (v < 0x80)
            out.put(v, 1);
        else if (v < 0x800)
            out.put(0xc080 | (v >> 6) << 8 | (v & 63), 2);
        else if (v < 0x10000)
            out.put(0xe08080 | (v >> 12) << 16 | ((v >> 6) & 63) << 8 | (v & 63), 3);
        else
            out.put(0xf0808080u | (v >> 18) << 24 | ((v >> 12) & 63) << 16 | ((v >> 6) & 63) << 8 | (v & 63), 4);
        out.put(std::uint64_t(n - 1), 2);
        out.bytes.push_back(crc8(out.bytes.data() + frameStart, out.bytes.size() - frameStart));
        for (int c = 0; c < carried; ++c)
        {
            bool constant = true;
            block[0] = 0;
            for (int i = 0; spec.sample && i < n; ++i)
            {
                block[std::size_t(i)] = spec.sample(std::min(c, spec.channels - 1), at + i);
                constant = constant && block[std::size_t(i)] == block[0];
            }
            out.put(constant ? 0 : 2, 1);
            for (int i = 0; i < (constant ? 1 : n); ++i) out.put(std::uint16_t(block[std::size_t(i)]), 2);
        }
        out.put(crc16(out.bytes.data() + frameStart, out.bytes.size() - frameStart) ^ (spec.wrongChecksums ? 1u : 0u), 2);
        if (out.bytes.size() >= (1 << 20))
        {
            if (!sink(out.bytes.data(), out.bytes.size())) return false;
            out.bytes.clear();
        }
    }
    return sink(out.bytes.data(), out.bytes.size());
}

inline bool writeFlac(const juce::File& file, const FlacSpec& spec)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() &&
           encodeFlac(spec, [&stream](const std::uint8_t* p, std::size_t n) { return stream.write(p, n); });
}
// The checksum of the Ogg page at `page` made good again.
inline void mendOggPage(std::vector<std::uint8_t>& bytes, std::size_t page)
{
    const std::size_t segments = bytes[page + 26];
    std::size_t length = 27 + segments;
    for (std::size_t k = 0; k < segments; ++k)
        length += bytes[page + 27 + k];
    std::memset(bytes.data() + page + 22, 0, 4);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < page + length && i < bytes.size(); ++i)
    {
        crc ^= std::uint32_t(bytes[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) bytes[page + 22 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
}

// A mono Ogg stream of two seconds of noise; `end`, when given, is the frame its last page says it ends at.
inline std::vector<std::uint8_t> oggEndingAt(std::uint64_t end = 0)
{
    juce::MemoryBlock block;
    {
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            ogg.createWriterFor(new juce::MemoryOutputStream(block, false), 44100, 1, 16, {}, 0));
        if (writer == nullptr) return {};
        // Noise, so that its audio takes pages enough: the reader counts the start from the first page with audio,
        // and that must not be the last.
        juce::AudioBuffer<float> noise(1, 88200);
        juce::Random random(1);
        for (int i = 0; i < noise.getNumSamples(); ++i) noise.setSample(0, i, random.nextFloat() - 0.5f);
        writer->writeFromAudioSampleBuffer(noise, 0, noise.getNumSamples());
    }
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(block.getData()),
                                    static_cast<const std::uint8_t*>(block.getData()) + block.getSize());
    if (end == 0) return bytes;
    std::size_t page = bytes.size() >= 27 ? bytes.size() - 27 : 0;
    while (page > 0 && std::memcmp(bytes.data() + page, "OggS", 4) != 0) --page;
    if (bytes.size() < page + 27) return {};
    for (int i = 0; i < 8; ++i) bytes[page + 6 + std::size_t(i)] = std::uint8_t(end >> (8 * i));
    mendOggPage(bytes, page);
    return bytes;
}

// The same stream with the rate its identification header (the first page's packet) states.
inline std::vector<std::uint8_t> oggAtRate(std::uint32_t rate)
{
    auto bytes = oggEndingAt();
    if (bytes.size() < 28 || bytes.size() < 28u + bytes[26] + 16) return {};
    // Packet type, "vorbis", the version, the channels, then the rate.
    const std::size_t packet = 27 + bytes[26];
    for (int i = 0; i < 4; ++i) bytes[packet + 12 + std::size_t(i)] = std::uint8_t(rate >> (8 * i));
    mendOggPage(bytes, 0);
    return bytes;
}

// A mono Ogg stream of the headers of oggEndingAt() and then `pages` pages of 255 audio packets of one byte each,
// the packets of a short block (mode 0), each page's position claiming half a long block for every packet.
inline std::vector<std::uint8_t> oggOfOneBytePackets(int pages)
{
    const auto genuine = oggEndingAt();
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0, ended = 0;
    std::uint32_t number = 0;
    // The pages that hold the three headers.
    while (ended < 3 && at + 27 <= genuine.size())
    {
        const std::size_t segments = genuine[at + 26];
        std::size_t length = 27 + segments;
        for (std::size_t k = 0; k < segments; ++k)
        {
            length += genuine[at + 27 + k];
            ended += genuine[at + 27 + k] < 255 ? 1u : 0u;
        }
        bytes.insert(bytes.end(), genuine.begin() + std::ptrdiff_t(at), genuine.begin() + std::ptrdiff_t(at + length));
        at += length;
        ++number;
    }
    if (ended < 3 || bytes.size() < 58) return {};
    const std::uint64_t half = (std::uint64_t(1) << (bytes[27 + bytes[26] + 28] >> 4)) / 2;
    for (int p = 0; p < pages; ++p, ++number)
    {
        const std::size_t page = bytes.size();
        const std::uint64_t granule = std::uint64_t(p + 1) * 255 * half;
        bytes.insert(bytes.end(), {'O', 'g', 'g', 'S', 0, std::uint8_t(p + 1 == pages ? 4 : 0)});
        for (int i = 0; i < 8; ++i) bytes.push_back(std::uint8_t(granule >> (8 * i)));
        for (int i = 0; i < 4; ++i) bytes.push_back(bytes[14 + std::size_t(i)]); // the stream's serial
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(number >> (8 * i)));
        bytes.insert(bytes.end(), 4, 0);
        bytes.push_back(255);
        bytes.insert(bytes.end(), 255, 1);
        bytes.insert(bytes.end(), 255, 0); // audio, mode 0
        mendOggPage(bytes, page);
    }
    return bytes;
}

// A file whose header claims what the readers cannot honour, or that is of a kind they do not read, and what
// opening it gives: refused (frames -1) with the refusal that follows the file's name (its kind and the start of its
// reason), or read with that many frames, whose first sample, when `first` is a number, is that.
struct HostileAudio
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* extension;
    std::int64_t frames;
    float first = NAN;
    const char* refusal = nullptr;
    std::int64_t importedFrames = -1; // the imported zone's, when not frames: a rate no container holds is resampled
};

inline std::vector<HostileAudio> audioTheReadersCannotTakeAtItsWord()
{
    // A mono AIFF or AIFC header of the given bits and compression, then a sound chunk of `bytes` bytes.
    const auto aiff = [](int bits, const char* compression, std::size_t bytes, std::uint32_t frames)
    {
        Bytes chunks;
        chunks.id("COMM").be(compression != nullptr ? 22 : 18, 4).be(1, 2).be(frames, 4).be(std::uint32_t(bits), 2);
        chunks.rate44100();
        if (compression != nullptr) chunks.id(compression);
        chunks.id("SSND").be(std::uint32_t(8 + bytes), 4).be(0, 4).be(0, 4);
        if (bytes >= 4) chunks.raw({0x3f, 0x00, 0x00, 0x00}).zeros(bytes - 4); // 0.5 as a big-endian float
        return form(chunks, compression != nullptr ? "AIFC" : "AIFF");
    };
    // An RF64 file whose 64-bit header gives the data size; 8 bytes of 16-bit mono frames follow.
    const auto rf64 = [](std::uint64_t dataSize)
    {
        Bytes b;
        b.id("RF64").le(0xffffffffu, 4).id("WAVE").id("ds64").le(28, 4).le64(80).le64(dataSize).le64(4).le(0, 4);
        return b.append(wavFmt(1, 16)).id("data").le(0xffffffffu, 4).zeros(8);
    };
    // XML nested `levels` deep in a chunk of the given id, after a four-frame mono WAV.
    const auto nested = [](const char* id, int levels)
    {
        std::string xml;
        for (int i = 0; i < levels; ++i) xml += "<a>";
        for (int i = 0; i < levels; ++i) xml += "</a>";
        Bytes chunk;
        chunk.text(xml);
        if ((xml.size() & 1) != 0) chunk.zeros(1);
        return riff(wavFmt(1, 16).append(wavData(8)).id(id).le(std::uint32_t(xml.size()), 4).append(chunk));
    };
    const auto flac = [](FlacSpec spec)
    {
        std::vector<std::uint8_t> bytes;
        encodeFlac(spec, [&bytes](const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); return true; });
        return bytes;
    };
    const auto tone = [](int, std::int64_t i) { return std::int16_t(8192.0 * std::cos(0.05 * double(i))); };
    FlacSpec fewFrames;
    fewFrames.frames = 4096;
    fewFrames.sample = tone;
    FlacSpec claimsMore = fewFrames;
    claimsMore.statedFrames = std::int64_t(1) << 28;
    FlacSpec fewerChannels = fewFrames;
    fewerChannels.frames = 4 * 4096;
    fewerChannels.channels = 2;
    fewerChannels.frameChannels = 1;
    FlacSpec laterFewer = fewerChannels;
    laterFewer.frameChannelsFrom = 2;
    // One frame of a tone and then zeros, as many as the 2^28 frames it states could need at the fewest bytes.
    const auto oneFrameThenZeros = [&](int channels)
    {
        auto spec = claimsMore;
        spec.channels = channels;
        auto bytes = flac(spec);
        bytes.resize(bytes.size() + std::size_t((std::int64_t(1) << 28) / 65536 * (8 + channels)), 0);
        return bytes;
    };
    // Four frames stating five, cut inside the last.
    FlacSpec fourFrames = fewFrames;
    fourFrames.frames = 4 * 4096;
    fourFrames.statedFrames = 5 * 4096;
    auto cutInLastFrame = flac(fourFrames);
    cutInLastFrame.resize(std::max<std::size_t>(cutInLastFrame.size(), 100) - 100);
    auto cutInFirstFrame = flac(fewFrames);
    cutInFirstFrame.resize(8 + 34 + 2);

    std::vector<HostileAudio> files;
    const auto read = [&files](const char* name, const std::vector<std::uint8_t>& b, const char* extension,
                               std::int64_t frames, float first = NAN)
    { files.push_back({name, b, extension, frames, first}); };
    const auto refused = [&files](const char* name, const std::vector<std::uint8_t>& b, const char* extension,
                                  const char* refusal) { files.push_back({name, b, extension, -1, NAN, refusal}); };
    // Healthy files of kinds the readers do not decode.
    refused("WAV 12 bits", riff(wavFmt(1, 12).append(wavData(12))).data, ".wav",
            "is of a kind this program does not read: its samples are 12-bit integers");
    refused("WAV 20 bits", riff(wavFmt(2, 20).append(wavData(24))).data, ".wav",
            "is of a kind this program does not read: its samples are 20-bit integers");
    refused("WAV 64-bit floats", riff(wavFmt(1, 64, 3).append(wavData(32))).data, ".wav",
            "is of a kind this program does not read: its samples are 64-bit floating point");
    refused("WAV 16-bit floats", riff(wavFmt(1, 16, 3).append(wavData(8))).data, ".wav",
            "is of a kind this program does not read: its samples are 16-bit floating point");
    refused("WAV mu-law", riff(wavFmt(1, 8, 7).append(wavData(8))).data, ".wav",
            "is of a kind this program does not read: its samples are coded as \xc2\xb5-law (format 0007)");
    refused("WAV A-law", riff(wavFmt(1, 8, 6).append(wavData(8))).data, ".wav",
            "is of a kind this program does not read: its samples are coded as A-law (format 0006)");
    refused("WAV IMA ADPCM", riff(wavFmt(1, 4, 0x11).append(wavData(8))).data, ".wav",
            "is of a kind this program does not read: its samples are coded as IMA ADPCM (format 0011)");
    refused("WAV Microsoft ADPCM", riff(wavFmt(2, 4, 2).append(wavData(8))).data, ".wav",
            "is of a kind this program does not read: its samples are coded as Microsoft ADPCM (format 0002)");
    refused("WAV 65 channels", riff(wavFmt(65, 16).append(wavData(130))).data, ".wav",
            "is of a kind this program does not read: it has 65 channels");
    // Rates no sample container holds are read; the import holds the source at half or a 2^15th of it.
    files.push_back({"WAV at 384 kHz", riff(wavFmt(1, 16, 1, 384000).append(wavData(8))).data, ".wav", 4, 0.0f,
                     nullptr, 2});
    for (const int bits : {12, 20, 40, 64})
        files.push_back({bits == 12 ? "AIFF 12 bits" : bits == 20 ? "AIFF 20 bits" : bits == 40 ? "AIFF 40 bits"
                                                                                                 : "AIFF 64 bits",
                         aiff(bits, nullptr, 64, 4).data, ".aif", -1, NAN,
                         bits == 12   ? "is of a kind this program does not read: its samples are 12-bit integers"
                         : bits == 20 ? "is of a kind this program does not read: its samples are 20-bit integers"
                         : bits == 40 ? "is of a kind this program does not read: its samples are 40-bit integers"
                                      : "is of a kind this program does not read: its samples are 64-bit integers"});
    refused("AIFC fl64", aiff(64, "fl64", 32, 4).data, ".aifc",
            "is of a kind this program does not read: its samples are 64-bit floating point");
    refused("AIFC ulaw", aiff(8, "ulaw", 4, 4).data, ".aifc",
            "is of a kind this program does not read: its samples are coded as \"ulaw\"");
    // Rates no recording has, named: the framework's readers would open them, and a sample would hold them
    // resampled by tens of octaves.
    const auto flacAt = [&](int rate)
    {
        FlacSpec spec;
        spec.rate = rate;
        spec.blockFrames = spec.frames = 32768;
        return flac(spec);
    };
    files.push_back({"FLAC at 1 Hz", flacAt(1), ".flac", -1, NAN, "is of a kind this program does not read: its sample rate is 1 Hz, and this program reads rates from 4000 Hz to 768000 Hz"});
    files.push_back({"FLAC at 2 Hz", flacAt(2), ".flac", -1, NAN, "is of a kind this program does not read: its sample rate is 2 Hz"});
    files.push_back({"FLAC at 1048575 Hz", flacAt(1048575), ".flac", -1, NAN, "is of a kind this program does not read: its sample rate is 1048575 Hz"});
    files.push_back({"WAV at 2^31 Hz", riff(wavFmt(1, 16, 1, 0x80000000u).append(wavData(8))).data, ".wav", -1, NAN,
                     "is of a kind this program does not read: its sample rate is 2147483648 Hz"});
    files.push_back({"Ogg at 4294967295 Hz", oggAtRate(0xffffffffu), ".ogg", -1, NAN,
                     "is of a kind this program does not read: its sample rate is 4294967295 Hz"});
    // Rates the framework's readers will not open a file with, named.
    refused("Ogg at 0 Hz", oggAtRate(0), ".ogg", "is damaged: its sample rate is 0 Hz");
    const auto aiffAt = [](std::initializer_list<int> rate)
    {
        return form(Bytes().id("COMM").be(18, 4).be(1, 2).be(4, 4).be(16, 2).raw(rate)
                        .id("SSND").be(16, 4).be(0, 4).be(0, 4).zeros(8)).data;
    };
    refused("AIFF at NaN Hz", aiffAt({0x7f, 0xff, 0xc0, 0, 0, 0, 0, 0, 0, 0}), ".aif",
            "is damaged: its sample rate is not a number");
    refused("AIFF at infinite Hz", aiffAt({0x7f, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 0}), ".aif",
            "is damaged: its sample rate is infinite");
    refused("AIFF at -44100 Hz", aiffAt({0xc0, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0}), ".aif",
            "is damaged: its sample rate is -44100 Hz");
    refused("AIFF at 0 Hz", aiffAt({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ".aif", "is damaged: its sample rate is 0 Hz");
    // AIFF-C by its own extension: integers and floats.
    read("AIFC 16 bits .aifc", aiff(16, "NONE", 8, 4).data, ".aifc", 4, float(0x3f00) / 32768.0f);
    read("AIFC 24 bits .aifc", aiff(24, "NONE", 12, 4).data, ".aifc", 4, float(0x3f00) / 32768.0f);
    read("AIFC 32-bit fl32 .aifc", aiff(32, "fl32", 16, 4).data, ".aifc", 4, 0.5f);
    read("AIFC 32-bit fl32", aiff(32, "fl32", 16, 4).data, ".aif", 4, 0.5f);

    // Files whose bytes contradict themselves.
    refused("WAV without data", riff(wavFmt(1, 16)).data, ".wav", "is damaged: it has no sound data");
    // An odd chunk without its pad byte puts the sound chunk's header one byte early.
    refused("WAV odd chunk without its pad",
            riff(wavFmt(1, 16).id("ID3 ").le(5, 4).text("TAG").zeros(2).append(wavData(8))).data, ".wav",
            "is damaged: its \"ID3\" chunk has an odd length and no pad byte after it");
    // Frames of four bits are frames of no bytes to the reader, which divides by their size; the sound chunk
    // first and a second header keep the header's frame count.
    refused("AIFF 4 bits",
            form(Bytes().id("SSND").be(8, 4).be(0, 4).be(0, 4)
                     .id("COMM").be(18, 4).be(1, 2).be(0x10000, 4).be(4, 2).rate44100()
                     .id("COMM").be(18, 4).be(1, 2).be(0x10000, 4).be(4, 2).rate44100()).data, ".aif",
            "is of a kind this program does not read: its samples are 4-bit integers");
    refused("AIFC 16-bit fl32", aiff(16, "fl32", 8, 4).data, ".aif",
            "is damaged: it states samples of 16 bits coded as 32-bit floating point");
    refused("AIFF without sound",
            form(Bytes().id("COMM").be(18, 4).be(1, 2).be(0x7fffffff, 4).be(16, 2).rate44100()).data, ".aif",
            "is damaged: it has no sound data");
    // 2^64 - 8 would bring the chunk walk back to the chunk it is at.
    refused("RF64 data size 2^64 - 8", rf64(~std::uint64_t(0) - 7).data, ".wav",
            "is damaged: its 64-bit sizes are larger than any file");
    read("RF64 data past the end", rf64(1000).data, ".wav", 4);
    read("iXML nested 100,000 deep", nested("iXML", 100000).data, ".wav", 4);
    read("axml nested 100,000 deep", nested("axml", 100000).data, ".wav", 4);
    read("WAV 24 bits", riff(wavFmt(2, 24).append(wavData(24))).data, ".wav", 4);
    read("FLAC honest", flac(fewFrames), ".flac", 4096, 0.25f);
    refused("FLAC states 2^28 frames", flac(claimsMore), ".flac",
            "is damaged: it states more frames than its bytes can hold");
    // Bytes enough for the length it states, but one frame in them: read as long as that frame.
    read("FLAC mono, one frame of 2^28", oneFrameThenZeros(1), ".flac", 4096, 0.25f);
    read("FLAC stereo, one frame of 2^28", oneFrameThenZeros(2), ".flac", 4096, 0.25f);
    read("FLAC 6 channels, one frame of 2^28", oneFrameThenZeros(6), ".flac", 4096, 0.25f);
    read("FLAC cut inside its last frame", cutInLastFrame, ".flac", 3 * 4096, 0.25f);
    refused("FLAC cut inside its first frame", cutInFirstFrame, ".flac",
            "is damaged: the file ends inside its first frame");
    refused("FLAC frames carry 1 of 2 channels", flac(fewerChannels), ".flac",
            "is damaged: its frames carry other channels or sample sizes than it states");
    // Read, with the frames that differ silent: the reader never takes channels the decoder did not give.
    read("FLAC later frames carry 1 of 2 channels", flac(laterFewer), ".flac", 4 * 4096, 0.25f);
    // Six frames of a tone stating 2^26 frames, whose numbers would have them reach it: the stream ends where a
    // frame does not start where the one before it ended.
    const auto numbered = [&](std::function<std::int64_t(std::int64_t)> number)
    {
        auto spec = fewFrames;
        spec.frames = 6 * 4096;
        spec.statedFrames = std::int64_t(1) << 26;
        spec.number = std::move(number);
        return flac(spec);
    };
    read("FLAC last frame numbered near 2^26", numbered([](std::int64_t k) { return k == 5 ? 16383 : k; }), ".flac",
         5 * 4096, 0.25f);
    read("FLAC first frame numbered near 2^26", numbered([](std::int64_t k) { return k == 0 ? 16383 : k; }), ".flac",
         4096, 0.25f);
    read("FLAC frame numbers jump in the middle", numbered([](std::int64_t k) { return k < 3 ? k : k + 16377; }),
         ".flac", 3 * 4096, 0.25f);
    // Blocks of one size numbered by frames, under stream information giving two sizes: read as libFLAC reads
    // the numbers.
    FlacSpec twoSizes = fewFrames;
    twoSizes.blockFrames = 1024;
    twoSizes.statedSmallestBlock = 256;
    twoSizes.frames = 8 * 1024;
    read("FLAC fixed blocks under two stated block sizes", flac(twoSizes), ".flac", 8 * 1024, 0.25f);
    // Blocks of one size under stream information giving one other size: each frame is where its number says.
    FlacSpec otherSize = fewFrames;
    otherSize.blockFrames = 1000;
    otherSize.statedSmallestBlock = otherSize.statedLargestBlock = 4096;
    otherSize.frames = 7695;
    read("FLAC fixed blocks of another size than stated", flac(otherSize), ".flac", 7695, 0.25f);
    // Every frame damaged: silence at the length the frames give, each frame decoded no further than its bytes.
    FlacSpec allDamaged = fewFrames;
    allDamaged.blockFrames = 16;
    allDamaged.frames = 16 << 16;
    allDamaged.wrongChecksums = true;
    read("FLAC of 65,536 frames whose checksums all fail", flac(allDamaged), ".flac", 16 << 16, 0.0f);
    refused("Ogg ends at frame 2^31", oggEndingAt(std::uint64_t(1) << 31), ".ogg",
            "is damaged: it states more frames than its bytes can hold");
    // Far beyond what its packets give, within the frames its bytes could give.
    refused("Ogg ends at 2,000 frames a byte", oggEndingAt(2000 * oggEndingAt().size()), ".ogg",
            "is damaged: it states more frames than its bytes can hold");
    // Packets of a byte each, of short blocks, whose positions claim long ones: each gives what its block codes.
    refused("Ogg of one-byte packets", oggOfOneBytePackets(100), ".ogg",
            "is damaged: it states more frames than its bytes can hold");
    return files;
}
} // namespace Tarq::test
