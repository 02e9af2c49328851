/*
 * Draws one stretch of an audio buffer as a waveform and turns view and wheel requests into a new
 * stretch. Buffer, view and zoom changes all end in setRange, which keeps the range inside the
 * buffer and repaints. frameToX and xToFrame take their scale from that range and the component
 * width, and both zooming and painting rely on them. paint splits the area into active and grey
 * parts, then paintWaveform gives each channel a lane and picks peaks or a sample line by zoom.
 */
#include "gui/pages/usersamples/GUI_BufferRenderer.h"

#include <cmath>

namespace Tarq
{
GUI_BufferRenderer::GUI_BufferRenderer()
{
    setInterceptsMouseClicks(false, false);
}

void GUI_BufferRenderer::setBuffer(const juce::AudioBuffer<float>* b)
{
    buffer = b;
    setRange(0, b != nullptr ? b->getNumSamples() : 0);
}

void GUI_BufferRenderer::setRange(juce::int64 start, juce::int64 end)
{
    const juce::int64 frames = buffer != nullptr ? buffer->getNumSamples() : 0;
    start = juce::jlimit<juce::int64>(0, frames, start);
    // The end is limited from the new start, so a reversed pair becomes an empty range at start
    // instead of a negative length.
    end = juce::jlimit<juce::int64>(start, frames, end);
    // An unchanged range repaints nothing, so code that rewrites the samples behind it has to call
    // repaint() itself, as GUI_CloseUpView::fill does.
    if (juce::Range<juce::int64>(start, end) == range) return;
    range = {start, end};
    repaint();
}

void GUI_BufferRenderer::setView(double start, double end)
{
    const auto total = double(getTotalLength());
    if (end - start < double(juce::jmin<juce::int64>(kMinViewFrames, getTotalLength()))) return;
    // A view pushed past an edge keeps its width where it can.
    const double width = juce::jmin(end - start, total);
    if (start < 0.0) start = 0.0, end = width;
    // With 1000 frames, a request for 900..1100 has width 200 and becomes 800..1000.
    if (end > total) end = total, start = total - width;
    const auto before = range;
    const auto first = juce::int64(std::llround(start));
    // Start and width are rounded separately, so panning does not change the width by a frame. The
    // sum can pass the end by one, which setRange cuts off.
    setRange(first, first + juce::int64(std::llround(width)));
    if (range != before && onViewChanged) onViewChanged();
}

void GUI_BufferRenderer::zoomAround(float x, float delta)
{
    if (delta == 0.0f || range.isEmpty()) return;
    const double factor = juce::jlimit(0.2, 1.9, 1.0 - 0.7 * double(delta));
    const double width = double(range.getLength()), wider = factor * width;
    const double p = xToFrame(x);
    // Scales the distance from the start to frame p, so p stays under the pointer. With 0..1000
    // shown, p = 500 and delta 1, the factor is 0.3 and the view becomes 350..650.
    const double start = (double(range.getStart()) - p) * wider / width + p;
    setView(start, start + wider);
}

float GUI_BufferRenderer::frameToX(double frame) const noexcept
{
    // An empty range counts as one frame to avoid dividing by zero. The result is not limited to
    // the component, and paintSampleLine needs the positions beyond the edges.
    const auto length = double(juce::jmax<juce::int64>(1, range.getLength()));
    return float((frame - double(range.getStart())) / length * getWidth());
}

double GUI_BufferRenderer::xToFrame(float x) const noexcept
{
    const auto width = double(juce::jmax(1, getWidth()));
    return double(range.getStart()) + double(x) / width * double(range.getLength());
}

double GUI_BufferRenderer::getSamplesPerPixel() const noexcept
{
    return double(range.getLength()) / double(juce::jmax(1, getWidth()));
}

void GUI_BufferRenderer::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
    if (buffer == nullptr || range.isEmpty() || getWidth() <= 0) return;
    juce::RectangleList<int> inactive;
    if (inactiveRanges)
        for (const auto& r : inactiveRanges())
        {
            const int x0 = juce::roundToInt(juce::jlimit(0.0f, float(getWidth()), frameToX(r.getStart())));
            const int x1 = juce::roundToInt(juce::jlimit(0.0f, float(getWidth()), frameToX(r.getEnd())));
            // Stretches that round to less than one pixel are dropped and drawn as active.
            if (x1 - x0 >= 1) inactive.addWithoutMerging({x0, 0, x1 - x0, getHeight()});
        }
    if (inactive.isEmpty())
        paintWaveform(g, true);
    else
    {
        {
            // Clip regions can only shrink, so this state must be restored before the grey areas
            // set theirs, or nothing of them would be left.
            const juce::Graphics::ScopedSaveState saved(g);
            juce::RectangleList<int> active(getLocalBounds());
            active.subtract(inactive);
            g.reduceClipRegion(active);
            paintWaveform(g, true);
        }
        for (const auto& area : inactive)
        {
            const juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(area);
            paintWaveform(g, false);
        }
    }
    // The two lanes of a stereo buffer are kept apart.
    if (buffer->getNumChannels() == 2)
    {
        g.setColour(juce::Colours::black);
        g.fillRect(0.0f, 0.495f * float(getHeight()), float(getWidth()), 0.01f * float(getHeight()));
    }
}

