/*
 * Reduces a copied audio buffer to one minimum and maximum per pixel column and paints the result
 * as a filled band per channel. setBuffer fixes the scale from the current width and builds the
 * paths in sample units; painting then just stretches them into lanes. The same scale places the
 * play position and the markers, so the bounds should be set before the buffer. Position markers
 * and grain markers replace each other.
 */
#include "gui/toolkit/drawing/BufferRenderer.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"

#include <cmath>

namespace Tarq
{
void BufferRenderer::setBuffer(const juce::AudioBuffer<float>& source)
{
    buffer.makeCopyOf(source);
    length = buffer.getNumSamples();
    if (channelPaths.size() != buffer.getNumChannels())
    {
        channelPaths.clear();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channelPaths.add(new ChannelPath());
    }
    // An unplaced renderer (no width yet) gets one column for the whole buffer instead of a division by zero.
    samplesPerPixel = getWidth() > 0 ? float(length) / float(getWidth()) : float(juce::jmax(length, 1));
    // An empty buffer would give a scale of 0, by which the painting code divides.
    if (!(samplesPerPixel > 0.0f)) samplesPerPixel = 1.0f;
    updatePaths();
}

void BufferRenderer::clear()
{
    // A zero length is what makes paint stop after the background.
    length = 0;
    channelPaths.clear();
    repaint();
}

void BufferRenderer::setPositionMarkers(const std::vector<int>& markers)
{
    // The repaint is skipped only if the markers are the same and no grain markers have to give
    // way.
    if (markers == positionMarkers && grainMarkers.empty()) return;
    positionMarkers = markers;
    grainMarkers.clear();
    repaint();
}

void BufferRenderer::setGrainMarkers(const std::vector<GrainMarker>& grains)
{
    if (grains == grainMarkers && positionMarkers.empty()) return;
    grainMarkers = grains;
    positionMarkers.clear();
    repaint();
}

void BufferRenderer::setColours(juce::Colour wave, juce::Colour ahead, juce::Colour background)
{
    waveColour = wave;
    aheadColour = ahead;
    backgroundColour = background;
    repaint();
}

void BufferRenderer::updatePaths()
{
    // Smallest band height in sample units, so that silence stays visible: at height 100 it is
    // 0.05, which a single lane draws 2.5 pixels high.
    const float t = getHeight() > 0 ? 5.0f / float(getHeight()) : 0.0f;
    const int width = getWidth();
    for (int ch = 0; ch < channelPaths.size(); ++ch)
    {
        auto& p = *channelPaths[ch];
        const int n = int(float(length) / samplesPerPixel);
        if (n != p.numPoints)
        {
            p.numPoints = n;
            p.mins.resize(size_t(n));
            p.maxs.resize(size_t(n));
        }
        const float* s = buffer.getReadPointer(ch);
        // c counts down the samples left in the column and carries the fraction over: at 2.5
        // samples per pixel the columns take 3, 2, 3, 2 samples. lo and hi start at 0, so each
        // column includes the zero line.
        float c = samplesPerPixel, lo = 0.0f, hi = 0.0f;
        size_t k = 0;
        for (int i = 0; i < length; ++i)
        {
            // NaN and infinity count as silence, as they would spoil the path.
            const float v = std::isfinite(s[i]) ? s[i] : 0.0f;
            lo = juce::jmin(lo, v);
            hi = juce::jmax(hi, v);
            c -= 1.0f;
            // The last sample closes a partly filled column. Ten samples at 4 per pixel make three
            // columns though numPoints is 2, hence the push_back below.
            if (c <= 0.0f || i == length - 1)
            {
                if (hi - lo < t)
                {
                    lo -= t / 2;
                    hi += t / 2;
                }
                if (k >= p.mins.size())
                {
                    p.mins.push_back(lo);
                    p.maxs.push_back(hi);
                }
                else
                {
                    p.mins[k] = lo;
                    p.maxs[k] = hi;
                }
                ++k;
                c += juce::jmax(samplesPerPixel, 1.0f);
                lo = hi = 0.0f;
            }
        }
        // The outline runs right along the maxima, drops to zero and comes back along the minima,
        // limited by both the width and numPoints.
        p.path.clear();
        p.path.startNewSubPath(-2.0f, 0.0f);
        int e = 0;
        for (; e < width && e < p.numPoints; ++e)
            p.path.lineTo(float(e), size_t(e) < p.maxs.size() ? p.maxs[size_t(e)] : 0.0f);
        p.path.lineTo(float(e + 1), 0.0f);
        for (int x = juce::jmin(e, p.numPoints) - 1; x >= 0; --x)
            p.path.lineTo(float(x), size_t(x) < p.mins.size() ? p.mins[size_t(x)] : 0.0f);
        p.path.closeSubPath();
    }
    repaint();
}

void BufferRenderer::drawChannels(juce::Graphics& g, juce::Colour colour)
{
    g.setColour(colour);
    const int n = channelPaths.size();
    if (n == 0) return;
    auto area = getLocalBounds().toFloat();
    const float L = area.getHeight() / float(n);
    for (auto* p : channelPaths)
    {
        const auto lane = area.removeFromTop(juce::jmin(L, area.getHeight()));
        // The negative scale turns positive samples upwards around the lane's middle: in a lane 50
        // high, 0.5 lands 12.5 below its top.
        const auto t = juce::AffineTransform::scale(1.0f, -L / 2.0f).translated(0.0f, lane.getY() + L / 2.0f);
        // With several lanes, clipping keeps samples beyond full scale out of the neighbouring
        // lane.
        if (n > 1)
        {
            juce::Graphics::ScopedSaveState save(g);
            g.reduceClipRegion(lane.getSmallestIntegerContainer());
            g.fillPath(p->path, t);
        }
        else
            g.fillPath(p->path, t);
    }
}

void BufferRenderer::paint(juce::Graphics& g)
{
    const float W = float(getWidth()), H = float(getHeight());
    const auto b = getLocalBounds().toFloat();
    if (onPaint) onPaint(g);
    if (!backgroundColour.isTransparent())
        fillRoundedRectangle(g, backgroundColour, cornerMask, juce::Colours::transparentBlack, b, 3.0f, 1.0f);
    if (length == 0) return;
    // A negative position means no playback, and the whole wave gets one colour. Otherwise sample
    // 400 at 4 per pixel splits the colours at x = 100.
    const float p = position >= 0 ? juce::jmax(float(position) / samplesPerPixel, 0.0f) : 0.0f;
    if (position < 0) drawChannels(g, waveColour);
    else if (p <= 0.1f) drawChannels(g, aheadColour);
    else
    {
        {
            juce::Graphics::ScopedSaveState save(g);
            g.reduceClipRegion(0, 0, juce::roundToInt(p), int(H));
            drawChannels(g, waveColour);
        }
        juce::Graphics::ScopedSaveState save(g);
        // Both clips use the same rounded x, so the two colours meet without gap or overlap.
        g.reduceClipRegion(juce::roundToInt(p), 0, juce::roundToInt(juce::jmax(W - p, 0.0f)), int(H));
        drawChannels(g, aheadColour);
    }
    if (channelPaths.size() == 2)
    {
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(0.0f, 0.495f * H, W, 0.01f * H);
    }
    if (position >= 0)
    {
        // Tints the part from the position to the right end and marks both ends with a line at
        // most 1 wide.
        auto a = juce::Rectangle<float>(p, 0.0f, juce::jmax(W - p, 0.0f), H);
        const juce::Colour blue(0xff6495ed);
        g.setColour(blue.withAlpha(0.2f));
        g.fillRect(a);
        g.setColour(blue.withAlpha(0.7f));
        g.fillRect(a.removeFromLeft(juce::jmin(1.0f, a.getWidth())));
        g.fillRect(a.removeFromRight(juce::jmin(1.0f, a.getWidth())));
    }
    g.setColour(juce::Colour(0xffffff00));
    for (int m : positionMarkers)
        g.fillRect(float(m) / samplesPerPixel, 0.0f, 1.5f, H);
    drawGrainMarkers(g, grainMarkers, samplesPerPixel, H);
}

void BufferRenderer::drawGrainMarkers(juce::Graphics& g, const std::vector<GrainMarker>& grains, float samplesPerPixel,
                                      float H)
{
    // The bar height follows the view between 2 and 10: a view 81 high gives 12 - 6 = 6.
    const float s = juce::jlimit(2.0f, 10.0f, H * 4.0f / 27.0f - 6.0f);
    for (const auto& grain : grains)
    {
        if (!std::isfinite(grain.position) || !std::isfinite(grain.y)) continue;
        const float x = std::trunc(grain.position) / samplesPerPixel;
        // Level 0 stays faintly visible at 0.1 and level 1 gives 0.6.
        g.setColour(juce::Colour(0xffffff00).withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, 0.1f + 0.5f * grain.level)));
        // y runs from -1 at the top to 1 at the bottom; 0 centres the bar.
        g.fillRect(x - 1.0f, ((grain.y + 1.0f) * H - s) / 2.0f, 2.0f, s);
    }
}
} // namespace Tarq
