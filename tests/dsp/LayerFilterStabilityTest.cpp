// Every layer filter type, driven hard: full-scale noise while cutoff and resonance sweep their ranges.
#include "dsp/modules/CFilter_AAVfx.h"
#include "dsp/modules/CFilter_AAVowel.h"
#include "dsp/modules/CFilter_Comb.h"
#include "dsp/modules/CFilter_KesmoMoog.h"
#include "dsp/modules/CFilter_Multimode.h"
#include "dsp/modules/CFilter_StateVariable.h"
#include "framework/primitives/FPControlStack.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace FilterTest;

namespace
{
// Each shape picks one comparison of gains in ModeSelectsResponse; the filters themselves never
// see it.
enum class Shape
{
    LowPass,
    HighPass,
    BandPass,
    Notch,
    Peak, // rises around the cutoff
    Comb,
    Formant
};

struct LayerType
{
    int type;
    Shape shape;
};

// Builds the module for a layer type number and returns it ready to play. The first type of a
// group is subtracted to get the module's own mode: 27 gives the comb with mode 3, and 38, the
// only vowel type, keeps mode 0. The caller owns the result.
std::unique_ptr<Tarq::IDSPModule> makeLayerFilter(int type)
{
    std::unique_ptr<Tarq::IDSPModule> m;
    int mode = 0;
    if (type < 12)
    {
        m = std::make_unique<Tarq::CFilter_StateVariable>();
        mode = type;
    }
    else if (type < 24)
    {
        m = std::make_unique<Tarq::CFilter_Multimode>();
        mode = type - 12;
    }
    else if (type < 28)
    {
        m = std::make_unique<Tarq::CFilter_Comb>();
        mode = type - 24;
    }
    else if (type < 30)
    {
        m = std::make_unique<Tarq::CFilter_KesmoMoog>();
        mode = type - 28;
    }
    else if (type < 38)
    {
        m = std::make_unique<Tarq::CFilter_AAVfx>();
        mode = type - 30;
    }
    else
        m = std::make_unique<Tarq::CFilter_AAVowel>();
    m->setSampleRate(kRate);
    m->allocate();
    m->setMode(mode);
    return m;
}

using S = Shape;
// Lists each type from 0 to 38 once. A new type needs a row here and a branch in makeLayerFilter.
const LayerType kTypes[] = {
    {0, S::LowPass},   {1, S::LowPass},   {2, S::LowPass},   {3, S::HighPass},  {4, S::HighPass},
    {5, S::HighPass},  {6, S::BandPass},  {7, S::BandPass},  {8, S::BandPass},  {9, S::Notch},
    {10, S::Peak},     {11, S::Peak},     {12, S::LowPass},  {13, S::LowPass},  {14, S::LowPass},
    {15, S::HighPass}, {16, S::HighPass}, {17, S::HighPass}, {18, S::BandPass}, {19, S::BandPass},
    {20, S::BandPass}, {21, S::Notch},    {22, S::Notch},    {23, S::Notch},    {24, S::Comb},
    {25, S::Comb},     {26, S::Comb},     {27, S::Comb},     {28, S::LowPass},  {29, S::HighPass}, {30, S::LowPass},  {31, S::LowPass},
    {32, S::HighPass}, {33, S::HighPass}, {34, S::BandPass}, {35, S::BandPass}, {36, S::Notch},    {37, S::Notch},
    {38, S::Formant}};

// The cutoff setting that puts each kind's corner near 1 kHz.
float cutoffNear1k(int type)
{
    // The second form undoes setting * setting = 2 * sin(pi * f / rate) for f = 1000. The first
    // type of each group of three takes a fixed setting instead.
    if (type < 12)
        return type % 3 == 0 ? 0.36f : float(std::sqrt(2.0 * std::sin(M_PI * 1000.0 / kRate)));
    // A pitch scale with 128 semitones over the range: 440 * 2^(-69/12) is 8.18 Hz, doubled 16.35
    // Hz, and 1000 Hz lies 5.93 octaves above that, so the setting is about 0.556.
    if (type < 24)
        return float(12.0 / 128.0 * std::log2(1000.0 / (2.0 * 440.0 * std::pow(2.0, -69.0 / 12.0))));
    if (type < 28)
        return 0.5f;
    return logCutoffFor(1000.0);
}

double shapeGain(Tarq::IDSPModule& m, int type, float hz)
{
    // The callback puts the filter into a known state for the measurement. Resonance is 0, so the
    // comparisons see the plain response of the mode and not a peak at the cutoff.
    return sineGainDb(m, hz, [&] {
        m.setParameter(0, cutoffNear1k(type));
        m.setParameter(1, 0.0f);
        m.setParameter(2, type >= 36 ? 0.5f : 0.0f); // the analog notch needs its spread
        m.noteOn(0);
    });
}
} // namespace

