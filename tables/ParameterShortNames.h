#pragma once

#include "tables/KeyIndexTable.h"
#include "tables/ParameterLayout.h"

#include <juce_core/juce_core.h>

#include <string_view>
#include <vector>

namespace Tarq
{
// The full short name of every parameter id and back. Names sit in one pool of zero-terminated texts;
// the reverse direction keeps only the 64-bit FNV-1a key of each name, so a reader never compares texts.
class ParameterShortNames
{
public:
    ParameterShortNames();

    // The name of an id, or nullptr for an id that names no parameter.
    const char* nameOf(i64 id) const noexcept;
    juce::String shortName(i64 id) const;

    // The id of an exact full name (case counts), or -1.
    i32 indexOf(std::string_view name) const noexcept;

    std::size_t size() const noexcept { return offsets.size(); }
    std::size_t indexMapSize() const noexcept { return shortNameIndexMap.size(); }
    std::size_t bytesUsed() const noexcept;

private:
    KeyIndexTable<u64> shortNameIndexMap;
    std::vector<char> pool;
    std::vector<u32> offsets;
};
} // namespace Tarq
