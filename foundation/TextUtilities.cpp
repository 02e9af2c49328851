/*
 * Formats numbers for display, adjusts text, and reads text and numbers from input that may be
 * malformed. The functions are independent of one another, except that textFromField relies on the
 * UTF-8 check and the Windows-1252 table. Null pointers and zero sizes are accepted where raw
 * character buffers come in from callers, and lead to an empty result or no action.
 */
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale>

namespace Tarq
{
// Taken from the stream's locale at the first call and kept; a later locale change has no effect.
char digitGroupSeparator()
{
    static const char separator = std::use_facet<std::numpunct<char>>(std::cout.getloc()).thousands_sep();
    return separator;
}

// Collects digits from the lowest up and reverses them at the end, so groups are counted from the
// right: -1234567 with ',' gives "-1,234,567". The loop body runs before its test, which makes
// zero come out as "0".
std::string formatWithDigitGrouping(std::int64_t value, char separator)
{
    std::string reversed;
    std::int64_t rest = value;
    int digits = 0;
    do
    {
        if (digits > 0 && digits % 3 == 0)
            reversed.push_back(separator);
        // The remainder keeps the sign of the value, so the most negative value needs no negation.
        reversed.push_back(char('0' + std::abs(int(rest % 10))));
        rest /= 10;
        ++digits;
    } while (rest != 0);
    if (value < 0)
        reversed.push_back('-');
    return std::string(reversed.rbegin(), reversed.rend());
}

juce::String formatNumberShort(std::int64_t value, std::int64_t base, std::uint32_t decimals, bool dropZeroFraction)
{
    static const char* const units[] = {" ", " k", " m"};
    double x = std::fabs(double(value));
    int unit = 0;
    const double reciprocal = 1.0 / double(base);
    // Stops at the last unit, so larger values keep growing in front of it: with base 1000,
    // 5000000000 is shown in thousands of " m".
    while (x >= double(base) && unit < 2)
    {
        x *= reciprocal;
        ++unit;
    }

    // One digit more than asked, then cut, so the value is truncated rather than rounded.
    const int precision = int(std::min<std::uint32_t>(decimals, 20)) + 1;
    char number[400];
    std::snprintf(number, sizeof(number), "%.*f", precision, x);
    const size_t length = std::strlen(number);
    if (length > 0)
        number[length - 1] = 0;

    juce::String text(number);
    text += units[unit];
    if (value < 0)
        text = "-" + text;
    if (dropZeroFraction)
        text = text.replace(".0 ", " ");
    return text.trimEnd();
}

juce::String toTitleCase(const juce::String& text)
{
    std::string bytes(text.toRawUTF8());
    bool wordStart = true;
    for (auto& c : bytes)
    {
        // The character functions require a value in the unsigned char range; a plain char may be
        // negative for bytes of 0x80 and above, which is undefined behaviour there.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte))
        {
            wordStart = true;
            continue;
        }
        c = char(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = false;
    }
    return juce::String::fromUTF8(bytes.c_str(), int(bytes.size()));
}

// The size counts the terminator, so at most size - 1 bytes are copied: "Bass" into 4 bytes gives
// "Bas". Clearing the whole buffer first supplies the terminator and leaves no old bytes behind a
// shorter text.
void copyStringZeroed(char* destination, const char* source, std::int32_t size) noexcept
{
    if (destination == nullptr || size <= 0)
        return;
    std::memset(destination, 0, size_t(size));
    if (source != nullptr)
        std::memcpy(destination, source, ::strnlen(source, size_t(size - 1)));
}

std::uint64_t boundedStringLength(const char* text, std::uint64_t maximum) noexcept
{
    if (text == nullptr || maximum == 0)
        return 0;
    return ::strnlen(text, size_t(maximum));
}

void toForwardSlashes(char* text) noexcept
{
    if (text == nullptr)
        return;
    for (; *text != 0; ++text)
        if (*text == '\\')
            *text = '/';
}
namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char* p, size_t n) noexcept
{
    size_t i = 0;
    while (i < n)
    {
        const unsigned c = p[i];
        size_t extra = 0;
        unsigned lowest = 0, value = 0;
        if (c < 0x80) { ++i; continue; }
        // The lead byte gives the number of continuation bytes and the smallest value that needs
        // this length. 0xc0 and 0xc1 could start nothing but overlong forms, and leads above 0xf4
        // would exceed U+10FFFF.
        if (c >= 0xc2 && c <= 0xdf) { extra = 1; lowest = 0x80; value = c & 0x1f; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; lowest = 0x800; value = c & 0x0f; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; lowest = 0x10000; value = c & 0x07; }
        else return false;
        // A character cut off by the end of the buffer is invalid; this test also keeps the loop
        // below from reading past n.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80) return false;
            value = (value << 6) | (p[i + k] & 0x3f);
        }
        // Catches what the lead byte alone cannot: e0 80 80 decodes to 0, below 0x800 and so
        // overlong, and ed a0 80 decodes to the surrogate 0xd800.
        if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

// Windows-1252 bytes 0x80 to 0x9f; the five it leaves undefined keep their C1 control value.
constexpr juce::juce_wchar kCp1252High[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
} // namespace

// Parses with std::from_chars, which uses '.' as the decimal point whatever the locale. It accepts
// neither leading spaces nor a plus sign, so both are skipped first. Text after the number is
// ignored: " +3.5 dB" gives 3.5. No number, one out of range, infinity and NaN give 0.
double parseLeadingNumber(const juce::String& text) noexcept
{
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + text.getNumBytesAsUTF8();
    while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n'))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// Reads a fixed-size field that need not be terminated. Text that is valid UTF-8 is taken as such;
// a single invalid sequence sends the whole field through the Windows-1252 path, where a lone 0xe9
// becomes U+00E9.
juce::String textFromField(const char* field, size_t size)
{
    if (field == nullptr || size == 0)
        return {};
    const size_t n = ::strnlen(field, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    if (isValidUtf8(bytes, n))
        return juce::String::fromUTF8(field, int(n));
    juce::String text;
    // No character produced below takes more than three bytes in UTF-8.
    text.preallocateBytes(n * 3);
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char c = bytes[i];
        // Outside 0x80 to 0x9f a Windows-1252 byte equals its Unicode code point, so the table
        // covers just those 32 values.
        text += juce::juce_wchar(c >= 0x80 && c < 0xa0 ? kCp1252High[c - 0x80] : c);
    }
    return text;
}
} // namespace Tarq
