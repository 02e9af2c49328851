/*
 * Draws two displays fed from sample queues: a waveform trace held steady by triggering, and a
 * stereo trail. The scope's updateFromFifo() drains the queue into a ring of quantised samples and
 * their signs, picks a start offset, remembers the sign pattern of the trace it chose and builds
 * the path that paint() draws. That pattern links one update to the next. The vector scope
 * converts samples to pixel positions as they arrive and keeps only those points.
 */
#include "gui/toolkit/visualisation/GUI_TriggeredScope.h"

#include <cmath>

namespace Tarq
{
GUI_TriggeredScope::GUI_TriggeredScope()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    clear();
}

juce::int8 GUI_TriggeredScope::quantise(float s)
{
    if (!std::isfinite(s)) return 0;
    const float m = juce::jmin(s, 1.27f);
    // One step is 0.01, so 0.5 becomes 50, and input beyond 1.27 either way is held at 127 or -127
    // to fit eight bits.
    return m < -1.27f ? juce::int8(-127) : juce::int8(int(m * 100.0f));
}

void GUI_TriggeredScope::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 44100.0f;
    // A window lasts a thirtieth of a second: 1470 samples at 44100 Hz. The upper limit keeps it
    // within the ring.
    windowLength = juce::jlimit(1, ringSize, int(rate * 0.033333335f));
    halfWindow = windowLength / 2;
    quarterWindow = windowLength / 4;
    clear();
}

void GUI_TriggeredScope::enablementChanged()
{
    if (isEnabled()) repaint();
    else clear();
}

void GUI_TriggeredScope::clear()
{
    candidates.reserve(size_t(windowLength));
    scores.reserve(size_t(windowLength));
    // The 16 spare entries stay zero and leave room for the comparison length, which is rounded up
    // to a multiple of 16.
    pattern.assign(size_t(windowLength + 16), 0);
    samples.fill(0);
    signs.fill(0);
    samplesStart = 0;
    // Start with a full history of silence, so the positions read never go below zero.
    samplesEnd = history();
    path.clear();
    repaint();
}

void GUI_TriggeredScope::updateFromFifo(VisualizerFifo& q)
{
    if (getWidth() == 0)
    {
        // Filling is the producer's business; while not laid out the scope only drains.
        q.drop(q.getNumReady());
        return;
    }
    float buffer[ringSize];
    // The round limit covers one full queue, so a producer that keeps writing cannot hold this
    // loop indefinitely.
    for (int rounds = q.getCapacity() / windowLength + 1; rounds > 0 && q.getNumReady() > 0; --rounds)
    {
        const int n = q.pop(buffer, juce::jmin(windowLength, q.getNumReady()));
        for (int i = 0; i < n; ++i)
        {
            const auto v = quantise(buffer[i]);
            samples[size_t(samplesEnd & (ringSize - 1))] = v;
            signs[size_t(samplesEnd & (ringSize - 1))] = v > 0 ? 1 : 0;
            ++samplesEnd;
        }
        // Positions wrap well before they could overflow.
        if (samplesEnd > (1 << 30)) samplesEnd &= (ringSize - 1), samplesEnd += ringSize;
        samplesStart = samplesEnd - history();
    }

    candidates.clear();
    // A crossing is placed a quarter window into the trace. With the default sizes, a first
    // positive sample at 467 gives offset 467 - 367 = 100, and offsets stay below halfWindow.
    if (halfWindow > 1)
        for (int i = quarterWindow; i + 1 < quarterWindow + halfWindow; ++i)
            if (sampleAt(samplesStart + i) <= 0 && sampleAt(samplesStart + i + 1) > 0)
                candidates.push_back(i + 1 - quarterWindow);
    scores.clear();
    const int S = halfWindow > 0 ? ((halfWindow + 15) / 16) * 16 : 0;
    for (int c : candidates)
    {
        int score = 0;
        // Counts the positions where both the remembered and the candidate trace are positive. For
        // a half window of 735, S is 736 and the extra pattern entry is zero.
        for (int k = 0; k < S && k < int(pattern.size()); ++k)
            score += pattern[size_t(k)] & signs[size_t((samplesStart + c + k) & (ringSize - 1))];
        scores.push_back(score);
    }
    if (candidates.empty())
    {
        // With no crossing the last trace stays up while the count lasts; after that the trace
        // runs untriggered from offset 0.
        if (holdCount > 0)
        {
            --holdCount;
            return;
        }
        candidates.push_back(0);
        scores.push_back(0);
    }
    else if (candidates.size() <= 9)
        holdCount = 4;
    size_t best = 0;
    for (size_t i = 1; i < scores.size(); ++i)
        if (scores[i] > scores[best]) best = i;
    const int offset = candidates[best];
    lastOffset = offset;
    for (int k = 0; k < halfWindow; ++k)
        pattern[size_t(k)] = signs[size_t((samplesStart + offset + k) & (ringSize - 1))];
    juce::Path next;
    buildPath(offset, next);
    if (next != path)
    {
        path.swapWithPath(next);
        repaint();
    }
}

