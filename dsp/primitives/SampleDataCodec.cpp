/*
 * Packs 16- or 24-bit samples losslessly into a bit stream behind one flags byte, and unpacks
 * them. Each sample is predicted by continuing the last slope, and the error is stored as a length
 * code followed by that many bits. The length is itself predicted from a running average that
 * encoder and decoder update identically, so any change to one side must be mirrored in the other.
 * Bits fill each byte from the lowest up.
 */
#include "dsp/primitives/SampleDataCodec.h"

#include <array>
#include <bit>
#include <cstring>

namespace Tarq
{
namespace
{
using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;

constexpr u32 lowMask(int bits) noexcept
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

int bitLength(u32 v) noexcept
{
    return v == 0 ? 0 : 32 - std::countl_zero(v);
}

// Ones in the length code of prediction error e.
int onesForError(int e) noexcept
{
    // Errors 1, -2, -3, 2, -4, -5 take 1 to 6 ones. Errors 0 and -1 have their own two-bit codes
    // and must not be passed here.
    if (e >= 1) return 3 * e - 2;
    const int m = -e;
    return (m % 2 == 0) ? 3 * (m / 2) - 1 : 3 * ((m - 1) / 2);
}

int errorForOnes(long k) noexcept
{
    switch (k % 3)
    {
    case 1:
        return int((k + 2) / 3);
    case 2:
        return int(-2 * (k + 1) / 3);
    default:
        return int(-(2 * k / 3 + 1));
    }
}

i32 nextLengthState(i32 a, int length) noexcept
{
    // A decaying average of length, scaled by 256. At a steady length of 10 it rises to 2544 and
    // stops, as (2544 + 16) >> 5 equals 8 * 10; 2544 >> 8 is 9, which gives error 0 and the short
    // code.
    return a - ((a + 16) >> 5) + 8 * length;
}

struct BitWriter
{
    u8* out;
    u64 acc = 0;
    int bits = 0;
    std::size_t bytes = 0;

    void put(u32 value, int count) noexcept
    {
        // Fewer than 8 bits are pending on entry, so even 32 new ones fit in acc.
        acc |= u64(value & lowMask(count)) << bits;
        bits += count;
        while (bits >= 8)
        {
            out[bytes++] = u8(acc);
            acc >>= 8;
            bits -= 8;
        }
    }

    void ones(int k) noexcept
    {
        for (; k >= 32; k -= 32)
            put(0xFFFFFFFFu, 32);
        put(lowMask(k), k);
    }

    void finish() noexcept
    {
        // The unused high bits of the last byte are filled with ones.
        if (bits > 0) out[bytes++] = u8(acc | (0xFFu << bits));
        bits = 0;
    }
};

struct BitReader
{
    const u8* p;
    const u8* end;
    u64 buf = 0;
    int bits = 0;

    void refill() noexcept
    {
        // Leaves at least 57 bits buffered while input lasts, more than any single field needs;
        // the limit of 56 keeps a whole byte from overflowing buf.
        while (bits <= 56 && p < end)
        {
            buf |= u64(*p++) << bits;
            bits += 8;
        }
    }

    bool ensure(int count) noexcept
    {
        if (bits < count) refill();
        return bits >= count;
    }

    void skip(int count) noexcept
    {
        // The caller must already have checked that count bits are buffered.
        buf >>= count;
        bits -= count;
    }

