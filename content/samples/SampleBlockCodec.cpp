/*
 * Turns 16-bit samples into compact blocks and back without loss. The encoder splits the whole
 * groups of 64 into eight equal lanes, takes second differences along each lane and lets
 * chooseWidth pick a width and bias per group; the decoder removes the bias and sums twice. A
 * block holds a 32-byte header, one control byte per group, the packed fields, then the samples
 * past the last whole group as plain little-endian values. Both directions must keep to the same
 * stepFor and layout, and minimumSampleBlockSize counts by it too.
 */
#include "content/samples/SampleBlockCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Tarq
{
namespace
{
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kLanes = 8;
constexpr std::size_t kGroup = 64;
constexpr std::size_t kMinTail = 15;
// Eight lanes of up to 16 bits each; GCC and clang both have the type, marked as their extension.
__extension__ typedef unsigned __int128 LaneBits;

void putU32(std::vector<u8>& out, std::size_t at, u32 v) noexcept
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = u8(v >> (8 * i));
}

u32 getU32(const u8* p) noexcept
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

i16 getI16(const u8* p) noexcept
{
    return i16(u16(p[0] | p[1] << 8));
}

// The unit of the bias, an eighth of the field's range but at least 1: width 6 gives 8. It must
// equal the step in chooseWidth, or a stored k would stand for another bias.
int stepFor(int bits) noexcept
{
    return bits <= 3 ? 1 : 1 << (bits - 3);
}

// Bit width and bias multiplier of one group, as the reference encoder chooses them.
void chooseWidth(int minimum, int maximum, int& bits, int& k) noexcept
{
    // Starts at the narrowest width that spans the range and widens until a bias fits as well.
    // Residuals from -3 to 4 span 8 values, so 3 bits comes first but needs k = 4, past the limit
    // of 3; at 4 bits the step is 2, k is 2, and the bias of 4 maps them to 1 to 8.
    bits = int(std::ceil(std::log2(float(maximum - minimum + 1))));
    for (;; ++bits)
    {
        if (bits >= 16)
        {
            // Sixteen bits hold any i16 without a bias, so the search ends here at the latest.
            bits = 16;
            k = 0;
            return;
        }
        const int step = (1 << bits) <= 8 ? 1 : (1 << bits) / 8;
        k = minimum < 0 ? (-minimum) / step + 1 : -(minimum / step);
        if (k * step >= -minimum && k >= -4 && k <= 3 && maximum + k * step < (1 << bits)) return;
    }
}
} // namespace

std::size_t minimumSampleBlockSize(std::size_t count) noexcept
{
    const std::size_t n64 = count / kGroup * kGroup;
    if (n64 == 0) return kHeaderSize + 2 * count;
    const std::size_t groups = n64 / kGroup;
    // Counts each group at width 1, one control byte and eight packed bytes: 64 samples need 32 +
    // 9 + 15 = 56 bytes, 100 samples need 32 + 9 + 72 = 113.
    return kHeaderSize + groups * (1 + kLanes) + std::max<std::size_t>(2 * (count - n64), kMinTail);
}

