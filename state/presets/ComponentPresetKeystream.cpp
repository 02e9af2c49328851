/*
 * Derives a key from a 16-character header and XORs a chunk stream with it in place. deriveTriple
 * yields the three numbers of a linear congruential generator, and apply steps it once per 16-byte
 * data block. Record heads use the current state without advancing it.
 */
#include "state/presets/ComponentPresetKeystream.h"

#include <cstring>

namespace Tarq::ComponentPresetKeystream
{
namespace
{
constexpr u32 kMask = 0x5A3C96E1u;

u32 load(const u8* p) noexcept
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void xorWord(u8* p, u32 key) noexcept
{
    const u32 v = load(p) ^ key;
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}
} // namespace

Triple deriveTriple(const char* header16) noexcept
{
    u32 a = 0x6A09E667u, b = 0xBB67AE85u, c = 0x3C6EF372u;
    for (int i = 0; i < 16; ++i)
    {
        u32 ch = u8(header16[i]);
        // Folds lower case to upper, so headers that differ only in case give the same triple.
        if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        const u32 spread = ch | ch << 7 | ch << 15 | ch << 23;
        a += spread;
        b += spread;
        c += spread;
        // Keeps the sums order-dependent, so two headers with the same letters differ.
        a = (a << 5) | (a >> 27);
        c = (c << 11) | (c >> 21);
    }
    Triple t;
    t.multiplier = (a & 0x00FFFFFFu) | 1u;
    t.addend = (c & 0x00FFFFFFu) | 1u;
    t.seed = b * t.multiplier + t.addend;
    return t;
}

void apply(std::span<u8> stream, const Triple& triple) noexcept
{
    u32 s = triple.seed;
    size_t p = 0;
    const size_t end = stream.size();
    while (end - p >= 16)
    {
        u8* record = stream.data() + p;
        if (load(record) == 0) return;
        xorWord(record, s);
        xorWord(record + 4, s ^ kMask);
        xorWord(record + 8, ~s);
        // The size word stays unscrambled, so both directions find the same blocks. Size 20 gives
        // (20 + 15) / 16 = 2 blocks; 64 bits keep the sum from wrapping.
        const u64 size = load(record + 12);
        const u64 blocks = (size + 15) / 16;
        p += 16;
        // Comparing block counts avoids overflow in the position; the head is already XORed here.
        if (blocks > (end - p) / 16) return;
        for (u64 k = 0; k < blocks; ++k, p += 16)
        {
            s = s * triple.multiplier + triple.addend;
            u8* block = stream.data() + p;
            xorWord(block, s);
            xorWord(block + 4, s ^ kMask);
            xorWord(block + 8, ~s);
            xorWord(block + 12, s ^ kMask);
        }
    }
}
} // namespace Tarq::ComponentPresetKeystream
