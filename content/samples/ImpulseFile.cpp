/*
 * Reads and writes one impulse as a masked header followed by one or two packed 16-bit channels.
 * Reading checks sizes, count, rate and length before it allocates, then decodes left and right in
 * file order through a shared position. A failure after that releases the output, so a caller gets
 * a complete impulse or none. Writing packs the channels first because the header holds their
 * sizes, and masks the header last.
 */
#include "content/samples/ImpulseFile.h"

#include "content/samples/OvsFormat.h"
#include "content/samples/OvsNameMask.h"
#include "dsp/generators/SampleZone.h"
#include "dsp/primitives/SampleDataCodec.h"
#include "foundation/Logging.h"

#include <cstring>
#include <vector>

namespace Tarq::ImpulseFile
{
namespace
{
constexpr std::size_t kHeaderWords = 7;
constexpr std::size_t kHeaderBytes = kHeaderWords * 4;

// Built byte by byte, so the data needs no alignment and reads the same on any host.
u32 readWord(const u8* p) noexcept
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void writeWord(juce::MemoryOutputStream& out, u32 v)
{
    out.writeInt(i32(v)); // little-endian
}

Status corrupt(const juce::String& name)
{
    Logging::logMessage("Corrupt: Can't load impulse \"" + name + "\"", LogLevel::error);
    return Status::corrupt;
}

bool readMagic(const u8* data, std::size_t size) noexcept
{
    return size >= OvsFormat::kMagicSize && std::memcmp(data, OvsFormat::kMagic25, OvsFormat::kMagicSize) == 0;
}

// One channel: exactly its packed size must remain (the last channel ends the file), 16-bit code only.
bool decodeChannel(i16* target, i32 frames, const u8* data, std::size_t size, std::size_t& pos, u32 packed) noexcept
{
    // Relies on pos never passing size, or the subtraction would wrap. Callers pass a packed size
    // above 0, so the byte tested next exists.
    if (packed > size - pos) return false;
    if ((data[pos] & 1) != 0) return false; // 24-bit code would write past 16-bit storage
    if (!decodeSampleData(target, std::size_t(frames), data + pos, packed)) return false;
    pos += packed;
    return true;
}
} // namespace

Status read(const void* raw, std::size_t size, const juce::String& name, ImpulseData& out,
            const std::function<bool()>& stopRequested)
{
    out.release();
    const auto* data = static_cast<const u8*>(raw);
    if (data == nullptr || size < kMinimumSize) return corrupt(name);
    std::size_t pos = 0;
    if (readMagic(data, size))
    {
        if (readWord(data + 16) > 1) return Status::unsupported;
        pos = 20;
    }
    // The mask depends on the name, so it must be the one the file was written with. Writing makes
    // the same mask calls as reading, so each must undo itself when applied twice.
    const OvsNameMask mask(name);
    if (size - pos < 4 + kHeaderBytes) return corrupt(name);
    const i32 count = i32(mask.maskCount(readWord(data + pos)));
    pos += 4;
    if (count >= 2) return Status::unsupported;

    u8 header[kHeaderBytes];
    std::memcpy(header, data + pos, kHeaderBytes);
    pos += kHeaderBytes;
    if (count == 1) mask.scramble(header, kHeaderBytes);
    const i32 rate = i32(readWord(header));
    const i32 frames = i32(readWord(header + 4));
    // The top byte of the fourth little-endian word, where write puts the stereo flag by shifting
    // it left by 24.
    const u8 flags = header[15];
    const u32 packedLeft = readWord(header + 16), packedRight = readWord(header + 20);
    // Comes before the range checks, so an impulse without sound is not logged as corrupt.
    if (packedLeft == 0) return Status::empty;
    const bool rateHeld = rate >= i32(SampleZone::kMinRate) && rate <= i32(SampleZone::kMaxRate);
    // The rate test has to come first: it bounds the product, which a forged rate could overflow.
    // At 48000 Hz up to 1440000 frames pass.
    if (!rateHeld || frames <= 0 || frames > rate * kMaxSeconds) return corrupt(name);

    // A stereo flag with an empty right channel loads as mono.
    const bool stereo = (flags & ImpulseData::kStereo) != 0 && packedRight != 0;
    if (!out.allocate(frames, stereo)) return Status::empty;
    if (!decodeChannel(out.left, frames, data, size, pos, packedLeft))
    {
        out.release();
        return corrupt(name);
    }
    // Asked once, between the channels; the left one is already decoded, so it is released rather
    // than left half loaded.
    if (stopRequested && stopRequested())
    {
        out.release();
        Logging::logMessage("Loading stopped: \"" + name + "\"", LogLevel::error);
        return Status::stopped;
    }
    if (stereo && !decodeChannel(out.right, frames, data, size, pos, packedRight))
    {
        out.release();
        return corrupt(name);
    }
    out.rate = rate;
    return Status::loaded;
}

juce::MemoryBlock write(const juce::String& name, i32 rate, const i16* left, const i16* right, i32 frames)
{
    const std::size_t n = frames > 0 ? std::size_t(frames) : 0;
    auto encode = [n](const i16* samples) {
        std::vector<u8> bytes;
        if (samples == nullptr || n == 0) return bytes;
        // Sized for the worst case, then shrunk to the bytes the encoder used. A null channel
        // stays empty and is stored with size 0, which read reports as empty when it is the left
        // one.
        bytes.resize(encodedSizeBound(n, 0));
        bytes.resize(encodeSampleData(bytes.data(), samples, n, 0));
        return bytes;
    };
    const auto l = encode(left), r = encode(right);
    const OvsNameMask mask(name);

    u8 header[kHeaderBytes] = {};
    auto put = [&header](std::size_t word, u32 v) {
        for (int b = 0; b < 4; ++b)
            header[word * 4 + std::size_t(b)] = u8(v >> (8 * b));
    };
    put(0, u32(rate));
    put(1, u32(frames));
    put(3, u32(right != nullptr ? ImpulseData::kStereo : 0) << 24);
    put(4, u32(l.size()));
    put(5, u32(r.size()));
    // Must follow the last put, as the fields are masked together.
    mask.scramble(header, kHeaderBytes);

    juce::MemoryOutputStream out;
    out.write(OvsFormat::kMagic25, OvsFormat::kMagicSize);
    writeWord(out, 1);
    writeWord(out, mask.maskCount(1));
    out.write(header, kHeaderBytes);
    out.write(l.data(), l.size());
    out.write(r.data(), r.size());
    return out.getMemoryBlock();
}
} // namespace Tarq::ImpulseFile
