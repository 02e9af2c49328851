/*
 * Draws one equalizer band's response over a logarithmic frequency grid. createResponsePath
 * computes the band's coefficients from the effect's parameters into a local band and hands
 * sampleResponse a magnitude function; the result is made twice, closed for the fill and open for
 * the stroke. Both paths are cached and rebuilt on a resize or a reported parameter change,
 * whereas paint builds the grid anew.
 */
#include "gui/pages/fx/GUI_EQVisualizer.h"

#include "dsp/effects/Equalizer.h"

#include <cmath>

namespace
{
constexpr int kText = 0x2000004;

// Note-number axis: n from 0 to 136, shown from about 16.6 Hz (u = 0) to 19.9 kHz (u = 1).
float unitOfNote(float n)
{
    return n * 1.1f / 135.0f - 0.1f;
}
} // namespace

GUI_EQVisualizer::GUI_EQVisualizer(Tarq::fx::Equalizer* e) : effect(e) {}

float GUI_EQVisualizer::frequencyToX(float hz, float width)
{
    // Note 69 is 440 Hz and an octave is 12 notes, so 880 Hz gives 81 and lands at about 0.56 of
    // the width.
    const float n = 69.0f + 12.0f * std::log2(hz / 440.0f);
    return unitOfNote(n) * width + 1.0f;
}

float GUI_EQVisualizer::levelToY(float db, float height)
{
    // +24 dB lies 1.25 pixels below the top and -24 dB as far above the bottom, which leaves room
    // for the stroke; 0 dB is exactly in the middle.
    return (24.0f - db) / 48.0f * (height - 2.5f) + 1.25f;
}

juce::Path GUI_EQVisualizer::sampleResponse(const std::function<float(float)>& magnitude, float centre, float w,
                                            float h, bool closed)
{
    juce::Path p;
    auto at = [&](float u, float db) { return juce::Point<float>(u * w, levelToY(db, h)); };
    if (closed) p.startNewSubPath(at(0.0f, 0.0f));
    // About one sample per pixel, whatever the width.
    const float step = 136.0f / w;
    float previous = 0.0f;
    bool first = true;
    for (float n = 0.0f; n < 136.0f; n += step)
    {
        // Inverse of the note formula in frequencyToX, as 69 / 12 = 5.75.
        const float f = 440.0f * std::exp2(n / 12.0f - 5.75f);
        // The first sample at or beyond the centre is measured at the centre itself, so a narrow
        // peak or notch keeps its full depth. With a centre of 1000 Hz and samples at 995 and
        // 1003, the second is evaluated at 1000.
        const float e = previous < centre ? std::min(centre, f) : f;
        previous = f;
        const float m = magnitude(e);
        // A full notch can have magnitude 0, whose logarithm is infinite; -100 dB keeps the point
        // finite and well below the view.
        const float level = m > 0.0f ? std::max(-100.0f, 20.0f * std::log10(m)) : -100.0f;
        const auto point = at(unitOfNote(n), level);
        if (first && !closed)
            p.startNewSubPath(point);
        else
            p.lineTo(point);
        first = false;
    }
    if (closed)
    {
        // Returning to the 0 dB line makes the fill cover the area between it and the curve, for
        // boosts and cuts alike.
        p.lineTo(at(1.0f, 0.0f));
        p.closeSubPath();
    }
    return p;
}

juce::Path GUI_EQVisualizer::createResponsePath(bool closed) const
{
    if (effect == nullptr) return {};
    using Tarq::fx::Equalizer;
    Tarq::fx::EqBand band{};
    const float centre = effect->getParameter(Equalizer::kFrequency) * 22050.0f;
    Tarq::fx::computeBandCoefficients(band, int(effect->getParameter(Equalizer::kType)), centre,
                                      effect->getParameter(Equalizer::kGain) * 48.0f - 24.0f,
                                      effect->getParameter(Equalizer::kQ), kRate);
    return sampleResponse([&](float hz) { return std::abs(Tarq::fx::getBandResponse(band, hz / kRate)); },
                          effect->getParameter(Equalizer::kFrequency) * 22050.0f, float(getWidth()),
                          float(getHeight()), closed);
}

void GUI_EQVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    fillPath = createResponsePath(true);
    curvePath = createResponsePath(false);
}

void GUI_EQVisualizer::update()
{
    if (effect == nullptr || !effect->consumeParametersChanged()) return;
    fillPath = createResponsePath(true);
    curvePath = createResponsePath(false);
    repaint();
}

juce::Path GUI_EQVisualizer::buildGrid(float w, float h, std::initializer_list<float> levels)
{
    juce::Path grid;
    auto vertical = [&](float x) { grid.addRectangle(x - 0.375f, 0.0f, 0.75f, h); };
    vertical(0.0f);
    vertical(w);
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
        for (int k = 1; k <= (decade < 10000.0f ? 9 : 1); ++k)
            vertical(frequencyToX(decade * float(k), w));
    for (float db : levels)
        grid.addRectangle(0.0f, (24.0f - db) / 48.0f * h - 0.375f, w, 0.75f);
    return grid;
}

void GUI_EQVisualizer::paint(juce::Graphics& g)
{
    const auto grid = buildGrid(float(getWidth()), float(getHeight()), {-24.0f, -12.0f, 0.0f, 12.0f, 24.0f});
    g.setColour(findColour(kText, false).withAlpha(0.15f));
    g.fillPath(grid);
    fillCurveGradient(g, fillPath, {}, 1.0f);
    strokeCurve(g, curvePath, {}, 0.8f, 0.8f);
}
