/*
 * Supplies the two-line ensemble with its tables and its amount rule, while the base class runs
 * the delays, LFOs and mix.
 */
#include "dsp/analog/VFX_Ensemble330.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kStart[2] = {0u, 2147483648u};
constexpr float kDefaults[10] = {0.0400032f, 0.0430034f, 0.16f, 0.696f, 0.5f, 0.2f, 0.0f, 1.0f, 0.5f, 1.0f};
const char* const kNames[10] = {"Depth 1",     "Depth 2",   "LFO Slow",     "LFO Fast", "Amount Slow",
                                "Amount Fast", "Phase L/R", "Stereo Width", "Pan",      "Mix"};
const EnsembleText::Format kFormats[10] = {
    EnsembleText::Depth, EnsembleText::Depth, EnsembleText::SlowHz, EnsembleText::FastHz,  EnsembleText::Plain,
    EnsembleText::Plain, EnsembleText::Phase, EnsembleText::Width,  EnsembleText::Bipolar, EnsembleText::Bipolar};
} // namespace

VFX_Ensemble330<float>::VFX_Ensemble330()
    : VFX_EnsembleBase<2>(kStart, kStart, 0.5f, {"Ensemble 330", kNames, kFormats})
{
    std::copy(kDefaults, kDefaults + 10, defaults);
    setParameter(-1, 0.0f);
    // The defaults are applied here and not in the base constructor, because amounts reach
    // updateAmounts, which is still pure virtual there.
    for (int i = 0; i < 10; ++i)
        setParameter(i, defaults[i]);
}

void VFX_Ensemble330<float>::updateAmounts() noexcept
{
    const float aS = params[4], aF = params[5];
    // A sum above 1 is scaled back to 1 with the ratio kept: 0.8 and 0.6 give g = 0.714 and
    // targets of 0.571 and 0.429.
    const float g = aS + aF > 1.0f ? 1.0f / (aS + aF) : 1.0f;
    for (Line& l : lines)
    {
        l.slowTarget = aS * g;
        l.fastTarget = aF * g;
    }
}