    u32 take(int count) noexcept
    {
        const u32 v = u32(buf) & lowMask(count);
        skip(count);
        return v;
    }
};

using i8 = std::int8_t;

struct CodeEntry
{
    i8 error;
    u8 length;
};

// Maps the next 8 bits to a length error and the size of its code. Even indexes are the two-bit
// codes 0 and -1; odd ones count the ones up to a zero. Index 255 has no zero, so its length stays
// 0 and the decoder counts that run bit by bit.
constexpr std::array<CodeEntry, 256> makeCodeTable()
{
    std::array<CodeEntry, 256> t{};
    for (int i = 0; i < 256; ++i)
    {
        if ((i & 1) == 0)
        {
            t[size_t(i)] = {i8((i & 2) ? -1 : 0), 2};
            continue;
        }
        int k = 0;
        while (k < 8 && ((i >> k) & 1))
            ++k;
        if (k < 8)
        {
            const int e = (k % 3 == 1) ? (k + 2) / 3 : (k % 3 == 2) ? -2 * (k + 1) / 3 : -(2 * k / 3 + 1);
            t[size_t(i)] = {i8(e), u8(k + 1)};
        }
    }
    return t;
}

constexpr auto kCodeTable = makeCodeTable();

// No valid stream needs a run this long (|e| stays far below 60); garbage is refused early.
constexpr long kMaxOnes = 200;
} // namespace

std::size_t encodedSizeBound(std::size_t n, std::uint8_t flags) noexcept
{
    // The worst 24-bit sample has a 21-bit error with predicted length 1: 58 ones, a zero, 21 bits
    // and 4 raw bits make 84. For 16-bit samples it is 46 + 1 + 17 = 64 bits, or 8 bytes.
    return (flags & 1) ? 1 + (84 * n + 7) / 8 : 1 + 8 * n;
}

std::size_t encodeSampleData(std::uint8_t* output, const void* samples, std::size_t n, std::uint8_t flags) noexcept
{
    output[0] = flags;
    BitWriter w{output + 1};
    const bool wide = (flags & 1) != 0;
    const u8* in = static_cast<const u8*>(samples);
    u32 slope = 0, previous = 0;
    i32 a = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        i32 x = 0;
        u32 low = 0;
        if (wide)
        {
            const u8* s = in + 3 * i;
            // The bytes are placed at the top of the word so that the arithmetic shift extends the
            // sign. The low 4 bits are stored raw and only the upper 20 are predicted; -1 splits
            // into -1 and 15, and -1 * 16 + 15 restores it.
            const i32 v = i32(u32(s[0]) << 8 | u32(s[1]) << 16 | u32(s[2]) << 24) >> 8;
            x = v >> 4;
            low = u32(v) & 15u;
        }
        else
        {
            std::int16_t v;
            std::memcpy(&v, in + 2 * i, 2);
            x = v;
        }
        // Unsigned arithmetic wraps, so the decoder's additions undo this exactly.
        const u32 d = u32(x) - slope - previous;
        const bool negative = i32(d) < 0;
        const u32 magnitude = negative ? 0u - d : d;
        const int length = bitLength(magnitude);
        const int e = (length - 1) - (a >> 8);
        if (e == 0)
            w.put(0u, 2);
        else if (e == -1)
            w.put(2u, 2);
        else
        {
            w.ones(onesForError(e));
            w.put(0u, 1);
        }
        a = nextLengthState(a, length);
        // The top bit of a nonzero magnitude is 1 by definition, so its place carries the sign: +5
        // is written as 001 and -5 as 101. A zero error writes nothing.
        if (length > 0) w.put((magnitude & lowMask(length - 1)) | (negative ? 1u << (length - 1) : 0u), length);
        if (wide) w.put(low, 4);
        slope += d;
        // previous is now x again, and slope is the step that led to it.
        previous += slope;
    }
    w.finish();
    return 1 + w.bytes;
}

bool decodeSampleData(void* output, std::size_t n, const std::uint8_t* input, std::size_t inputLength) noexcept
{
    // Zero samples succeed before input is looked at, so it may then be null. On failure, samples
    // already decoded stay in output.
    if (n == 0) return true;
    if (input == nullptr || inputLength == 0) return false;
    const bool wide = (input[0] & 1) != 0;
    u8* out = static_cast<u8*>(output);
    BitReader r{input + 1, input + inputLength};
    u32 slope = 0, previous = 0;
    i32 a = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        r.refill();
        if (r.bits < 2) return false;
        int e = 0;
        const u32 peek = u32(r.buf) & 0xFFu;
        if (peek != 0xFFu || r.bits < 8)
        {
            const CodeEntry c = kCodeTable[peek];
            // Near the end the missing bits of peek read as zero, so a code longer than what is
            // left means a truncated stream.
            if (c.length == 0 || c.length > r.bits) return false;
            r.skip(c.length);
            e = c.error;
        }
        else
        {
            long k = 0;
            for (;;)
            {
                if (!r.ensure(1) || k > kMaxOnes) return false;
                if (r.bits >= 8 && (r.buf & 0xFFu) == 0xFFu)
                {
                    k += 8;
                    r.skip(8);
                }
                else if (r.buf & 1u)
                {
                    ++k;
                    r.skip(1);
                }
                else
                {
                    r.skip(1);
                    break;
                }
            }
            e = errorForOnes(k);
        }
        const long length = long(a >> 8) + e + 1;
        // Keeps the shift and the reads below within 32 bits.
        if (length < 0 || length > 32) return false;
        a = nextLengthState(a, int(length));
        u32 d = 0;
        if (length > 0)
        {
            if (!r.ensure(int(length))) return false;
            const u32 v = r.take(int(length));
            const u32 sign = 1u << (length - 1);
            // A set sign bit doubles as the magnitude's top bit; for a positive value that bit has
            // to be put back.
            d = (v & sign) ? 0u - v : (v | sign);
        }
        u32 low = 0;
        if (wide)
        {
            if (!r.ensure(4)) return false;
            low = r.take(4);
        }
        slope += d;
        previous += slope;
        if (wide)
        {
            const u32 s = previous * 16u + low;
            out[3 * i] = u8(s);
            out[3 * i + 1] = u8(s >> 8);
            out[3 * i + 2] = u8(s >> 16);
        }
        else
        {
            const auto v = std::int16_t(std::uint16_t(previous));
            std::memcpy(out + 2 * i, &v, 2);
        }
    }
    return true;
}
} // namespace Tarq
