/*
 * Computes and draws the response curves of a multi-band equaliser. A parameter change or a resize
 * rebuilds the paths of all bands and of their combined response in pixel coordinates, and paint
 * strokes these stored paths over a grid. Whether a band is on is read again at paint time for the
 * single bands, but is baked into the combined path when it is built.
 */
#include "gui/pages/fx/GUI_HexEQVisualizer.h"

#include "dsp/effects/MultiBandEQ.h"
#include "gui/pages/fx/GUI_EQVisualizer.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kText = 0x2000004;
constexpr int kMaxBands = 6;
constexpr float kRate = GUI_EQVisualizer::kRate;

// Each band owns five consecutive parameters, so band 2 starts at index 10 and its centre is at
// 12. The centre scales linearly to half the rate of 44,100 Hz: 0.1 gives 2205 Hz.
float centreOf(Tarq::fx::MultiBandEQ& e, int band) { return e.getParameter(5 * band + 2) * 22050.0f; }

// The parameter at offset 4 is spread from 0..1 to -24..24, so 0.5 means 0. The one at offset 3
// goes in unscaled.
Tarq::fx::EqBand design(Tarq::fx::MultiBandEQ& e, int band)
{
    Tarq::fx::EqBand b{};
    Tarq::fx::computeBandCoefficients(b, int(e.getParameter(5 * band + 1)), centreOf(e, band),
                                      e.getParameter(5 * band + 4) * 48.0f - 24.0f, e.getParameter(5 * band + 3),
                                      kRate);
    return b;
}
} // namespace

GUI_HexEQVisualizer::GUI_HexEQVisualizer(Tarq::fx::MultiBandEQ* e) : effect(e) {}

// The range test comes before the parameter read, so an index outside the effect's bands is simply
// off. The switch counts as on from 0.5 upwards.
bool GUI_HexEQVisualizer::isBandOn(int band) const
{
    return effect != nullptr && band >= 0 && band < effect->numBands() && effect->getParameter(5 * band) >= 0.5f;
}

// Builds the path for a switched-off band too; paint does the filtering. The response takes the
// frequency as a fraction of the sample rate.
juce::Path GUI_HexEQVisualizer::createBandPath(int band, bool closed) const
{
    if (effect == nullptr || band < 0 || band >= effect->numBands()) return {};
    const auto b = design(*effect, band);
    return GUI_EQVisualizer::sampleResponse([&](float hz) { return std::abs(Tarq::fx::getBandResponse(b, hz / kRate)); },
                                            centreOf(*effect, band), float(getWidth()), float(getHeight()), closed);
}

juce::Path GUI_HexEQVisualizer::createSumPath() const
{
    // All bands are designed once up front, so the sampling lambda evaluates only finished
    // coefficients. The fixed arrays are why n is capped at kMaxBands.
    std::array<Tarq::fx::EqBand, kMaxBands> bands{};
    std::array<bool, kMaxBands> on{};
    const int n = effect != nullptr ? std::min(kMaxBands, effect->numBands()) : 0;
    for (int j = 0; j < n; ++j)
    {
        bands[size_t(j)] = design(*effect, j);
        on[size_t(j)] = isBandOn(j);
    }
    return GUI_EQVisualizer::sampleResponse(
        [&](float hz)
        {
            float m = 1.0f;
            // Magnitudes are linear, so bands combine by multiplication: 2.0 and 0.5 cancel to
            // 1.0. With no band on, the result stays 1.
            for (int j = 0; j < n; ++j)
                if (on[size_t(j)]) m *= std::abs(Tarq::fx::getBandResponse(bands[size_t(j)], hz / kRate));
            return m;
        },
        n > 0 ? centreOf(*effect, 0) : 0.0f, float(getWidth()), float(getHeight()), false);
}

// Fills and curves get one entry for each band, on or off, so the index in both vectors is the
// band number that paint uses for isBandOn and the colour.
void GUI_HexEQVisualizer::rebuildPaths()
{
    bandFills.clear();
    bandCurves.clear();
    const int n = effect != nullptr ? effect->numBands() : 0;
    for (int j = 0; j < n; ++j)
    {
        bandFills.push_back(createBandPath(j, true));
        bandCurves.push_back(createBandPath(j, false));
    }
    sumPath = createSumPath();
}

void GUI_HexEQVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    // The paths hold pixel positions for the old size, so a resize must compute them anew.
    rebuildPaths();
}

void GUI_HexEQVisualizer::update()
{
    if (effect == nullptr || !effect->consumeParametersChanged()) return;
    rebuildPaths();
    repaint();
}

void GUI_HexEQVisualizer::paint(juce::Graphics& g)
{
    const float w = float(getWidth()), h = float(getHeight());
    // Maps 24 dB to the top and -24 dB to the bottom: at a height of 200, 12 dB lies at 50 and 0
    // dB at 100.
    auto gridY = [h](float db) { return (24.0f - db) / 48.0f * h; };
    const auto grid = GUI_EQVisualizer::buildGrid(w, h, {-12.0f, 0.0f, 12.0f});
    const auto text = findColour(kText, false);
    g.setColour(text.withAlpha(0.15f));
    g.fillPath(grid);

    g.setFont(juce::Font(8.0f));
    g.setColour(text.withAlpha(0.5f));
    auto label = [&](const char* s, float x, float y, float lw, float lh, juce::Justification j)
    { g.drawText(s, juce::Rectangle<float>(x, y, lw, lh), j, true); };
    for (auto [hz, s] : {std::pair{100.0f, "100 Hz"}, {1000.0f, "1 kHz"}, {10000.0f, "10 kHz"}})
        label(s, GUI_EQVisualizer::frequencyToX(hz, w) + 2.0f, 0.0f, 100.0f, h, juce::Justification::bottomLeft);
    for (auto [db, s] : {std::pair{24.0f, "24 dB"}, {12.0f, "12 dB"}, {0.0f, "0 dB"}, {-12.0f, "-12 dB"}})
        label(s, 2.0f, gridY(db), 100.0f, 20.0f, juce::Justification::topLeft);
    // Placed by hand, because gridY(-24) equals the full height and the text would fall below the
    // component.
    label("-24 dB", 2.0f, h - 20.0f, 100.0f, 20.0f, juce::Justification::bottomLeft);

    // A band without an entry in bandColourIds falls back to colour id 0.
    auto bandColour = [&](int j) { return findColour(j < bandColourIds.size() ? bandColourIds[j] : 0, true); };
    const float thickness = intensity * 0.3f + 0.8f;
    // All fills are drawn before any curve, so no band's fill covers another band's line.
    for (int j = 0; j < int(bandFills.size()); ++j)
        if (isBandOn(j))
        {
            g.setColour(bandColour(j).withMultipliedAlpha(0.35f));
            g.fillPath(bandFills[size_t(j)]);
        }
    for (int j = 0; j < int(bandCurves.size()); ++j)
        if (isBandOn(j))
        {
            g.setColour(bandColour(j).withMultipliedAlpha(0.7f));
            g.strokePath(bandCurves[size_t(j)], juce::PathStrokeType(thickness * 1.1f));
        }
    g.setColour(findColour(kText, true));
    g.strokePath(sumPath, juce::PathStrokeType(thickness * 1.2f));
}
