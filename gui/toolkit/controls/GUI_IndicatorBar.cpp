/*
 * Draws level bars with an optional peak mark. setProportion stores a rounded level and maintains
 * the peak, and paint turns both into pixels. GUI_DecibelBar puts a decibel curve and timed decay
 * in front of it: its update computes the level, passes it to setProportion and then lowers the
 * peak itself. GUI_LevelMeter paints the same state with rounded ends and a single colour.
 */
#include "gui/toolkit/controls/GUI_IndicatorBar.h"

#include <cmath>

namespace Tarq
{
void GUI_IndicatorBar::setProportion(float v)
{
    if (getWidth() <= 0 || getHeight() <= 0) return;
    // Levels are rounded to a sixteenth of a pixel so that smaller changes cause no repaint: at
    // 100 pixels n is 1600, and 0.5001 becomes 800 / 1600 = 0.5.
    const int n = 16 * (vertical ? getHeight() : getWidth());
    const float clamped = std::isfinite(v) ? juce::jlimit(0.0f, 1.0f, v) : 0.0f;
    const float q = float(juce::roundToInt(clamped * float(n))) / float(n);
    if (q != proportion)
    {
        proportion = q;
        repaint();
    }
    if (peakHoldSeconds <= 0.0f) return;
    const double t = now();
    // A higher level always moves the peak. Once the hold time is over the peak drops straight to
    // the current level, unless peakFalls leaves the descent to GUI_DecibelBar::update.
    if (q > peak || (!peakFalls && t - peakTime > peakHoldSeconds))
    {
        peak = q;
        peakTime = t;
        repaint();
    }
}

void GUI_IndicatorBar::paint(juce::Graphics& g)
{
    const float w = float(getWidth()), h = float(getHeight());
    juce::Graphics::ScopedSaveState save(g);
    if (cornerSize > 0.1f)
    {
        juce::Path clip;
        clip.addRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
        g.reduceClipRegion(clip);
    }
    if (!isEnabled())
    {
        const auto c = findColour(disabledColourId);
        if (!c.isTransparent()) g.fillAll(c);
        return;
    }
    const auto bar = findColour(barColourId), track = findColour(trackColourId);
    const float length = vertical ? h : w;
    const float lit = proportion * length;
    // Maps a distance along the bar to a rectangle; vertical bars count from the bottom up.
    auto span = [&](float from, float size) {
        return vertical ? juce::Rectangle<float>(0, h - from - size, w, size) : juce::Rectangle<float>(from, 0, size, h);
    };
    if (!track.isTransparent() && lit != length)
    {
        g.setColour(track);
        g.fillRect(span(lit, juce::jmax(0.0f, length - lit)));
    }
    g.setColour(bar);
    if (lit > 0.01f) g.fillRect(span(0, lit));
    const float p = peak * length;
    if (peakHoldSeconds > 0.0f && p > 0.01f && p > lit) g.fillRect(vertical ? juce::Rectangle<float>(0, h - p, w, 2) : juce::Rectangle<float>(p, 0, 2, h));
}

GUI_DecibelBar::GUI_DecibelBar()
{
    peakFalls = true;
    peakHoldSeconds = 1.0f;
}

float GUI_DecibelBar::displayCurve(float x)
{
    // Zero, negative and non-finite gains count as -100 dB. The range from -60 to 0 dB maps to 0
    // to 1, then p is averaged with its square: a gain of 0.1 is -20 dB, p is 0.667 and the result
    // about 0.556.
    const float dB = x > 0.0f && std::isfinite(x) ? juce::jmax(20.0f * std::log10(x), -100.0f) : -100.0f;
    const float p = dB < -60.0f ? 0.0f : (dB > 0.0f ? 1.0f : 1.0f + dB / 60.0f);
    return 0.5f * p + 0.5f * p * p;
}

void GUI_DecibelBar::update(std::optional<float> gain, double t)
{
    const float release = releaseSeconds > 0.0f ? releaseSeconds : 1.0f;
    // Full scale takes releaseSeconds to fall: with a release of 2 and 0.1 seconds elapsed, fall
    // is 0.05. A time running backwards gives no fall.
    const float fall = float(juce::jmax(0.0, t - lastTime)) / release;
    // Without a gain, -1 lies below any level, so the bar simply falls.
    const float d = gain ? displayCurve(*gain) : -1.0f;
    level = d > level ? d : juce::jmax(0.0f, level - fall);
    setProportion(level);
    // setProportion stamps peakTime from now(), so t must come from the same clock.
    if (t - peakTime > peakHoldSeconds)
    {
        const float fallen = juce::jmax(0.0f, peak - fall);
        if (fallen != peak)
        {
            peak = fallen;
            repaint();
        }
    }
    lastTime = t;
}

void GUI_LevelMeter::paint(juce::Graphics& g)
{
    const float w = float(getWidth()), h = float(getHeight());
    juce::Graphics::ScopedSaveState save(g);
    juce::Path clip;
    // A radius of half the shorter side gives fully rounded ends.
    clip.addRoundedRectangle(getLocalBounds().toFloat(), juce::jmin(w, h) / 2.0f);
    g.reduceClipRegion(clip);
    const auto c = findColour(0x2000004, false);
    const float length = vertical ? h : w;
    const float lit = proportion * length;
    g.setColour(c.withAlpha(0.1f));
    g.fillRect(vertical ? juce::Rectangle<float>(0, 0, w, juce::jmax(0.0f, h - lit))
                        : juce::Rectangle<float>(lit, 0, juce::jmax(0.0f, w - lit), h));
    // A disabled meter shows only the faint unlit part.
    if (!isEnabled()) return;
    g.setColour(c);
    if (lit > 0.01f) g.fillRect(vertical ? juce::Rectangle<float>(0, h - lit, w, lit) : juce::Rectangle<float>(0, 0, lit, h));
    const float p = peak * length;
    if (p > 0.01f && p > lit) g.fillRect(vertical ? juce::Rectangle<float>(0, h - p, w, 2) : juce::Rectangle<float>(p, 0, 2, h));
}
} // namespace Tarq
