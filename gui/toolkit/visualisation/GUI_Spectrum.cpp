/*
 * Draws a decaying spectrum curve and a two-row LED level meter. For the spectrum, each frame goes
 * through step(), which updates the held levels and rebuilds the path, and paint() only fills the
 * stored path. The meter keeps a level, a time and a lit count per channel and repaints when a
 * count changes.
 */
#include "gui/toolkit/visualisation/GUI_Spectrum.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Tarq
{
GUI_Spectrum::GUI_Spectrum()
{
    setName("spectrum");
    clear();
}

// Does nothing while the vector is still empty; the first frame allocates it at the same floor.
void GUI_Spectrum::clear() { std::fill(levels.begin(), levels.end(), -100.0f); }

void GUI_Spectrum::step(const float* db)
{
    if (levels.empty()) levels.assign(SpectrumFifo::kBins, -100.0f);
    for (size_t k = 1; k < levels.size(); ++k)
    {
        // The fall comes before the comparison: a bin held at -40 drops to -41, then a new -40.5
        // replaces it. Non-finite input only lets the bin fall.
        if (levels[k] > -100.0f) levels[k] -= 1.0f;
        if (std::isfinite(db[k]) && db[k] > levels[k]) levels[k] = db[k];
    }
    rebuildPath();
    repaint();
}

void GUI_Spectrum::setSpectrum(const float* decibels)
{
    if (decibels != nullptr) step(decibels);
}

void GUI_Spectrum::updateFromFifo(SpectrumFifo& fifo)
{
    auto* spectrum = &fifo;
    if (levels.empty()) levels.assign(SpectrumFifo::kBins, -100.0f);
    float frame[SpectrumFifo::kBins];
    const int advance = juce::jmax(1, int(sampleRate / juce::jmax(1.0f, frameRate)));
    // Every frame drained costs the held peaks 1 dB, so several waiting frames make them fall
    // several dB in one call.
    while (spectrum->getSpectrum(frame, advance))
        step(frame);
}

void GUI_Spectrum::rebuildPath()
{
    path.clear();
    const int n = int(levels.size());
    const float W = float(getWidth()), H = float(getHeight());
    if (n >= 2)
    {
        auto x = [&](int i) { return frequencyToX(float(i) * 0.5f * sampleRate / float(n), W); };
        auto y = [&](int i) { return levelToY(levels[size_t(i)], H); };
        // The outline starts outside the left edge. At silence y is H, which becomes H - 0.5 + 1.5
        // = H + 1, so a silent curve lies just below the view.
        path.startNewSubPath(-2.0f, juce::jmin(H - 0.5f, y(1)) + 1.5f);
        float lastX = x(1), yMin = 5000.0f;
        for (int i = 2; i < n; ++i)
        {
            yMin = juce::jmin(yMin, y(i));
            const float xi = x(i);
            // Bins closer than two pixels are merged, keeping the smallest y and so the loudest
            // level. The last bin always ends the curve.
            if (xi - lastX >= 2.0f || i == n - 1)
            {
                path.lineTo(xi, juce::jmin(H - 0.5f, yMin) + 1.5f);
                yMin = 5000.0f;
                lastX = xi;
            }
        }
    }
    else
        path.startNewSubPath(-2.0f, H + 2.0f);
    path.lineTo(W + 2.0f, H + 2.0f);
    path.lineTo(-2.0f, H + 2.0f);
    path.closeSubPath();
}

void GUI_Spectrum::drawGrid(juce::Graphics& g)
{
    const float W = float(getWidth()), H = float(getHeight());
    g.setColour(findColour(0x2000004, false).withAlpha(0.3f));
    for (float f : {31.25f, 62.5f, 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f})
        g.drawVerticalLine(int(frequencyToX(f, W)), 0.0f, H);
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 7.0f));
    else g.setFont(7.0f);
    const std::pair<const char*, float> labels[] = {{"125 Hz", 125.0f}, {"1 kHz", 1000.0f}, {"8 kHz", 8000.0f}};
    for (auto [text, f] : labels)
        g.drawText(text, juce::Rectangle<float>(float(int(frequencyToX(f, W) - 50.0f)), 0.0f, 100.0f, H),
                   juce::Justification::centredBottom, false);
    for (int d : {-60, -40, -20, 0})
    {
        const float y = levelToY(float(d), H);
        g.drawHorizontalLine(int(y), 0.0f, W);
        g.drawText(juce::String(d) + " dB", juce::Rectangle<float>(0.0f, float(int(y)), W, H),
                   juce::Justification::topRight, false);
    }
}

void GUI_Spectrum::paint(juce::Graphics& g)
{
    GUI_AudioVisualization::paint(g);
    float alpha = 1.0f;
    if (showGrid)
    {
        drawGrid(g);
        alpha = 0.7f;
    }
    g.setColour(fillColour.withMultipliedAlpha(alpha));
    g.fillPath(path);
}

void GUI_LEDMeter::update(float x, double t, float& level, double& time, int& lit)
{
    // Zero, negative and non-finite input all count as silence, which keeps the logarithm within
    // its domain.
    const float dB = x > 0.0f && std::isfinite(x) ? juce::jmax(20.0f * std::log10(x), -100.0f) : -100.0f;
    const float v = dB < -60.0f ? 0.0f : (dB > 0.0f ? 1.0f : dB / 60.0f + 1.0f);
    // The curve gives quiet levels fewer segments: -30 dB gives v = 0.5 and c = 0.375, which
    // lights round(5.25) = 5 of 14.
    float c = 0.5f * v + 0.5f * v * v;
    // A rise is immediate; otherwise the level drops by the seconds since the last update, so 0.8
    // becomes 0.55 after 0.25 s, whatever the refresh rate.
    if (!(c > level)) c = juce::jmax(float(level - (t - time)), 0.0f);
    level = c;
    time = t;
    const int newLit = juce::roundToInt(c * 14.0f);
    if (newLit != lit)
    {
        lit = newLit;
        repaint();
    }
}

void GUI_LEDMeter::setLevels(float left, float right)
{
    // One reading serves both channels, so they decay in step.
    const double t = juce::Time::getMillisecondCounterHiRes() * 0.001;
    update(left, t, levelLeft, timeLeft, litLeft);
    update(right, t, levelRight, timeRight, litRight);
}

void GUI_LEDMeter::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const juce::Colour off(0xFF161A20), on(0xFFACBDD5), top(0xFFFC8152);
    for (int row = 0; row < 2; ++row)
    {
        // The 74.07 width is 14 segments of 4 plus 13 gaps of 1.39. Both rows together are 7.36 +
        // 4 = 11.36 high, hence the 5.68 that centres them.
        auto r = juce::Rectangle<float>(b.getX() + b.getWidth() / 2 - 37.035f, b.getY() + b.getHeight() / 2 - 5.68f + 7.36f * float(row), 74.07f, 4.0f);
        const int lit = row == 0 ? litLeft : litRight;
        for (int i = 0; i < 14; ++i)
        {
            const auto segment = r.removeFromLeft(juce::jmin(4.0f, r.getWidth()));
            g.setColour(i < lit ? (i == 13 ? top : on) : off);
            g.fillRect(segment);
            r.removeFromLeft(juce::jmin(1.39f, r.getWidth()));
        }
    }
}
} // namespace Tarq
