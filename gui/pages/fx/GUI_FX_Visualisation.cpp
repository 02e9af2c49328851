/*
 * Draws the shared parts of the effect pictures. The base component maps unit coordinates to
 * pixels when it is resized, picks up its colour id from the enclosing panel, and sends each fill
 * and stroke helper through getCurveColour, so intensity, hue, saturation and the enabled state
 * act on all of them alike. The level pair adds a falling meter, the histogram scrolls values from
 * a queue across its pixel columns, and the band splitter repaints through a registry callback
 * tied to its record.
 */
#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include "dsp/effects/FxChain.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "engine/UiTexts.h"
#include "framework/IEffect.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/fx/GUI_FX_Base.h"
#include "state/records/EffectRecords.h"

namespace
{
// These are ids for findColour, not colour values, so they must not be passed to setColour
// directly.
constexpr int kFxDry = 0x2000071, kContainerFG = 0x200000e, kRed = 0x200002a, kTextSecondary = 0x2000008;

// Removes all saturation and keeps 37.5 % of the brightness, so a full white (1.0) becomes a grey
// of 0.375. Alpha is kept, so a disabled curve stays as transparent as an enabled one.
juce::Colour greyed(juce::Colour c)
{
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}
} // namespace

GUI_FX_Visualisation::GUI_FX_Visualisation()
{
    setName("vis");
    setAccessible(false);
}

GUI_FX_Visualisation::GUI_FX_Visualisation(Tarq::IEffect* source) : dataSource(source)
{
    setName("vis");
}

void GUI_FX_Visualisation::parentHierarchyChanged()
{
    if (auto* panel = findParentComponentOfClass<GUI_FX_Base>()) colourId = panel->getColourId();
}

// Leaves 0.55 pixels free above and below, and clamps the sizes at zero for a very small
// component. At a height of 100 the plot is 98.9 high and the transform scales y by 49.45 around
// 50, so -1 lands on 0.55, 0 on 50 and 1 on 99.45.
void GUI_FX_Visualisation::resized()
{
    const auto b = getLocalBounds().toFloat();
    plotArea = {b.getX(), b.getY() + 0.55f, std::max(0.0f, b.getWidth()), std::max(0.0f, b.getHeight() - 1.1f)};
    unitTransform = juce::AffineTransform::scale(plotArea.getWidth(), plotArea.getHeight() / 2.0f)
                        .translated(plotArea.getX(), plotArea.getY() + plotArea.getHeight() / 2.0f);
}

void GUI_FX_Visualisation::update()
{
    if (dataSource != nullptr && dataSource->consumeParametersChanged()) repaint();
}

// Shifts saturation and hue first, then blends from the dry colour. The factor 4 makes the blend
// complete at an intensity of 0.25: 0.1 gives 40 % effect colour, 0.25 and above give all of it.
// Alpha multiplies the colour's own alpha and is capped at 1. Greying comes last, so it also
// covers the dry share.
juce::Colour GUI_FX_Visualisation::getCurveColour(float alpha, bool enabled) const
{
    auto c = findColour(colourId, false);
    c = c.withSaturation(std::min(1.0f, c.getSaturation() * saturation)).withRotatedHue(hueShift);
    const auto dry = findColour(kFxDry, false);
    auto r = dry.interpolatedWith(c, std::min(1.0f, 4.0f * intensity));
    r = r.withAlpha(std::min(1.0f, r.getFloatAlpha() * alpha));
    return enabled ? r : greyed(r);
}

void GUI_FX_Visualisation::fillCurve(juce::Graphics& g, const juce::Path& p, const juce::AffineTransform& t,
                                     float alpha) const
{
    g.setColour(getFillColour(alpha));
    g.fillPath(p, t);
}

// The gradient runs in component pixels from top to bottom, while t moves only the path. Both ends
// have the same colour and the middle is darker, unlike fillCurveFade, which darkens once towards
// the bottom.
void GUI_FX_Visualisation::fillCurveGradient(juce::Graphics& g, const juce::Path& p, const juce::AffineTransform& t,
                                             float alpha) const
{
    const auto c = getFillColour(alpha);
    juce::ColourGradient gradient(c, 0.0f, 0.0f, c, 0.0f, float(getHeight()), false);
    gradient.addColour(0.5, c.darker(0.4f));
    g.setGradientFill(gradient);
    g.fillPath(p, t);
}

void GUI_FX_Visualisation::fillCurveFade(juce::Graphics& g, const juce::Path& p, const juce::AffineTransform& t,
                                         float alpha) const
{
    const auto c = getFillColour(alpha);
    g.setGradientFill(juce::ColourGradient(c, 0.0f, 0.0f, c.darker(0.4f), 0.0f, float(getHeight()), false));
    g.fillPath(p, t);
}

// The transform applies to the path's points before stroking, so the width stays in pixels even
// for a path in units. Intensity scales it from 0.8 times at 0 to 1.1 times at 1.
void GUI_FX_Visualisation::strokeCurve(juce::Graphics& g, const juce::Path& p, const juce::AffineTransform& t,
                                       float alpha, float width) const
{
    g.setColour(getCurveColour(alpha));
    g.strokePath(p, juce::PathStrokeType(width * (0.8f + 0.3f * intensity)), t);
}

