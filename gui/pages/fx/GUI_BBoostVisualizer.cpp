/*
 * Draws an equalizer's frequency response by sending an impulse through a separate instance with
 * the same settings. update compares the four parameters with the last measured ones and, on a
 * difference, runs computeResponse and then buildPaths, which reads the decibels the former left
 * behind. A resize only rebuilds the paths, since the measurement does not depend on pixels.
 */
#include "gui/pages/fx/GUI_BBoostVisualizer.h"

#include "dsp/effects/LMH_Equalizer.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr int kOrder = 12; // 4096 samples
constexpr int kLength = 1 << kOrder;
} // namespace

GUI_BBoostVisualizer::GUI_BBoostVisualizer(Tarq::fx::LMH_Equalizer* e) : GUI_FX_Visualisation(e), effect(e) {}

void GUI_BBoostVisualizer::update()
{
    GUI_FX_Visualisation::update();
    if (effect == nullptr) return;
    std::array<float, 4> now{};
    for (int k = 0; k < 4; ++k)
        now[size_t(k)] = effect->getParameter(k);
    if (now == seen) return;
    seen = now;
    computeResponse();
    buildPaths();
    repaint();
}

void GUI_BBoostVisualizer::computeResponse()
{
    decibels.assign(kBins, 0.0f);
    Tarq::fx::LMH_Equalizer probe;
    probe.setSampleRate(kRate);
    for (int k = 0; k < 4; ++k)
        probe.setParameter(k, seen[size_t(k)]);
    probe.reset();
    // The in-place transform needs twice the FFT length as workspace, so only the left buffer,
    // which is analysed, is doubled.
    std::vector<float> left(size_t(2 * kLength), 0.0f), right(size_t(kLength), 0.0f);
    left[0] = right[0] = 1.0f;
    float* channels[2] = {left.data(), right.data()};
    probe.process(channels, kLength);
    juce::dsp::FFT fft(kOrder);
    fft.performFrequencyOnlyForwardTransform(left.data(), true);
    // The tiny addend keeps log10 away from zero; a silent bin comes out near -379 dB.
    for (int i = 0; i < kBins; ++i)
        decibels[size_t(i)] = 20.0f * std::log10(std::sqrt(left[size_t(i)] * left[size_t(i)] + 1.1754944e-38f));
}

float GUI_BBoostVisualizer::levelAt(float hz) const
{
    if (decibels.empty()) return 0.0f;
    // Bins are about 10.8 Hz apart: 1000 Hz gives 92.9 and so bin 93.
    const int bin = juce::jlimit(0, kBins - 1, int(std::round(hz * 2.0f * kBins / kRate)));
    return decibels[size_t(bin)];
}

void GUI_BBoostVisualizer::buildPaths()
{
    const float w = float(getWidth()), h = float(getHeight());
    juce::Path p;
    p.startNewSubPath(-1.0f, h / 2.0f);
    if (!decibels.empty() && w > 0.0f)
    {
        const float lo = std::log10(20.0f), hi = std::log10(20000.0f);
        float lastX = -1000.0f, yMin = 1.0e9f;
        // Bin 0 is 0 Hz, which has no place on a logarithmic axis.
        for (int i = 1; i < kBins; ++i)
        {
            const float f = float(i) * 0.5f * kRate / float(kBins);
            const float x = w * (std::log10(f) - lo) / (hi - lo);
            const float y = h - (juce::jlimit(-30.0f, 30.0f, decibels[size_t(i)]) + 30.0f) * h / 60.0f;
            // Many bins share a pixel at high frequencies. The smallest y, the loudest bin, is
            // kept until 3 pixels have passed, so narrow peaks survive the thinning.
            yMin = std::min(yMin, y);
            if (x - lastX >= 3.0f || i == kBins - 1)
            {
                p.lineTo(x, std::min(h - 0.5f, yMin) + 1.5f);
                lastX = x;
                yMin = 1.0e9f;
            }
        }
    }
    p.lineTo(w + 1.0f, h / 2.0f);
    stroke = p.createPathWithRoundedCorners(3.0f);
    fill = stroke;
    // Both ends lie at half height, so the closing edge runs along the 0 dB line.
    fill.closeSubPath();
}

void GUI_BBoostVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    buildPaths();
}

void GUI_BBoostVisualizer::paint(juce::Graphics& g)
{
    fillCurve(g, fill, {}, 1.0f);
    strokeCurve(g, stroke, {}, 1.0f, 1.0f);
}
