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

// The number at the start of the text (after blanks), 0 when there is none, it is out of range or not finite. Unlike
// juce::String::getDoubleValue it never overflows on a long exponent: for numbers in files.
double parseLeadingNumber(const juce::String& text) noexcept;

// The text of a fixed-size name field read from a file: up to the first NUL or the field's end. Valid UTF-8
// is taken as it is; anything else was written in a code page and is read as Windows-1252.
juce::String textFromField(const char* field, size_t size);
template <size_t N>
juce::String textFromField(const char (&field)[N])
{
    return textFromField(field, N);
}
} // namespace Tarq
