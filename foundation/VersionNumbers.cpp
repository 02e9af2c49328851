/*
 * Packs a dotted version into one unsigned number whose numeric order is the version order, with
 * the major number in the top byte. Comparing two versions is then a subtraction.
 */
#include "foundation/VersionNumbers.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace Tarq
{
std::uint32_t parseVersionNumber(const std::string& text)
{
    std::istringstream stream(text);
    std::uint32_t result = 0;
    int shift = 24;
    int number = 0;
    if (!(stream >> number))
        return 0;
    result |= (std::uint32_t(number) & 0xFF) << shift;
    for (int i = 0; i < 3 && !stream.eof(); ++i)
    {
        // Skips one character of any kind as the separator. Numbers left out stay 0, so "5.2"
        // equals "5.2.0".
        stream.get();
        shift -= 8;
        number = 0;
        if (!(stream >> number))
            break;
        result |= (std::uint32_t(number) & 0xFF) << shift;
    }
    return result;
}

std::int32_t compareVersions(const std::string& a, const std::string& b)
{
    // The difference in 64 bits keeps its sign when the major numbers lie 128 or more apart.
    const std::int64_t difference = std::int64_t(parseVersionNumber(b)) - std::int64_t(parseVersionNumber(a));
    // Versions 1.0 and 200.0 differ by 199 * 2^24, which is beyond 32 signed bits and is clamped
    // to the maximum.
    return std::int32_t(std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
} // namespace Tarq