std::vector<u8> encodeSampleBlock(const i16* samples, std::size_t count)
{
    const std::size_t n64 = count / kGroup * kGroup;
    const std::size_t vectors = n64 / kLanes;
    const std::size_t groups = n64 / kGroup;
    const std::size_t part = vectors; // samples per lane

    std::vector<u8> control(groups);
    std::vector<u8> packed;
    packed.reserve(groups * kLanes * 4);

    i16 first[kLanes] = {};
    if (n64 > 0)
        for (std::size_t j = 0; j < kLanes; ++j)
            first[j] = samples[j * part];

    i16 previous[kLanes], previousDiff[kLanes] = {};
    // Each lane starts from its own first sample with no slope, so its first residual is 0 and the
    // decoder can start from the header's eight values.
    std::copy(first, first + kLanes, previous);
    std::vector<i16> residuals(kGroup);
    for (std::size_t g = 0; g < groups; ++g)
    {
        int minimum = std::numeric_limits<int>::max(), maximum = std::numeric_limits<int>::min();
        for (std::size_t v = 0; v < kLanes; ++v)
        {
            const std::size_t k = g * kLanes + v;
            for (std::size_t j = 0; j < kLanes; ++j)
            {
                const i16 x = samples[j * part + k];
                // Differences wrap modulo 65536, as the decoder's sums do: a step from 32767 to
                // -32768 is stored as 1 and still comes back exactly.
                const auto d1 = i16(u16(x) - u16(previous[j]));
                const auto d2 = i16(u16(d1) - u16(previousDiff[j]));
                previous[j] = x;
                previousDiff[j] = d1;
                residuals[v * kLanes + j] = d2;
                minimum = std::min<int>(minimum, d2);
                maximum = std::max<int>(maximum, d2);
            }
        }
        int bits = 0, k = 0;
        chooseWidth(minimum, maximum, bits, k);
        // A constant group can need 0 bits, but the low nibble stores width - 1, so one bit is the
        // least that can be written.
        const int width = std::max(bits, 1);
        control[g] = u8((k << 4) | (width - 1));
        const u16 bias = u16(k * stepFor(width));
        for (std::size_t v = 0; v < kLanes; ++v)
        {
            LaneBits acc = 0;
            for (std::size_t j = 0; j < kLanes; ++j)
            {
                const u16 field = u16(u16(residuals[v * kLanes + j]) + bias) & u16((1u << width) - 1u);
                // Eight fields of width bits fill exactly width bytes, so each row starts on a
                // byte boundary.
                acc |= LaneBits(field) << (j * std::size_t(width));
            }
            for (int b = 0; b < width; ++b)
                packed.push_back(u8(acc >> (8 * b)));
        }
    }

    const std::size_t tail = count - n64;
    // From 64 samples on, at least 15 bytes follow the packed fields: a tail of 3 samples uses 6
    // and leaves 9 zeros.
    const std::size_t after = std::max<std::size_t>(2 * tail, count >= kGroup ? kMinTail : 0);
    std::vector<u8> out(kHeaderSize + groups + packed.size() + after, 0);
    std::memcpy(out.data(), "KLP1", 4);
    putU32(out, 4, u32(count));
    putU32(out, 8, u32(groups));
    putU32(out, 12, u32(packed.size()));
    for (std::size_t j = 0; j < kLanes; ++j)
    {
        out[16 + 2 * j] = u8(u16(first[j]));
        out[17 + 2 * j] = u8(u16(first[j]) >> 8);
    }
    std::copy(control.begin(), control.end(), out.begin() + std::ptrdiff_t(kHeaderSize));
    std::copy(packed.begin(), packed.end(), out.begin() + std::ptrdiff_t(kHeaderSize + groups));
    u8* t = out.data() + kHeaderSize + groups + packed.size();
    for (std::size_t i = 0; i < tail; ++i)
    {
        t[2 * i] = u8(u16(samples[n64 + i]));
        t[2 * i + 1] = u8(u16(samples[n64 + i]) >> 8);
    }
    return out;
}

bool decodeSampleBlock(const u8* block, std::size_t blockLength, std::size_t expectedCount, i16* destination) noexcept
{
    if (block == nullptr || blockLength < kHeaderSize || std::memcmp(block, "KLP1", 4) != 0) return false;
    const auto n = i32(getU32(block + 4));
    if (n < 0 || std::size_t(n) != expectedCount) return false;
    const std::size_t count = std::size_t(n);
    const std::size_t n64 = count / kGroup * kGroup;
    const std::size_t groups = n64 / kGroup;
    const std::size_t c = getU32(block + 8), p = getU32(block + 12);
    if (c != groups) return false;
    // Sizes come from the file: compare without overflowing.
    const std::size_t tailBytes = 2 * (count - n64);
    // Each size is held against blockLength before the sum is formed, and the header check above
    // keeps the subtraction from wrapping.
    if (p > blockLength || c > blockLength - kHeaderSize || tailBytes > blockLength ||
        kHeaderSize + c + p + tailBytes > blockLength)
        return false;

    const u8* controls = block + kHeaderSize;
    const u8* packed = controls + c;
    const u8* packedEnd = packed + p;
    const std::size_t part = n64 / kLanes;

    u16 s0[kLanes], s1[kLanes] = {};
    for (std::size_t j = 0; j < kLanes; ++j)
        s0[j] = u16(getI16(block + 16 + 2 * j));

    const u8* at = packed;
    for (std::size_t g = 0; g < groups; ++g)
    {
        const u8 ctrl = controls[g];
        const int width = (ctrl & 15) + 1;
        // The signed cast carries the high nibble's sign into k: 0xF3 gives k = -1 and width 4.
        const int k = i8(u8(ctrl) & 0xF0) >> 4;
        const u16 bias = u16(k * stepFor(width));
        // Widths come from the block too, so the packed bytes can run out before the groups do.
        if (std::size_t(packedEnd - at) < kLanes * std::size_t(width)) return false;
        for (std::size_t v = 0; v < kLanes; ++v)
        {
            LaneBits acc = 0;
            for (int b = 0; b < width; ++b)
                acc |= LaneBits(at[b]) << (8 * b);
            at += width;
            const std::size_t index = g * kLanes + v;
            for (std::size_t j = 0; j < kLanes; ++j)
            {
                const u16 field = u16(acc >> (j * std::size_t(width))) & u16((1u << width) - 1u);
                s1[j] = u16(s1[j] + u16(field - bias));
                s0[j] = u16(s0[j] + s1[j]);
                destination[j * part + index] = i16(s0[j]);
            }
        }
    }
    // The tail is found from the stated packed size, not from where the last group stopped
    // reading.
    const u8* tail = packedEnd;
    for (std::size_t i = n64; i < count; ++i, tail += 2)
        destination[i] = getI16(tail);
    return true;
}
} // namespace Tarq