class LayerFilterTypes : public ::testing::TestWithParam<LayerType>
{
};

TEST_P(LayerFilterTypes, ModeSelectsResponse)
{
    const auto [type, shape] = GetParam();
    auto m = makeLayerFilter(type);
    // One probe at the corner and one a decade to either side, which is enough to tell the shapes
    // apart without tracing a curve.
    const double low = shapeGain(*m, type, 100.0f), mid = shapeGain(*m, type, 1000.0f),
                 high = shapeGain(*m, type, 10000.0f);
    switch (shape)
    {
    case S::LowPass: EXPECT_GT(low, high + 15.0); break;
    case S::HighPass: EXPECT_GT(high, low + 15.0); break;
    case S::BandPass: EXPECT_GT(mid, std::max(low, high) + 6.0); break;
    case S::Notch: EXPECT_LT(mid, std::min(low, high) - 3.0); break;
    case S::Peak: EXPECT_GT(mid, std::max(low, high) + 3.0); break;
    case S::Formant: EXPECT_GT(mid, high + 10.0); break;
    case S::Comb:
    {
        // Resonance 0 is a plain delay (feedback) or the delay minus the input (feed-forward).
        const bool feedForward = type >= 26;
        // At 5 Hz the delayed copy is almost equal to the input, so subtracting the input nearly
        // cancels it. A plain delay changes only the phase, hence 0 dB.
        if (feedForward)
            EXPECT_LT(shapeGain(*m, type, 5.0f), -20.0);
        else
            EXPECT_NEAR(mid, 0.0, 0.5);
        break;
    }
    }
}

TEST_P(LayerFilterTypes, TenSecondsOfFullScaleNoiseStayFiniteAndBounded)
{
    const int type = GetParam().type;
    Tarq::FPControlStack fp;
    // Holds the floating-point mode used for rendering until the end of the test, so the subnormal
    // check below sees the filters under that mode.
    Tarq::ScopedRenderFPMode scoped(fp);
    for (float saturation : {0.0f, 1.0f})
    {
        SCOPED_TRACE(saturation);
        auto m = makeLayerFilter(type);
        m->setParameter(2, saturation);
        m->noteOn(0);
        // The seed depends on the type, so types get different noise while a failing one can be
        // repeated exactly.
        Stereo s = noise(441000, 1.0f, 99u + unsigned(type));
        const double n = double(s.size());
        // Resonance rises to full and stays there for the last fifth; the cutoff sweeps its range seven times.
        render(*m, s, 0, [&](size_t pos) {
            const double t = double(pos) / n;
            // Starts at 0, reaches 1 and returns to 0 in each of the seven cycles.
            m->setVoiceParameter(0, 0, float(0.5 - 0.5 * std::cos(t * 2.0 * M_PI * 7.0)));
            // Reaches 1 at t = 0.8 and is held there by the min; at t = 0.4 it is 0.5.
            m->setVoiceParameter(1, 0, float(std::min(1.0, t * 1.25)));
        });
        for (const auto* ch : {&s.left, &s.right})
        {
            const auto h = check(*ch);
            EXPECT_TRUE(h.finite);
            EXPECT_FALSE(h.subnormal);
            // A wide limit, 40 dB above full scale: it leaves room for resonant peaks and catches
            // a filter that runs away.
            EXPECT_LT(h.peak, 100.0f);
        }
        // Extreme settings held for a second each.
        for (float c : {0.0f, 1.0f})
        {
            // Restarts the note on the filter that has just been through the sweep, instead of
            // building a new one.
            m->noteOn(0);
            Stereo held = noise(44100, 1.0f, 7u);
            render(*m, held, 0, [&](size_t) {
                m->setVoiceParameter(0, 0, c);
                m->setVoiceParameter(1, 0, 1.0f);
            });
            const auto h = check(held.left);
            EXPECT_TRUE(h.finite) << c;
            EXPECT_LT(h.peak, 100.0f) << c;
        }
    }
}

// Names the cases by type number, as in "type27". GoogleTest needs these names to be unique, so a
// type may not appear twice in the table.
INSTANTIATE_TEST_SUITE_P(AllTypes, LayerFilterTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& p) { return "type" + std::to_string(p.param.type); });
