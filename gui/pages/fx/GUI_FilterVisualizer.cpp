/*
 * Draws a stylised filter shape from the cutoff, resonance and mode. update polls the filter and
 * rebuilds the path in units when a value differs from the cached ones, and paint only maps the
 * stored path to pixels. A resize therefore needs no rebuild.
 */
#include "gui/pages/fx/GUI_FilterVisualizer.h"

#include "dsp/modules/CFilter_Butterworth.h"

GUI_FilterVisualizer::GUI_FilterVisualizer(Tarq::CFilter_Butterworth* f) : filter(f)
{
    setRepaintsOnMouseActivity(true);
}

// The mode splits into a family (mode / 4) and a slope (mode % 4). Mode 9 is thus a band-pass with
// width 0.28, while mode 6 has remainder 2 and returns an empty path.
juce::Path GUI_FilterVisualizer::buildShape(int mode, float c, float r)
{
    juce::Path p;
    // Slope widths of the 6, 12 and 24 dB types; the fourth code of each family has no shape.
    constexpr float widths[4] = {0.46f, 0.28f, 0.0f, 0.20f};
    if (mode < 0 || mode > 15 || mode % 4 == 2) return p;
    const float s = widths[mode % 4];
    // Cutoff 0.5 and resonance 0.5 put the peak at x = 0.685, y = 0.7. The floor lies below the
    // visible range, so the stroke along the closing edge stays out of sight.
    const float x = 0.85f * c + 0.26f, y = 0.4f * r + 0.5f, floor = -0.3f;
    switch (mode / 4)
    {
    case 0: // low-pass
    {
        // The flat part reaches at least to -0.3, beyond the left edge, so its vertical side is
        // not seen either. The high-pass does the same on the right with 1.3.
        const float a = x - 0.1f, b = std::min(a, -0.3f);
        p.startNewSubPath(b, floor);
        p.lineTo(b, 0.5f);
        p.lineTo(a, 0.5f);
        p.cubicTo(x - 0.02f, 0.5f, x - 0.02f, y, x, y);
        p.cubicTo(x + 0.1f * s, 0.5f, x + 0.4f * s, 0.5f, x + s, floor);
        break;
    }
    case 1: // high-pass
    {
        const float a = x + 0.1f, b = std::max(a, 1.3f);
        p.startNewSubPath(b, floor);
        p.lineTo(b, 0.5f);
        p.lineTo(a, 0.5f);
        p.cubicTo(x + 0.02f, 0.5f, x + 0.02f, y, x, y);
        p.cubicTo(x - 0.1f * s, 0.5f, x - 0.4f * s, 0.5f, x - s, floor);
        break;
    }
    case 2: // band-pass
        p.startNewSubPath(x - s, floor);
        p.cubicTo(x - 0.4f * s, 0.5f, x - 0.1f * s, 0.5f, x, y);
        p.cubicTo(x + 0.1f * s, 0.5f, x + 0.4f * s, 0.5f, x + s, floor);
        break;
    default: // notch
    {
        const float a = x - s, b = std::min(a, -0.3f), e = std::max(x + s, 1.3f);
        p.startNewSubPath(b, floor);
        p.lineTo(b, 0.5f);
        p.quadraticTo(a, 0.5f, a, y);
        p.cubicTo(x - 0.4f * s, 0.5f, x - 0.1f * s, 0.5f, x, floor);
        p.cubicTo(x + 0.1f * s, 0.5f, x + 0.4f * s, 0.5f, x + s, y);
        p.quadraticTo(x + s, 0.5f, e, 0.5f);
        p.lineTo(e, floor);
        break;
    }
    }
    p.closeSubPath();
    return p;
}

// Flips y, since the shape counts upwards, and keeps 4 pixels free at the top: at a height of 104,
// y = 0 maps to 104 and y = 1 to 4. The base's unitTransform expects -1..1 and does not fit this
// shape.
juce::AffineTransform GUI_FilterVisualizer::toPixels() const
{
    const float w = float(getWidth()), h = float(getHeight());
    return juce::AffineTransform::scale(w, -(h - 4.0f)).translated(0.0f, h);
}

void GUI_FilterVisualizer::update()
{
    if (filter == nullptr) return;
    const float c = filter->getParameter(0), r = filter->getParameter(1);
    const int mode = filter->getMode();
    // A NaN never equals itself, so it always redraws.
    if (c == cachedCutoff && r == cachedResonance && mode == cachedMode) return;
    cachedCutoff = c;
    cachedResonance = r;
    cachedMode = mode;
    shape = buildShape(mode, c, r);
    repaint();
}

void GUI_FilterVisualizer::paint(juce::Graphics& g)
{
    // Must come before the fill and stroke, which read the saturation through getCurveColour. It
    // grows from 1 at no resonance to 1.5 at full.
    setSaturation(0.5f * cachedResonance + 1.0f);
    const auto t = toPixels();
    fillCurveGradient(g, shape, t, 1.0f);
    strokeCurve(g, shape, t, 1.0f, 1.0f);
}
