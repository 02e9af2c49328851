/*
 * Draws the moving pictures of several insert effects from their current parameters, levels and
 * model state. A refresh reaches setValues or update, which take over the latest level or rebuild
 * stored paths and ask for a repaint; paint then turns the state into curves. Shapes are mostly
 * built in a small unit space and mapped to the component by a transform at drawing time. Motion
 * comes from a phase kept between 0 and 1, and where paint itself advances it, the speed depends
 * on how often the component is painted.
 */
#include "gui/pages/fx/InsertVisualizers.h"

#include "dsp/analog/VFX_Phaser.h"
#include "dsp/effects/AAAnalogFXWrapper.h"
#include "dsp/effects/BucketDelay.h"
#include "dsp/effects/FxChain.h"
#include "framework/IEffect.h"

#include <cmath>

// Builds the wave around y = 0 with peaks of 0.5, leaving size and depth to the caller's
// transform. The period must stay positive, or the loop would not end.
juce::Path GUI_PhaserVisualizer::buildWave(float r) const
{
    juce::Path p;
    // Rate 0 gives a period of 1.67, about 0.6 of a wave across the box; rate 1 gives 0.19, about
    // 5.2 waves.
    const float period = 1.0f / (4.6f * r + 0.6f);
    // Starting left of 0 keeps the rise from the centre line outside the box.
    float x = -0.1f;
    p.startNewSubPath(x, 0.0f);
    while (x <= 1.0f)
    {
        // One period is two cubics, up to 0.5 and down to -0.5. Whole periods are added until x
        // passes 1, so the wave covers the right edge.
        p.cubicTo(x + 0.2f * period, -0.45f, x + 0.3f * period, 0.45f, x + 0.5f * period, 0.5f);
        p.cubicTo(x + 0.7f * period, 0.45f, x + 0.8f * period, -0.45f, x + period, -0.5f);
        x += period;
    }
    p.lineTo(1.1f, 0.0f);
    return p;
}

void GUI_PhaserVisualizer::paint(juce::Graphics& g)
{
    if (dataSource == nullptr) return;
    setIntensity(dataSource->getParameter(1));
    const float r = dataSource->getParameter(3), d = dataSource->getParameter(4), f = dataSource->getParameter(5);
    const auto wave = buildWave(r);
    // The root lifts small depths, so 0.25 already gives half the height. A rate of 0 flattens the
    // wave whatever the depth.
    const float A = r > 0.0f ? std::sqrt(std::max(0.0f, d)) : 0.0f;
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const auto S = juce::AffineTransform::scale(W, A * H);
    setSaturation(1.0f);
    fillCurve(g, wave, S.translated(X, Y + H / 2), 1.0f);
    setSaturation(1.5f);
    // The echoes go first so that the main line lands on top. They are slightly wider and lower
    // than it, and at feedback 1 get strengths of 0.375 and 0.75 against its 1.
    strokeCurve(g, wave, S.scaled(1.05f, 0.9f).translated(X + 0.025f * W, Y + H / 2), 0.375f * f, 1.0f);
    setSaturation(1.25f);
    strokeCurve(g, wave, S.scaled(1.025f, 0.95f).translated(X + 0.0125f * W, Y + H / 2), 0.75f * f, 1.0f);
    setSaturation(1.0f);
    strokeCurve(g, wave, S.translated(X, Y + H / 2), 1.0f, 1.0f);
}

// Without levels the last left and right values stay as they are; without a mode the count becomes
// 0, which paint draws as one voice.
void GUI_DelayBasedVisualizer::setValues(const Tarq::StereoPeak* levels, const int* m, float a, float b, float c)
{
    if (levels != nullptr)
    {
        shown.follow(*levels);
        // Copied before the fall, so a new peak is painted once at its full height.
        left = shown.left;
        right = shown.right;
        shown.fall(0.02f);
    }
    values[0] = a;
    values[1] = b;
    values[2] = c;
    mode = m != nullptr ? *m : 0;
    repaint();
}

