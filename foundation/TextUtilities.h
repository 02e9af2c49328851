#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace Tarq
{
// The thousands separator of the standard output's locale ("," in the "C" locale), read once.
char digitGroupSeparator();

// 1234567 with ',' gives "1,234,567"; the most negative value is formatted correctly.
std::string formatWithDigitGrouping(std::int64_t value, char separator);

// Scales by base into the units " ", " k", " m" and cuts (does not round) to the given decimals:
// 1550 with base 1000 and 1 decimal gives "1.5 k".
juce::String formatNumberShort(std::int64_t value, std::int64_t base, std::uint32_t decimals, bool dropZeroFraction);

// Upper-cases the first byte of each word and lower-cases the rest (ASCII letters only).
juce::String toTitleCase(const juce::String& text);

// Clears all size bytes, then copies at most size - 1 characters: always terminated and zero-padded.
void copyStringZeroed(char* destination, const char* source, std::int32_t size) noexcept;

// Characters before the terminator, at most maximum; 0 for a null text.
std::uint64_t boundedStringLength(const char* text, std::uint64_t maximum) noexcept;

void toForwardSlashes(char* text) noexcept;
} // namespace Tarq
