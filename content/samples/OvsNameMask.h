#pragma once

#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Tarq
{
// The masking of a container's zone counts and records, keyed by the stored sample name. The same operation
// scrambles and descrambles.
class OvsNameMask
{
  public:
    // Uses the part of the stored name after its first "/" (the whole name when there is none or nothing follows).
    explicit OvsNameMask(const juce::String& storedSampleName);

    u32 getCountHash() const noexcept { return countHash; }
    u32 maskCount(u32 count) const noexcept { return count ^ countHash; }

    // Applies the word stream to the records of one variation block (bytes is rounded down to whole words).
    void scramble(u8* records, std::size_t bytes) const noexcept;

  private:
    u32 countHash = 0;
    u32 streamStart = 0;
    u32 multiplier = 1;
    u32 increment = 1;
};
} // namespace Tarq