void GUI_DelayBasedVisualizer::paint(juce::Graphics& g)
{
    const int voices = juce::jlimit(1, 16, mode);
    const float speed = values[0], depth = values[1];
    // The constant 0.01 keeps the lines moving at speed 0; speed 1 makes the step 0.06 of a turn
    // per paint.
    phase = std::fmod(phase + 0.01f + 0.05f * speed, 1.0f);
    // Silence still leaves a glow of 0.2, and a level of 0.2 already reaches the full 1.
    const float glow = juce::jlimit(0.2f, 1.0f, 0.2f + 4.0f * std::max(left, right));
    for (int v = 0; v < voices; ++v)
    {
        juce::Path line;
        // Voices are spread evenly over one turn: four of them start at 0, 0.25, 0.5 and 0.75.
        const float offset = float(v) / float(voices);
        for (int i = 0; i <= 32; ++i)
        {
            const float x = float(i) / 32.0f;
            const float y = 0.8f * depth * std::sin(juce::MathConstants<float>::twoPi * (x + phase + offset)) *
                            (0.4f + 0.6f * values[2]);
            i == 0 ? line.startNewSubPath(x, y) : line.lineTo(x, y);
        }
        // Strength repeats over three voices as the full glow, a half and a third, so neighbouring
        // lines can be told apart.
        strokeCurve(g, line, unitTransform, glow / float(1 + v % 3), 1.5f);
    }
}

void GUI_SlotLevelVisualizer::update()
{
    if (levels != nullptr)
    {
        shown.follow(*levels);
        // A rise is taken at once, while a drop is held to a tenth of the old level per refresh.
        level = std::max(level * 0.9f, shown.larger());
        shown.fall(0.02f);
    }
    phase = std::fmod(phase + 0.01f, 1.0f);
    repaint();
}

void GUI_SlotLevelVisualizer::paint(juce::Graphics& g)
{
    const float a = dataSource != nullptr ? dataSource->getParameter(2) : 0.5f;
    const float b = dataSource != nullptr ? dataSource->getParameter(3) : 0.5f;
    juce::Path trace;
    // The height is 0.15 in silence and 0.65 at level 0.25, and stops growing at 0.9 from about
    // level 0.56.
    const float height = juce::jlimit(0.05f, 0.9f, 0.15f + std::sqrt(std::max(0.0f, level)));
    for (int i = 0; i <= 48; ++i)
    {
        const float x = float(i) / 48.0f;
        // The first factor runs 1 to 4 waves across the box as a goes from 0 to 1. The second lies
        // between 0 and 1 and pinches the trace at places that b moves.
        const float y = height * std::sin(juce::MathConstants<float>::twoPi * (x * (1.0f + 3.0f * a) + phase)) *
                        (0.5f + 0.5f * std::cos(juce::MathConstants<float>::twoPi * x * (0.5f + b)));
        i == 0 ? trace.startNewSubPath(x, y) : trace.lineTo(x, y);
    }
    // The fill needs a shape closed along the centre line. Closing a copy keeps that base line out
    // of the stroke.
    juce::Path area(trace);
    area.lineTo(1.0f, 0.0f);
    area.lineTo(0.0f, 0.0f);
    area.closeSubPath();
    fillCurveFade(g, area, unitTransform, 1.0f);
    strokeCurve(g, trace, unitTransform, 1.0f, 1.5f);
}

// ---- analog phaser 2 ----

namespace
{
using AnalogPhaser2 = Tarq::fx::AAAnalogFXWrapper<VFX_Phaser<float>, VFX_Phaser<float>::aaPhaser>;
}

// Squeezes the sum of the settings into a bounded scale: 0 stays 0, 1 gives 1, and larger sums
// approach 4/3.
float GUI_AnalogPhaser2Visualizer::lobeScale() const
{
    // Feedback and resonance away from their centres, and the resonance's Q, make more and deeper lobes.
    const float v = 0.1f * parameter(6) + std::abs(2.0f * parameter(4) - 1.0f) + std::abs(2.0f * parameter(5) - 1.0f);
    return 12.0f * v / (9.0f * std::abs(v) + 3.0f);
}

// A scale of 0 gives 5 lobes and 1 gives 15. The count must be whole for the ripple to meet its
// own start after one turn.
int GUI_AnalogPhaser2Visualizer::lobes() const
{
    return int(std::floor(10.0f * lobeScale() + 5.0f));
}

