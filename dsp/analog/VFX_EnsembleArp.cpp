/*
 * Sets up three lines that share one slow amount, while the fast amount differs between the first
 * two lines and the third. The base class does the audio work and calls back when an amount
 * changes.
 */
#include "dsp/analog/VFX_EnsembleArp.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kSlowStart[3] = {0u, 1431655765u, 2863311530u};
// Fractions of a 2^32 turn: a half and three quarters here, thirds in the slow table, so the lines
// start apart.
constexpr std::uint32_t kFastStart[3] = {0u, 2147483648u, 3221225472u};
constexpr float kDefaults[12] = {0.0400032f, 0.0430034f, 0.0400032f, 0.16f, 0.696f, 0.5f,
                                 0.2f,       0.21f,      0.0f,       1.0f,  0.5f,   1.0f};
const char* const kNames[12] = {"Depth 1",  "Depth 2",  "Depth 3",   "LFO Slow",     "LFO Fast", "Amount 1",
                                "Amount 2", "Amount 3", "Phase L/R", "Stereo Width", "Pan",      "Mix"};
const EnsembleText::Format kFormats[12] = {EnsembleText::Depth,  EnsembleText::Depth,   EnsembleText::Depth,
                                           EnsembleText::SlowHz, EnsembleText::FastHz,  EnsembleText::Plain,
                                           EnsembleText::Plain,  EnsembleText::Plain,   EnsembleText::Phase,
                                           EnsembleText::Width,  EnsembleText::Bipolar, EnsembleText::Bipolar};
} // namespace

VFX_EnsembleArp<float>::VFX_EnsembleArp()
    : VFX_EnsembleBase<3>(kSlowStart, kFastStart, 0.33333334f, {"Ensemble Arp", kNames, kFormats})
{
    std::copy(kDefaults, kDefaults + 12, defaults);
    setParameter(-1, 0.0f);
    for (int i = 0; i < 12; ++i)
        setParameter(i, defaults[i]);
}

void VFX_EnsembleArp<float>::updateAmounts() noexcept
{
    const float a1 = params[5], a2 = params[6], a3 = params[7];
    const float g1 = a1 + a2 > 1.0f ? 1.0f / (a1 + a2) : 1.0f;
    const float g2 = a1 + a3 > 1.0f ? 1.0f / (a1 + a3) : 1.0f;
    lines[0].slowTarget = lines[1].slowTarget = a1 * g1;
    lines[2].slowTarget = a1 * g2;
    lines[0].fastTarget = lines[1].fastTarget = a2 * g1;
    lines[2].fastTarget = a3 * g2;
}
