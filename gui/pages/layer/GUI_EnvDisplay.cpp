/*
 * Paints up to 32 envelope shapes over a shared time grid and then a vertical marker for each
 * playing voice. The setters store state for the next paint, while geometry() and gridStep()
 * derive the layout again on each call, so labels and curves follow the current size and time
 * scale. Entries 0 to 15 form the first group and 16 to 31 the second, which gets its own row and
 * colour in compact mode. Voice stages are not stored but fetched from the host while painting.
 */
#include "gui/pages/layer/GUI_EnvDisplay.h"

#include "gui/pages/layer/LayerPageHost.h"

#include <cmath>
#include <span>

namespace Tarq
{
GUI_EnvDisplay::GUI_EnvDisplay(LayerPageHost* h, int m, float in) : host(h), mode(m), inset(in)
{
    setName("env");
    setColour(firstColourId, juce::Colours::orange);
    setColour(secondColourId, juce::Colours::skyblue);
}

void GUI_EnvDisplay::setEnvelope(int index, bool active, EnvelopeShape shape)
{
    if (index < 0 || index >= kEntries) return;
    auto& e = entries[size_t(index)];
    if (e.active == active && e.shape == shape) return;
    e = {active, shape};
    repaint();
}

void GUI_EnvDisplay::setTimeScale(float t)
{
    // The added 1/60 is a quarter of a second in units of 15 seconds, and the limits let the axis
    // span 0.25 to 45 seconds. An input of 1 shows 15.25 seconds; NaN or infinity falls back to
    // 15.
    const float next = std::isfinite(t) ? juce::jlimit(1.0f / 60.0f, 3.0f, t + 1.0f / 60.0f) : 1.0f;
    if (std::abs(next - timeScale) < 0.0001f) return;
    timeScale = next;
    repaint();
}

void GUI_EnvDisplay::setCompact(bool compact)
{
    // Slightly under half, because the second row starts at 0.5 of the height and needs a small
    // gap above it.
    const float next = compact ? 0.48f : 1.0f;
    if (std::abs(next - heightFactor) < 1e-6f) return;
    heightFactor = next;
    repaint();
}

void GUI_EnvDisplay::setDimming(int a, int b)
{
    // Each level takes away an eighth, so 0 leaves full strength and 4, the limit, leaves half.
    dim1 = 1.0f - 0.125f * float(juce::jlimit(0, 4, a));
    dim2 = 1.0f - 0.125f * float(juce::jlimit(0, 4, b));
}

GUI_EnvDisplay::Geometry GUI_EnvDisplay::geometry() const
{
    const float pad = inset + 1.0f;
    Geometry g{pad, pad, std::max(0.0f, float(getWidth()) - 2.0f * pad), std::max(0.0f, float(getHeight()) - 2.0f * pad) + 6.0f, 0};
    // The curves get what remains above a 12 pixel label band. At height 100 and inset 0, pad is
    // 1, a is 104 and h is 92; when a is below 12, h becomes 0 and not negative.
    g.h = g.a - std::min(g.a, 12.0f);
    return g;
}

float GUI_EnvDisplay::gridStep() const
{
    const auto g = geometry();
    const float perSecond = g.w / (15.0f * timeScale);
    // Keeps the lines from 50 to just under 100 pixels apart at any scale. A width of 300 at time
    // scale 1 has 20 pixels per second, so the step is 70 pixels or 3.5 seconds.
    return 50.0f + std::fmod(perSecond, 50.0f);
}

juce::StringArray GUI_EnvDisplay::labelTexts() const
{
    juce::StringArray texts;
    const auto g = geometry();
    const float span = 15.0f * timeScale, perSecond = g.w / span, step = gridStep();
    // Without a drawing width there is no time per pixel, and the division below would fail.
    if (!(perSecond > 0.0f)) return texts;
    const float seconds = step / perSecond;
    for (int k = 1; float(k) * step < g.w && k < 1000; ++k)
    {
        const float t = float(k) * seconds;
        // The unit follows the grid: whole seconds once a step lasts a second, tenths while the
        // axis spans at least one second, milliseconds for shorter axes.
        if (seconds >= 1.0f)
            texts.add(juce::String(int(t)) + "s");
        else if (span >= 1.0f)
            texts.add(juce::String(t, 1) + "s");
        else
            texts.add(juce::String(int(t * 1000.0f)) + "ms");
    }
    return texts;
}

// The whole part of stage + phase picks the segment and the fraction the place in it, so a phase
// of 1 already counts as the next stage. With attack 0.1 and decay 0.2, stage 1 at phase 0.5 gives
// 0.2. Stage 2 stays at the end of the decay, as sustain has no width here; any other value falls
// to release.
float GUI_EnvDisplay::voiceOffset(const EnvelopeShape& s, float stage, float phase)
{
    const float sum = stage + phase;
    const int whole = int(std::floor(sum));
    const float within = sum - float(whole);
    switch (whole)
    {
    case 0: return s.attack * within;
    case 1: return s.attack + s.decay * within;
    case 2: return s.attack + s.decay;
    default: return s.attack + s.decay + s.release * within;
    }
}

void GUI_EnvDisplay::paint(juce::Graphics& gr)
{
    gr.setColour(findColour(juce::ResizableWindow::backgroundColourId));
    gr.fillRoundedRectangle(getLocalBounds().toFloat(), 7.0f);
    const auto g = geometry();
    const auto text = findColour(juce::Label::textColourId);
    const float step = gridStep();
    juce::Path grid;
    for (int k = 1; float(k) * step - 0.5f < g.w && k < 1000; ++k)
        grid.addRectangle(float(k) * step - 0.5f, g.top, 1.0f, std::max(0.0f, g.a - 12.0f));
    gr.setColour(text.withAlpha(0.2f));
    gr.fillPath(grid);
    if (g.w > 0.0f)
    {
        gr.setColour(text);
        gr.setFont(10.0f);
        const auto labels = labelTexts();
        const float band = std::min(g.a, 12.0f);
        for (int k = 1; k <= labels.size(); ++k)
            gr.drawText(labels[k - 1], juce::Rectangle<float>(g.left - step / 2.0f + float(k) * step, g.top + g.a - band, step, band),
                        juce::Justification::centred, false);
    }
    // Maps time and level to pixels and turns y over: level 1 lands on g.top and level 0 on the
    // row's lower edge.
    auto transform = juce::AffineTransform::scale(g.w / timeScale, -g.h * heightFactor).translated(g.left, g.top + heightFactor * g.h);
    auto colour = findColour(firstColourId, false).withMultipliedAlpha(dim1);
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (int i = 0; i < kEntries; ++i)
    {
        const auto& e = entries[size_t(i)];
        if (e.active)
        {
            const auto& s = e.shape;
            juce::Path p;
            p.startNewSubPath(0.0f, 0.0f);
            p.lineTo(s.attack, 1.0f);
            // The control point sits straight below the peak at the sustain level, so the decay
            // drops fast and then flattens. The release repeats this down to 0.
            p.quadraticTo(s.attack, s.sustain, s.attack + s.decay, s.sustain);
            p.quadraticTo(s.attack + s.decay, 0.0f, s.attack + s.decay + s.release, 0.0f);
            p.applyTransform(transform);
            if (g.h > 0.0f)
            {
                gr.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.5f), 0.0f, g.top, colour.withAlpha(0.0f), 0.0f,
                                                        g.top + g.h, false));
                gr.fillPath(p);
            }
            gr.setColour(colour);
            gr.strokePath(p, stroke);
        }
        // Stands outside the active test so that the switch to the second row happens even when
        // entry 15 is off. In full height all entries share one row and the first colour.
        if (i == 15 && heightFactor < 1.0f)
        {
            transform = transform.translated(0.0f, 0.5f * g.h);
            colour = findColour(secondColourId, false).withMultipliedAlpha(dim2);
        }
    }
    if (host == nullptr || host->animationsLimited()) return;
    const auto marker = findColour(firstColourId, false);
    const float perUnit = g.w / timeScale;
    // The amplitude page shows one envelope per layer, the filter page two. (A list chosen by a conditional
    // would not outlive the loop's head.)
    static constexpr int kAmpOnly[] = {-1}, kBothFilters[] = {0, 1};
    // The value -1 asks the host for amplifier voices and uses the layer's own entry; filter 1
    // uses the entry 16 places later.
    const auto filters = mode == 0 ? std::span<const int>(kAmpOnly) : std::span<const int>(kBothFilters);
    for (int layer = 0; layer < 16; ++layer)
        for (int filter : filters)
        {
            const int index = filter <= 0 ? layer : layer + 16;
            if (!entries[size_t(index)].active) continue;
            const float top = g.top, height = filter == 1 ? (heightFactor + 0.5f) * g.h : heightFactor * g.h;
            for (const auto& v : host->getVoiceStages(layer, filter))
            {
                // A non-finite stage or phase would reach the float to int conversion in
                // voiceOffset(), which is undefined for it.
                if (!std::isfinite(v.stage) || !std::isfinite(v.phase) || !std::isfinite(v.level)) continue;
                // The square root keeps quiet voices visible: level 0.25 still gives half the
                // opacity.
                gr.setColour(marker.withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, std::sqrt(std::abs(v.level)))));
                const float x = g.left - 0.75f + voiceOffset(entries[size_t(index)].shape, v.stage, v.phase) * perUnit;
                gr.fillRect(x, top, 1.5f, height);
            }
        }
}
} // namespace Tarq
