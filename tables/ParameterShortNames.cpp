/*
 * Fills both directions of the id and name mapping in one pass over the name generator; the
 * look-ups afterwards only read.
 */
#include "tables/ParameterShortNames.h"

#include "tables/NameKeys.h"
#include "tables/ParameterNameGenerator.h"

namespace Tarq
{
ParameterShortNames::ParameterShortNames() : shortNameIndexMap(std::size_t(ParameterLayout::kNumParameters))
{
    offsets.reserve(std::size_t(ParameterLayout::kNumParameters));
    pool.reserve(std::size_t(ParameterLayout::kNumParameters) * 12);
    ParameterNameGenerator::forEachName([this](i32 id, std::string_view name) {
        shortNameIndexMap.insert(NameKeys::fnvNameKey(name), id);
        // Taken before the text is appended, so it marks the name's first character. Its position
        // in offsets is the id itself, which holds because names arrive in id order from 0.
        offsets.push_back(u32(pool.size()));
        pool.insert(pool.end(), name.begin(), name.end());
        pool.push_back(0);
    });
    // Offsets are positions, not pointers, so they survive a move of the pool here.
    pool.shrink_to_fit();
}

const char* ParameterShortNames::nameOf(i64 id) const noexcept
{
    if (id < 0 || id >= i64(offsets.size()))
        return nullptr;
    return pool.data() + offsets[std::size_t(id)];
}

juce::String ParameterShortNames::shortName(i64 id) const
{
    const char* name = nameOf(id);
    return name != nullptr ? juce::String(name) : juce::String();
}

i32 ParameterShortNames::indexOf(std::string_view name) const noexcept
{
    return shortNameIndexMap.find(NameKeys::fnvNameKey(name));
}

std::size_t ParameterShortNames::bytesUsed() const noexcept
{
    return shortNameIndexMap.bytesUsed() + pool.capacity() + offsets.capacity() * sizeof(u32);
}
} // namespace Tarq
