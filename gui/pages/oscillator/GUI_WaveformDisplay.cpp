/*
 * Reduces a copy of the sample buffer to a path in unit coordinates and paints it stretched to the
 * component. The path depends on the samples and the width, so setSamples and resized rebuild it.
 * Markers and level only repaint, since paint applies the gain as a vertical scale and the rest as
 * colour.
 */
#include "gui/pages/oscillator/GUI_WaveformDisplay.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDisplayColourId = 0x200000f;
}

GUI_WaveformDisplay::GUI_WaveformDisplay()
{
    intensity = 0.0f;
}

void GUI_WaveformDisplay::setSamples(const Tarq::i16* first, const Tarq::i16* second, Tarq::u32 count)
{
    firstChannel.clear();
    secondChannel.clear();
    if (first != nullptr && count > 0)
    {
        firstChannel.assign(first, first + count);
        if (second != nullptr) secondChannel.assign(second, second + count);
    }
    rebuildOutline();
    repaint();
}

void GUI_WaveformDisplay::setMarkerA(float gainDb)
{
    markerA = gainDb;
    repaint();
}

void GUI_WaveformDisplay::setMarkerB(float pitch)
{
    markerB = pitch;
    repaint();
}

void GUI_WaveformDisplay::setLevel(float level)
{
    // The level is clamped before the comparison, so 1.5 counts as 1 and causes no repaint when
    // the intensity is already there.
    if (juce::approximatelyEqual(juce::jlimit(0.0f, 1.0f, level), intensity)) return;
    setIntensity(level);
    repaint();
}

void GUI_WaveformDisplay::resized()
{
    rebuildOutline();
    repaint();
}

void GUI_WaveformDisplay::rebuildOutline()
{
    const int n = getWidth();
    // Nothing loaded leaves only the centre line.
    if (firstChannel.empty())
    {
        outline.clear();
        return;
    }
    // Without a width there are no columns to divide the samples among; resized calls again once
    // there is one.
    if (n < 1) return;
    const size_t count = firstChannel.size();
    const size_t perColumn = count / size_t(n);
    std::vector<juce::Range<float>> columns(static_cast<size_t>(n));
    juce::Range<float> all;
    size_t read = 0, remaining = count;
    // The second channel is read with the first one's indices, so it takes part only when both
    // have the same length. The two then share one outline, the lowest and highest of either.
    const bool stereo = secondChannel.size() == count;
    for (auto& column : columns)
    {
        const size_t k = std::min(perColumn, remaining);
        // Every column reaches the centre line.
        int low = 0, high = 0;
        for (size_t i = read; i < read + k; ++i)
        {
            low = std::min<int>(low, firstChannel[i]);
            high = std::max<int>(high, firstChannel[i]);
            if (stereo)
            {
                low = std::min<int>(low, secondChannel[i]);
                high = std::max<int>(high, secondChannel[i]);
            }
        }
        read += k;
        remaining -= k;
        column = {float(low) / 32768.0f, float(high) / 32768.0f};
        all = all.getUnionWith(column);
    }
    // Flipped so that positive samples point up; a quiet buffer stays small.
    const float peak = std::max(all.getEnd(), std::abs(all.getStart()));
    // One pixel column in unit coordinates; the path starts and ends four of these outside the 0
    // to 1 range.
    const float step = 1.0f / float(n);
    outline.clear();
    // A line takes three values in a JUCE path and the two loops add 2n lines, hence 6n; the 8
    // covers the start and the right end point.
    outline.preallocateSpace(6 * n + 8);
    outline.startNewSubPath(-4.0f * step, 0.0f);
    // The first pass draws the lower edge from left to right and the second returns along the
    // upper edge, which closes the shape. Both multiply by the peak: in a buffer peaking at 0.5,
    // the loudest column is drawn at 0.25.
    for (int i = 0; i < n; ++i)
        outline.lineTo(float(i) * step, columns[size_t(i)].getStart() * -peak);
    outline.lineTo(1.0f + 4.0f * step, 0.0f);
    for (int i = n; i-- > 0;)
        outline.lineTo(float(i) * step, columns[size_t(i)].getEnd() * -peak);
}

void GUI_WaveformDisplay::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // Decibels to a linear factor: 0 dB gives 1, -20 dB gives 0.1 and +6 dB about 2.
    const float gain = std::pow(10.0f, 0.05f * markerA);
    // At a gain of 1, y from -1 to 1 fills the full height, and the shift puts y 0 on the middle
    // line.
    const auto transform = juce::AffineTransform::scale(b.getWidth(), gain * b.getHeight() / 2.0f)
                               .translated(b.getX(), b.getY() + b.getHeight() / 2.0f);
    // -48 dB takes all colour out, +8 dB doubles it; the pitch turns the hue a little.
    setSaturation(markerA > 0.0f ? markerA / 8.0f + 1.0f : markerA / 48.0f + 1.0f);
    setHueShift(markerB * -0.0005f + std::ldexp(1.0f, -28));
    const auto fill = findColour(kDisplayColourId, true).overlaidWith(getCurveColour(1.0f).withMultipliedAlpha(0.3f));
    g.setColour(fill);
    g.fillPath(outline, transform);
    g.fillRect(b.getX(), b.getY() + b.getHeight() / 2.0f - 0.5f, b.getWidth(), 1.0f);
}
