#include "content/samples/OvsNameMask.h"

namespace Tarq
{
namespace
{
struct HashRecipe
{
    u32 seed;
    int shifts[3];
};

constexpr HashRecipe kCount{0x5A17C3E9u, {0, 9, 21}};
constexpr HashRecipe kStart{0x13D4B62Fu, {3, 14, 25}};
constexpr HashRecipe kMultiplier{0x7E2991C5u, {1, 11, 19}};
constexpr HashRecipe kIncrement{0x2C6F0AB3u, {5, 12, 27}};
constexpr u32 kMultiplierMask = 0x3FFFFFFDu;
constexpr u32 kIncrementMask = 0x0FFFFFFFu;

u32 hashName(const juce::MemoryBlock& text, const HashRecipe& recipe) noexcept
{
    u32 h = recipe.seed;
    for (std::size_t i = 0; i < text.getSize(); ++i)
    {
        auto c = i8(static_cast<const char*>(text.getData())[i]);
        if (c >= 'a' && c <= 'z') c = i8(c - 'a' + 'A');
        const u32 v = u32(i32(c));
        h += (v << recipe.shifts[0]) | (v << recipe.shifts[1]) | (v << recipe.shifts[2]);
    }
    return h;
}
} // namespace

OvsNameMask::OvsNameMask(const juce::String& storedSampleName)
{
    const int slash = storedSampleName.indexOfChar('/');
    juce::String hashed = storedSampleName;
    if (slash >= 0 && slash + 1 < storedSampleName.length()) hashed = storedSampleName.substring(slash + 1);
    const juce::MemoryBlock bytes(hashed.toRawUTF8(), hashed.getNumBytesAsUTF8());

    countHash = hashName(bytes, kCount);
    multiplier = (hashName(bytes, kMultiplier) & kMultiplierMask) | 1u;
    increment = (hashName(bytes, kIncrement) & kIncrementMask) | 1u;
    streamStart = hashName(bytes, kStart) * multiplier;
}

void OvsNameMask::scramble(u8* records, std::size_t bytes) const noexcept
{
    u32 state = streamStart;
    for (std::size_t at = 0; at + 4 <= bytes; at += 4)
    {
        state += increment;
        u8* w = records + at;
        const u32 word = (u32(w[0]) | u32(w[1]) << 8 | u32(w[2]) << 16 | u32(w[3]) << 24) ^ state;
        w[0] = u8(word);
        w[1] = u8(word >> 8);
        w[2] = u8(word >> 16);
        w[3] = u8(word >> 24);
        state *= multiplier;
    }
}
} // namespace Tarq
