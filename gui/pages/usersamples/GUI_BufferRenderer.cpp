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
    end = juce::jlimit<juce::int64>(start, frames, end);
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
    if (end > total) end = total, start = total - width;
    const auto before = range;
    const auto first = juce::int64(std::llround(start));
    setRange(first, first + juce::int64(std::llround(width)));
    if (range != before && onViewChanged) onViewChanged();
}

void GUI_BufferRenderer::zoomAround(float x, float delta)
{
    if (delta == 0.0f || range.isEmpty()) return;
    const double factor = juce::jlimit(0.2, 1.9, 1.0 - 0.7 * double(delta));
    const double width = double(range.getLength()), wider = factor * width;
    const double p = xToFrame(x);
    const double start = (double(range.getStart()) - p) * wider / width + p;
    setView(start, start + wider);
}

float GUI_BufferRenderer::frameToX(double frame) const noexcept
{
    const auto length = double(juce::jmax<juce::int64>(1, range.getLength()));
    return float((frame - double(range.getStart())) / length * getWidth());
}

double GUI_BufferRenderer::xToFrame(float x) const noexcept
{
    const auto width = double(juce::jmax(1, getWidth()));
    return double(range.getStart()) + double(x) / width * double(range.getLength());
}

void GUI_BufferRenderer::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
    if (buffer == nullptr || range.isEmpty() || getWidth() <= 0) return;
    const int channels = juce::jmax(1, buffer->getNumChannels());
    const float laneHeight = float(getHeight()) / float(channels);
    g.setColour(waveColour);
    for (int c = 0; c < buffer->getNumChannels(); ++c)
    {
        const float* data = buffer->getReadPointer(c);
        const float mid = laneHeight * (float(c) + 0.5f), half = laneHeight * 0.48f;
        for (int x = 0; x < getWidth(); ++x)
        {
            // Every frame of the column counts, so short peaks stay visible when zoomed out.
            const auto from = juce::int64(xToFrame(float(x)));
            const auto to = juce::jmax(from + 1, juce::int64(xToFrame(float(x + 1))));
            float lo = 0.0f, hi = 0.0f;
            for (auto i = from; i < juce::jmin(to, range.getEnd()); ++i)
            {
                lo = juce::jmin(lo, data[i]);
                hi = juce::jmax(hi, data[i]);
            }
            g.fillRect(float(x), mid - hi * half, 1.0f, juce::jmax(1.0f, (hi - lo) * half));
        }
    }
}
} // namespace Tarq
