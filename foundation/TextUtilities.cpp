#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale>

namespace Tarq
{
char digitGroupSeparator()
{
    static const char separator = std::use_facet<std::numpunct<char>>(std::cout.getloc()).thousands_sep();
    return separator;
}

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
} // namespace Tarq
