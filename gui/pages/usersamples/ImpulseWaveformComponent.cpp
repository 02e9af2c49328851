/*
 * Lays two draggable trim markers over the waveform that the base class draws. The markers are
 * frame numbers, converted with frameToX and xToFrame, so they stay on the same audio while the
 * wheel zooms. mouseDown picks a marker, mouseDrag moves it within its limits, and mouseUp ends
 * the drag and calls onRelease.
 */
#include "gui/pages/usersamples/ImpulseWaveformComponent.h"

#include <cmath>
#include <vector>

namespace Tarq
{
ImpulseWaveformComponent::ImpulseWaveformComponent()
{
    setName("wave");
    setInterceptsMouseClicks(true, false);
}

void ImpulseWaveformComponent::setAudio(const juce::AudioBuffer<float>& source)
{
    // The renderer is given the address of this member, so the caller's buffer may go afterwards.
    // The markers are not moved here.
    audio.makeCopyOf(source);
    setBuffer(&audio);
}

void ImpulseWaveformComponent::analyseTrimPoints()
{
    analyseTrimPoints(audio, start, end);
}

void ImpulseWaveformComponent::analyseTrimPoints(const juce::AudioBuffer<float>& buffer, int& start, int& end)
{
    const int n = buffer.getNumSamples();
    if (n <= 0 || buffer.getNumChannels() <= 0) return;
    // Two channels are averaged; with any other count only the first one is analysed.
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = buffer.getNumChannels() == 2 ? 0.5f * buffer.getSample(0, i) + 0.5f * buffer.getSample(1, i)
                                                     : buffer.getSample(0, i);
    // About 0.000316, which is -70 dB.
    const float threshold = std::pow(10.0f, -3.5f);
    const auto audible = [&](int i) { return std::abs(x[size_t(i)]) > threshold; };
    const auto crosses = [&](int a, int b)
    { return (x[size_t(a)] <= 0.0f && 0.0f <= x[size_t(b)]) || (x[size_t(a)] >= 0.0f && 0.0f >= x[size_t(b)]); };
    int first = 0;
    while (first < n && !audible(first)) ++first;
    if (first == n) return;
    start = first;
    // Back to a zero crossing just before the first audible sample.
    for (int k = first - 1, lo = std::max(first - kMinTrimFrames, 0); k >= lo + 1; --k)
        if (crosses(k - 1, k))
        {
            start = k;
            break;
        }
    int last = n - 1;
    while (last >= start + 512 && !audible(last)) --last;
    // The end has to lie at least 512 frames after the start. With start at 100 and nothing
    // audible from 612 on, end keeps its old value while start keeps the new one.
    if (last < start + 512) return;
    end = last;
    for (int k = start + 1; k + 1 <= std::min(n - 1, start + kMinTrimFrames); ++k)
        if (crosses(k, k + 1))
        {
            start = k;
            break;
        }
}

void ImpulseWaveformComponent::paint(juce::Graphics& g)
{
    GUI_BufferRenderer::paint(g);
    if (!markersShown) return;
    const float x1 = frameToX(start), x2 = frameToX(end);
    const auto colour = juce::Colour(0xff008477);
    g.setColour(colour.withAlpha(0.3f));
    g.fillRect(x1, 0.0f, x2 - x1, float(getHeight()));
    g.setColour(colour.withAlpha(0.5f));
    g.fillRect(x1 - 1.0f, 0.0f, 2.0f, float(getHeight()));
    g.fillRect(x2 - 1.0f, 0.0f, 2.0f, float(getHeight()));
}

bool ImpulseWaveformComponent::hits(int marker, float x) const
{
    // The reach is five pixels to each side, so it covers more frames the further the view is
    // zoomed out.
    return xToFrame(x - 5.0f) <= double(marker) && double(marker) <= xToFrame(x + 5.0f);
}

void ImpulseWaveformComponent::mouseDown(const juce::MouseEvent& e)
{
    dragging = true;
    // The start marker is tested first and wins where both are within reach.
    if (hits(start, e.position.x)) dragged = 0;
    else if (hits(end, e.position.x)) dragged = 1;
    else dragging = false;
}

void ImpulseWaveformComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging) return;
    // With end at 5000, dragging start to 4500 stops it at 3976; with start at 1000, dragging end
    // to 1500 leaves it at 2024.
    const int s = int(xToFrame(e.position.x));
    if (dragged == 0)
        start = s < 0 ? 0 : std::max(0, std::min(s, end - kMinTrimFrames));
    else
        end = s < start + kMinTrimFrames ? start + kMinTrimFrames : std::min(s, audio.getNumSamples());
    // A buffer shorter than the minimum keeps the end inside it.
    end = std::min(end, audio.getNumSamples());
    repaint();
}

void ImpulseWaveformComponent::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    if (onRelease) onRelease();
}

void ImpulseWaveformComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    zoomAround(e.position.x, wheel.deltaY);
}

juce::MouseCursor ImpulseWaveformComponent::getMouseCursor()
{
    const float x = float(getMouseXYRelative().x);
    if (dragging || hits(start, x) || hits(end, x)) return juce::MouseCursor::LeftRightResizeCursor;
    return juce::MouseCursor::NormalCursor;
}
} // namespace Tarq
