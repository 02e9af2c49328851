/*
 * Fills a layer's link tables and evaluates its function links for one voice at a time. Functions
 * run in the order they were added, so one that reads an earlier link's target does so after that
 * target was set. Null modules are refused on adding, which lets the apply loops call them
 * unchecked.
 */
#include "framework/LinkLists.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
bool ModulationLinks::add(IDSPModule* module, i8 curve, u8 outputKind, u32 destination, f32 amount) noexcept
{
    if (count >= kCapacity || module == nullptr)
        return false;
    entries[count++] = Entry{module, curve, outputKind, amount, destination, 0.0f};
    return true;
}

bool FunctionLinks::add(IDSPModule* first, IDSPModule* second, u8 firstKind, u8 secondKind, u8 operation,
                        IDSPModule* target) noexcept
{
    if (first == nullptr || second == nullptr || target == nullptr || first == target || second == target
        || count >= kCapacity)
        return false;
    entries[count++] = Entry{first, second, firstKind, secondKind, operation, target};
    return true;
}

// Operations 15 to 17 are logical and, or and exclusive or, taking 0.5 and above as true; an
// unknown operation yields 0.
float FunctionLinks::combine(u8 operation, float x, float y) noexcept
{
    switch (operation)
    {
    case 0: return x + y;
    case 1: return x - y;
    case 2: return (x + y) * 0.5f;
    case 3: return 0.5f * x + y;
    case 4: return 0.25f * x + 0.5f * y;
    case 5: return (x + 2.0f * y) / 3.0f;
    case 6: return x * y;
    case 7: return -(x * y);
    case 8: return (x + y) * (x + y);
    case 9: return std::fabs(x + y);
    case 10: return std::fabs(x - y);
    case 11: return std::min(x, y);
    case 12: return std::max(x, y);
    // With x = 4 and y = 0.6, trunc(2.4) / 4 gives 0.5.
    case 13:
        // y quantised in steps of 1/x; no steps for x = 0
        return x == 0.0f ? 0.0f : std::trunc(x * y) / x;
    // A polynomial for the sine of x + y in radians, close near zero but departing from the sine
    // as the sum grows.
    case 14:
    {
        const float s = x + y;
        const float s2 = s * s;
        return s * (1.0f + s2 * (-0.16666667f + s2 * (0.008333332f + s2 * (-1.984090e-4f
                    + s2 * (2.7526e-6f + s2 * -2.39e-8f)))));
    }
    case 15: return (x >= 0.5f && y >= 0.5f) ? 1.0f : 0.0f;
    case 16: return (x >= 0.5f || y >= 0.5f) ? 1.0f : 0.0f;
    case 17: return ((x >= 0.5f) != (y >= 0.5f)) ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

void FunctionLinks::apply(int voice) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto& e = entries[i];
        // Unless a module overrides it, the bipolar reading is 2v - 1, so 0.25 becomes -0.5.
        const float x = e.firstKind == 0 ? e.first->getValue(voice) : e.first->getBipolarValue(voice);
        const float y = e.secondKind == 0 ? e.second->getValue(voice) : e.second->getBipolarValue(voice);
        e.target->setVoiceParameter(0, voice, combine(e.operation, x, y));
    }
}
} // namespace Tarq