void GUI_TriggeredScope::buildPath(int o, juce::Path& p) const
{
    const float W = float(getWidth()), H = float(getHeight()), mid = H / 2.0f;
    // A full-scale sample of 1.0 is stored as 100 and lands at 0.1 * H, leaving a tenth of the
    // height as margin.
    auto y = [&](int pos) { return (float(sampleAt(samplesStart + o + pos)) * -0.004f + 0.5f) * H; };
    if (barMode == 0)
    {
        // The path begins and ends on the centre line outside the view, so the fill spans from the
        // trace to the centre and the end strokes stay hidden.
        p.startNewSubPath(-4.0f, mid);
        float lastY = 0.0f;
        if (W > 0)
        {
            lastY = y(0);
            p.lineTo(-4.0f, lastY);
            p.lineTo(0.75f, lastY);
        }
        if (W > 1)
        {
            const float step = float(windowLength) / W;
            float pos = step;
            for (int px = 1; px < int(W); ++px, pos += step)
            {
                lastY = y(juce::jlimit(0, windowLength - 1, int(pos)));
                p.lineTo(float(px) + 0.75f, lastY);
            }
        }
        p.lineTo(W + 4.0f, lastY);
        p.lineTo(W + 4.0f, mid);
        return;
    }
    if (W <= 4.0f) return;
    // Bars stand two pixels apart, so each one advances by two pixels' worth of samples.
    const float step = 2.0f * float(windowLength) / (W - 4.0f);
    const float x0 = int(W) % 2 == 0 ? 0.5f : 0.0f;
    float pos = 0.0f;
    for (float x = x0 + 2.0f; x < W - 2.0f; x += 2.0f)
    {
        const float v = y(juce::jlimit(0, windowLength - 1, int(pos)));
        pos += step;
        // The minimum height of one pixel keeps silent bars visible.
        p.addRoundedRectangle(x, juce::jmin(mid, v), 1.0f, juce::jmax(1.0f, std::abs(v - mid)), 0.5f);
    }
}

void GUI_TriggeredScope::paint(juce::Graphics& g)
{
    GUI_AudioVisualization::paint(g);
    const auto text = findColour(0x2000004, false);
    if (barMode != 0)
    {
        g.setColour(text);
        g.fillPath(path);
        return;
    }
    const auto b = getLocalBounds().toFloat();
    g.setColour(text.withAlpha(0.3f));
    g.drawLine(b.getX(), b.getY() + b.getHeight() / 2, b.getRight(), b.getY() + b.getHeight() / 2, 1.0f);
    if (!fillColour.isTransparent())
    {
        g.setColour(fillColour.withMultipliedAlpha(0.7f));
        g.fillPath(path);
    }
    if (!lineColour.isTransparent())
    {
        g.setColour(lineColour.withMultipliedAlpha(0.7f));
        g.strokePath(path, juce::PathStrokeType(1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
}

void GUI_VectorScope::updateFromFifo(VisualizerFifo& q)
{
    const auto b = getLocalBounds();
    const int W = b.getWidth(), H = b.getHeight();
    const int size = juce::jmin(juce::jmax(W - 4, 0), juce::jmax(H - 4, 0));
    const int left = b.getX() + 2 + ((W - 4) - size) / 2, top = b.getY() + 2 + ((H - 4) - size) / 2;
    // The factor is about 1 / (2 * sqrt 2), so full scale in one channel alone reaches half the
    // square's side. For a size of 200, L = 1 and R = 0 moves 70.7 on each axis, a distance of
    // 100.
    const float cx = float(left) + float(size) / 2.0f, cy = float(top) + float(size) / 2.0f, s = 0.3535f * float(size);
    while (q.getNumReady() >= 32)
    {
        float l[32] = {}, r[32] = {};
        float* out[2] = {l, r};
        if (q.popStereo(out, 32) < 32) break; // the queue is being resized: nothing this frame
        // The oldest 32 points drop off the front, and the new ones always fill the end.
        std::move(points.begin() + 32, points.end(), points.begin());
        for (int i = 0; i < 32; ++i)
        {
            const float L = std::isfinite(l[i]) ? l[i] : 0.0f, R = std::isfinite(r[i]) ? r[i] : 0.0f;
            points[size_t(1024 - 32 + i)] = {cx + (L - R) * s, cy + (L + R) * s};
        }
        repaint();
    }
}

void GUI_VectorScope::paint(juce::Graphics& g)
{
    GUI_AudioVisualization::paint(g);
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(0x2000004, false).withAlpha(0.3f));
    g.drawLine(b.getX(), b.getCentreY(), b.getRight(), b.getCentreY(), 1.0f);
    g.drawLine(b.getCentreX(), b.getY(), b.getCentreX(), b.getBottom(), 1.0f);
    for (int group = 0; group < 32; ++group)
    {
        // Later groups are newer, so they are drawn stronger and thicker, up to a width of 1.7.
        const float t = float(group + 1) / 32.0f;
        juce::Path line;
        line.startNewSubPath(points[size_t(group * 32)]);
        for (int i = 1; i < 32; ++i)
            line.lineTo(points[size_t(group * 32 + i)]);
        g.setColour(lineColour.withMultipliedAlpha(0.75f * t).withMultipliedAlpha(0.7f));
        g.strokePath(line, juce::PathStrokeType(1.7f * t));
    }
}
} // namespace Tarq