void GUI_BufferRenderer::paintWaveform(juce::Graphics& g, bool active) const
{
    const auto grey = [active](juce::Colour c)
    { return active ? c : juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha()); };
    const int channels = juce::jmax(1, buffer->getNumChannels());
    // At height 200 with two channels the lanes are 100 high with centres at 50 and 150, and full
    // scale reaches 48 pixels either way.
    const float laneHeight = float(getHeight()) / float(channels);
    for (int c = 0; c < buffer->getNumChannels(); ++c)
    {
        const float* data = buffer->getReadPointer(c);
        const float mid = laneHeight * (float(c) + 0.5f), half = laneHeight * 0.48f;
        g.setColour(grey(waveColour));
        if (drawsSampleLine())
            paintSampleLine(g, data, mid, half, grey(waveColour));
        else
            paintPeaks(g, data, mid, half);
        g.setColour(grey(juce::Colours::black.withAlpha(0.33f)));
        g.fillRect(0.0f, mid - 0.5f, float(getWidth()), 1.0f);
    }
}

void GUI_BufferRenderer::paintPeaks(juce::Graphics& g, const float* data, float mid, float half) const
{
    for (int x = 0; x < getWidth(); ++x)
    {
        // Every frame of the column counts, so short peaks stay visible when zoomed out.
        const auto from = juce::int64(xToFrame(float(x)));
        // At least one frame per column, even when several columns fall on the same frame.
        const auto to = juce::jmax(from + 1, juce::int64(xToFrame(float(x + 1))));
        // Starting from zero ties each bar to the centre line, even where all samples have the
        // same sign.
        float lo = 0.0f, hi = 0.0f;
        for (auto i = from; i < juce::jmin(to, range.getEnd()); ++i)
        {
            lo = juce::jmin(lo, data[i]);
            hi = juce::jmax(hi, data[i]);
        }
        g.fillRect(float(x), mid - hi * half, 1.0f, juce::jmax(1.0f, (hi - lo) * half));
    }
}

void GUI_BufferRenderer::paintSampleLine(juce::Graphics& g, const float* data, float mid, float half,
                                         juce::Colour colour) const
{
    // One sample either side of the view, so the line runs off both edges.
    const auto first = juce::jmax<juce::int64>(0, range.getStart() - 1);
    // The range's end is exclusive, so this reaches past the last visible sample, but not past the
    // buffer.
    const auto last = juce::jmin<juce::int64>(getTotalLength() - 1, range.getEnd() + 1);
    if (last < first) return;
    const auto y = [&](juce::int64 i) { return mid - half * data[i]; };
    juce::Path line;
    line.startNewSubPath(-2.0f, mid);
    line.lineTo(-1.0f, y(first));
    for (auto i = first; i <= last; ++i)
        line.lineTo(frameToX(double(i)), y(i));
    line.lineTo(float(getWidth()) + 2.0f, y(last));
    line.lineTo(float(getWidth()) + 2.0f, mid);
    g.strokePath(line, juce::PathStrokeType(2.0f));
    // Below one sample per pixel each sample gets a dot, fading in as the samples move apart.
    const double perPixel = getSamplesPerPixel();
    if (perPixel >= 1.0) return;
    // The factor is 1 / 0.95, so the fade reaches full opacity just at 0.05 samples per pixel; at
    // 0.5 the alpha is about 0.53.
    g.setColour(colour.withMultipliedAlpha(perPixel < 0.05 ? 1.0f : float((1.0 - perPixel) * 1.0526316)));
    for (auto i = first; i <= last; ++i)
        g.fillEllipse(frameToX(double(i)) - 1.5f, y(i) - 1.5f, 3.0f, 3.0f);
}
} // namespace Tarq