// Follows the published peaks before converting, so a new peak already counts in this paint; call
// letFall only afterwards. A pair of 0.4 and 0.2 reads as sqrt(1.25 * 0.4), about 0.71. Without a
// level source the meter shows the value for silence.
float GUI_LevelPairVisualizer::readMeter()
{
    if (levels != nullptr) shown.follow(*levels);
    meter = levels != nullptr ? Tarq::UiTexts::stereoLevelToMeter({shown.left, shown.right})
                              : Tarq::UiTexts::levelToMeter(0.0f);
    return meter;
}

void GUI_LevelPairVisualizer::letFall()
{
    shown.fall(0.02f);
}

float GUI_LevelPairVisualizer::parameter(int index) const
{
    return dataSource != nullptr ? dataSource->getParameter(index) : 0.0f;
}

// ---- history graph ----

GUI_Histogram::GUI_Histogram()
{
    setName("histogram");
    setAccessible(false);
}

// The initial value fills only columns that a later resize adds, so set the source before the
// component gets its first size.
void GUI_Histogram::setSource(Tarq::VisualizerFifo* f, bool fill, int colour, float a, float initial)
{
    feed = f;
    filled = fill;
    colourId = colour;
    alpha = a;
    initialValue = initial;
}

// An unchanged width returns early and leaves the history alone. Both vectors get the same length,
// which drain needs because it reads up to a full history into scratch.
void GUI_Histogram::resized()
{
    const size_t width = size_t(std::max(0, getWidth()));
    if (width == history.size()) return;
    history.resize(width, initialValue);
    scratch.resize(width);
}

// Empties the queue in blocks of at most one width, so when more values wait than there are
// columns the later blocks push the earlier ones out.
void GUI_Histogram::drain()
{
    if (feed == nullptr || history.empty()) return;
    while (feed->getNumReady() > 0)
    {
        const int n = std::min(feed->getNumReady(), int(history.size()));
        if (n < 1) break;
        // Read first: a queue that is being resized gives nothing this frame.
        const int got = feed->read(scratch.data(), nullptr, n);
        if (got < 1) break;
        // Shifts the old values left and puts the new ones at the right end: 1 2 3 4 with 5 6
        // arriving becomes 3 4 5 6. The forward move is right for this overlap because the
        // destination lies before the source.
        std::move(history.begin() + got, history.end(), history.begin());
        std::copy_n(scratch.begin(), got, history.end() - got);
    }
}

void GUI_Histogram::paint(juce::Graphics& g)
{
    // A disabled graph returns before draining, so its paint takes nothing from the queue.
    if (!isEnabled()) return;
    drain();
    const float W = float(getWidth()), H = float(getHeight());
    if (W <= 0.0f || H - 1.5f <= 0.0f || history.empty()) return;
    // Keeps half of the 1.5 pixel stroke free at the top and bottom, so the line is not cut off at
    // 0 or 1. With H = 101.5 a value of 0.25 lands at 0.75 * 100 + 0.75 = 75.75.
    const float h = H - 1.5f;
    juce::Path path;
    for (size_t i = 0; i < history.size(); ++i)
    {
        const juce::Point<float> p(float(i), (1.0f - history[i]) * h + 0.75f);
        i == 0 ? path.startNewSubPath(p) : path.lineTo(p);
    }
    g.setColour(findColour(colourId, true).withMultipliedAlpha(alpha));
    if (filled)
    {
        path.lineTo(W, H - 0.75f);
        path.lineTo(0.0f, H - 0.75f);
        path.closeSubPath();
        g.fillPath(path);
    }
    else
        g.strokePath(path, juce::PathStrokeType(1.5f));
}

// ---- band splitter ----

GUI_Bandsplitter::GUI_Bandsplitter(Tarq::TolvenDirectMemory& r, FX_CHAIN_FX_PROP& rec) : registry(r), record(rec)
{
    // The callback captures this, so the destructor has to remove it under the same object and
    // record. The record is held by reference and must outlive the component.
    registry.addCallbackObject([this] { repaint(); }, this, &record, 3, false);
}

GUI_Bandsplitter::~GUI_Bandsplitter()
{
    registry.removeCallbackObject(this, &record);
}

void GUI_Bandsplitter::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(kContainerFG, true));
    g.fillRoundedRectangle(b, b.getHeight() * 0.5f);
    if (record.split == 0) return;
    // Maps 0..127 onto the width: at 254 pixels, splits of 32 and 96 give a bar from 64 to 192.
    // When the low split is not below the high one, the bar takes the secondary colour, and min
    // and abs keep its rectangle valid.
    const float lo = float(record.lowSplit) * b.getWidth() / 127.0f, hi = float(record.highSplit) * b.getWidth() / 127.0f;
    g.setColour(findColour(lo < hi ? kRed : kTextSecondary, true));
    g.fillRoundedRectangle(b.getX() + std::min(lo, hi), b.getY(), std::abs(hi - lo), b.getHeight(), b.getHeight() * 0.5f);
}
