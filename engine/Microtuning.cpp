#include "engine/Microtuning.h"

#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tarq
{
namespace
{
constexpr std::int8_t kModeTables[7][12] = {
    {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11},   // Major
    {0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 10, 10},  // Minor
    {0, 0, 2, 3, 3, 5, 5, 7, 7, 9, 10, 10},  // Dorian
    {0, 1, 1, 3, 3, 5, 5, 7, 8, 8, 10, 10},  // Phrygian
    {0, 0, 2, 2, 4, 6, 6, 7, 7, 9, 9, 11},   // Lydian
    {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 10, 10},  // Mixolydian
    {0, 1, 1, 3, 3, 5, 6, 6, 8, 8, 10, 10},  // Locrian
};
} // namespace

double scalePitchToCents(const juce::String& line)
{
    // Text after the value (".scl" allows a comment there) is not part of it.
    const auto value = line.upToFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf("\t", false, false);
    double cents = 0.0;
    if (value.containsChar('.'))
        cents = parseLeadingNumber(value);
    else
    {
        const double numerator = parseLeadingNumber(value.upToFirstOccurrenceOf("/", false, false));
        const double denominator =
            value.containsChar('/') ? parseLeadingNumber(value.fromFirstOccurrenceOf("/", false, false)) : 1.0;
        cents = 1200.0 * std::log2(numerator / denominator);
    }
    // A zero or unreadable ratio would put infinities into the pitch table: it counts as 0 cents.
    return std::isfinite(cents) ? cents : 0.0;
}

bool buildMicrotuningTable(const juce::StringArray& lines, int referenceKey, float table[128])
{
    std::vector<double> steps;
    // The first line that is no comment is the description, and it may be empty; then the note count.
    bool haveDescription = false, haveCount = false;
    double previous = 0.0;
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.startsWithChar('!'))
            continue;
        if (!haveDescription)
        {
            haveDescription = true;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (!haveCount)
        {
            haveCount = true; // every pitch line is read, so the count is not needed
            continue;
        }
        const double cents = scalePitchToCents(line);
        steps.push_back(cents - previous);
        previous = cents;
    }
    if (steps.empty())
        return false;

    const int n = int(steps.size());
    const int r = std::clamp(referenceKey, 0, 127);
    double values[128];
    values[r] = r;
    for (int k = 0; r + k + 1 < 128; ++k)
        values[r + k + 1] = values[r + k] + steps[size_t(k % n)] / 100.0;
    for (int k = 0; r - k - 1 >= 0; ++k)
        values[r - k - 1] = values[r - k] - steps[size_t((n - 1 - (k % n)) % n)] / 100.0;
    for (int i = 0; i < 128; ++i)
        table[i] = float(values[i]);
    return true;
}

int applyScaleToNote(int note, int root, int mode, const std::int8_t customTable[12]) noexcept
{
    const std::int8_t* table = (mode >= 1 && mode <= 7) ? kModeTables[mode - 1] : customTable;
    const int n = std::int8_t(note), rt = std::int8_t(root);
    const int d = ((n - rt + 120) % 12 + 12) % 12;
    return std::clamp(n - d + table[d], 0, 127);
}
} // namespace Tarq