void GUI_AnalogPhaser2Visualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(12));
    const auto b = plotArea;
    const float cx = b.getCentreX(), cy = b.getCentreY(), m = std::min(b.getWidth(), b.getHeight());
    // If the source is another effect, both sweeps stay 0 and the rings keep their smallest
    // radius.
    float sweep[2] = {0.0f, 0.0f};
    if (auto* phaser = dynamic_cast<AnalogPhaser2*>(dataSource))
        for (int c = 0; c < 2; ++c)
            sweep[c] = juce::jlimit(0.0f, 1.0f, phaser->getModel().display[c]);
    const float level = readMeter();
    const float k = lobeScale();
    const int N = lobes();
    const float A = 0.05f * m * level * k;
    for (int c = 0; c < 2; ++c)
    {
        // The radius grows from 0.25 of the shorter side at sweep 0 to about 0.46 at 1; the root
        // makes small sweeps visible.
        const float r = 0.25f * m + 0.2142857f * m * std::sqrt(sweep[c]);
        juce::Path p;
        for (int i = 0; i < 100; ++i)
        {
            const float t = 0.01f * float(i);
            const float R = std::sin(juce::MathConstants<float>::twoPi * float(N) * t) * A + r;
            const float angle = (c == 0 ? 1.0f : -1.0f) * juce::MathConstants<float>::twoPi * (phase + t);
            const juce::Point<float> at(cx + R * std::cos(angle), cy + R * std::sin(angle));
            i == 0 ? p.startNewSubPath(at) : p.lineTo(at);
        }
        fillCurve(g, p, {}, level);
        strokeCurve(g, p, {}, 1.0f, 1.0f);
    }
    // The turn scales with the level, so the rings stand still in silence and need 200 paints for
    // a full turn at level 1.
    phase = wrap(phase + 0.005f * level);
    letFall();
}

// ---- bucket-brigade delay ----

float GUI_BbdVisualizer::rebuild()
{
    // Cleared before the type check, so a source that is no bucket delay leaves an empty picture.
    outer.clear();
    inner.clear();
    ring.clear();
    auto* bbd = dynamic_cast<Tarq::fx::BucketDelay*>(dataSource);
    if (bbd == nullptr) return 0.0f;
    float largest = 0.0f;
    // Averages 2048 buffer positions in 64 groups of 32 and turns each average into a radius. Both
    // calls also append to ring.
    auto contour = [&](int channel, juce::Path& path, float sign)
    {
        const auto buffer = bbd->getBucketBuffer(channel);
        for (int step = 0; step <= 64; ++step)
        {
            // The second channel is walked backwards, so ring goes out along the outer contour and
            // returns along the inner one, enclosing the band between them.
            const int k = channel == 0 ? step : 64 - step;
            float sum = 0.0f;
            const int from = k * 2048 / 64, to = (k + 1) * 2048 / 64;
            // The index wraps at the buffer's length, so shorter buffers repeat. An empty one
            // skips the loop, which avoids a division by zero and leaves a plain circle of radius
            // 0.5.
            for (int i = from; i < to && buffer.count > 0; ++i)
                sum += std::abs(buffer.data[i % buffer.count]);
            const float avg = juce::jlimit(0.0f, 1.0f, sum / float(to - from));
            // The outer contour moves between 0.5 and 0.875, the inner between 0.5 and 0.125, so
            // they can't cross.
            const float radius = 0.5f + sign * 0.375f * avg;
            if (sign > 0.0f) largest = std::max(largest, radius);
            const float theta = juce::MathConstants<float>::twoPi - float(k) * juce::MathConstants<float>::twoPi / 64.0f;
            const juce::Point<float> at(radius * std::sin(theta), radius * std::cos(theta));
            step == 0 ? path.startNewSubPath(at) : path.lineTo(at);
            ring.isEmpty() ? ring.startNewSubPath(at) : ring.lineTo(at);
        }
        path.closeSubPath();
    };
    contour(0, outer, 1.0f);
    contour(1, inner, -1.0f);
    ring.closeSubPath();
    return largest;
}

// paint only draws stored paths, so they have to be rebuilt here before the repaint. A full turn
// takes 125 refreshes.
void GUI_BbdVisualizer::update()
{
    phase = GUI_LevelPairVisualizer::wrap(phase + 0.008f);
    rebuild();
    repaint();
}

void GUI_BbdVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    rebuild();
}

void GUI_BbdVisualizer::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float s = std::min(b.getWidth() / 2.0f, b.getHeight() / 2.0f);
    // Scaling and turning work about the origin, so the move to the centre has to come last. The
    // largest radius, 0.875, leaves a margin inside the shorter side.
    const auto t = juce::AffineTransform::scale(s)
                       .rotated(phase * juce::MathConstants<float>::twoPi)
                       .translated(b.getCentreX(), b.getCentreY());
    fillCurve(g, ring, t, 1.0f);
    strokeCurve(g, outer, t, 1.0f, 1.0f);
    strokeCurve(g, inner, t, 1.0f, 1.0f);
}
