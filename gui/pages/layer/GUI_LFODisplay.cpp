/*
 * Draws an LFO's wave with a start marker and a moving dot, and lets the mouse draw the 16 user
 * steps of a layer's LFO. The public constructors map different record types onto one set of field
 * pointers, so the drawing code need not know which record it shows. Changes to watched fields,
 * and the setters for phase, held value and depth modulation, lead to a repaint, and paint runs
 * the engine's LFO module afresh to get the curve. The records are held by pointer and the
 * registry by reference, so both must outlive the display.
 */
#include "gui/pages/layer/GUI_LFODisplay.h"

#include "dsp/modules/CModSource_LFO.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"

#include <cmath>

namespace
{
constexpr int kRandomShape = 6, kUserShape = 8;

juce::Colour greyedUnlessEnabled(const juce::Component& c, juce::Colour colour)
{
    if (c.isEnabled()) return colour;
    return colour.withSaturation(0.0f).withBrightness(colour.getBrightness() * 0.375f);
}
} // namespace

// Registers one repaint callback per watched address with this as the owner, the key by which the
// destructor removes them all.
GUI_LFODisplay::GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& r, const Fields& fields,
                               std::initializer_list<const void*> watched)
    : registry(r), record(fields)
{
    setName(name);
    setAccessible(false);
    for (const void* field : watched)
        registry.addCallback([this] { repaint(); }, this, const_cast<void*>(field), Tarq::TolvenDirectMemory::typeInt8,
                             false);
}

GUI_LFODisplay::GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& r, LFO_PRESET& rec)
    : GUI_LFODisplay(name, r,
                     {&rec.shape, reinterpret_cast<const Tarq::u8*>(&rec.trigger), &rec.offset, &rec.granularity,
                      &rec.smoothing, &rec.depth, rec.userShape, false},
                     {&rec.shape, &rec.offset, &rec.granularity, &rec.smoothing, &rec.depth, &rec.trigger})
{
}

// The null step pointer makes mouseDrag return at once, and the true flag turns on the mapping in
// engineShape.
GUI_LFODisplay::GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& r, USER_LFO_PRESET& rec)
    : GUI_LFODisplay(name, r,
                     {&rec.shape, &rec.trigger, &rec.offset, &rec.granular, &rec.smooth, &rec.depth, nullptr, true},
                     {&rec.shape, &rec.granular, &rec.depth, &rec.offset, &rec.trigger})
{
    // The modulation page's panel under it takes the clicks.
    setInterceptsMouseClicks(false, false);
}

GUI_LFODisplay::GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& r, FX_GROUP_LFO_PRESET& rec)
    : GUI_LFODisplay(name, r,
                     {&rec.shape, reinterpret_cast<const Tarq::u8*>(&rec.trigger), &rec.offset, &rec.granular,
                      &rec.smooth, &rec.depth, nullptr, false},
                     {&rec.shape, &rec.offset, &rec.granular, &rec.smooth, &rec.depth, &rec.trigger})
{
}

GUI_LFODisplay::~GUI_LFODisplay()
{
    // Displays of the inspectors come and go while the registry stays.
    registry.removeAllCallbacks(this);
}

void GUI_LFODisplay::setPhase(float p)
{
    if (std::abs(p - phase) <= 0.0001f) return;
    phase = p;
    repaint();
}

void GUI_LFODisplay::setValue(float v)
{
    if (std::abs(v - value) <= 0.0001f) return;
    value = v;
    repaint();
}

void GUI_LFODisplay::setDepthModulation(float offset)
{
    if (std::abs(offset - depthModulation) <= 0.0001f) return;
    depthModulation = offset;
    repaint();
}

// A global LFO's stored 5 or above becomes 6 here, while a layer's stored 5 stays 5. mouseDrag
// tests the raw field instead.
int GUI_LFODisplay::engineShape() const
{
    const int shape = *record.shape;
    return record.chaosFromFive && shape >= 5 ? kRandomShape : shape;
}

// The stored depth is signed, and a negative sum is cut to 0, which flattens the wave. A depth of
// 64 with a modulation of 0.6 gives about 1.10 and is cut to 1.
float GUI_LFODisplay::depthShown() const
{
    return juce::jlimit(0.0f, 1.0f, float(*record.depth) / 127.0f + depthModulation);
}

// With a width of 260 and an offset of 64 the marker sits at 3 + 254 * 64 / 127 = 131. Negative
// offsets count as 0.
float GUI_LFODisplay::offsetMarkerX() const
{
    if (*record.trigger == 0) return -1.0f;
    return margin + (float(getWidth()) - 2.0f * margin) * float(juce::jlimit<int>(0, 127, *record.offset)) / 127.0f;
}

void GUI_LFODisplay::computeCurve(juce::Rectangle<float> inner)
{
    columns.clear();
    curve.clear();
    const int w = int(inner.getWidth()), h = int(inner.getHeight());
    const int m = int(margin);
    // Both containers are already empty here, so a component too small to draw leaves no stale
    // points for paint's dot.
    if (w <= 0 || h <= 0) return;
    // The engine's own module, stepped once per pixel column: one second of the LFO at its default rate.
    Tarq::CModSource_LFO lfo(1);
    lfo.init();
    lfo.setSampleRate(44100.0f);
    lfo.setControlRate(float(w));
    lfo.setWaveShape(Tarq::i8(engineShape()), reinterpret_cast<const Tarq::i8*>(record.userShape));
    lfo.setParameter(3, float(*record.offset) / 127.0f);
    lfo.setParameter(4, float(*record.granularity) / 127.0f);
    lfo.setParameter(5, float(*record.smoothing) / 127.0f);
    lfo.setParameter(1, 0.0f);
    lfo.setParameter(2, 0.0f);
    lfo.samplePosition = 0.0;
    lfo.noteOn(0);
    const float depth = depthShown();
    columns.reserve(size_t(w));
    for (int x = m; x < m + w; ++x)
    {
        lfo.tick(0);
        const float v = lfo.getBipolarValue(0);
        // With a height of 100 and full depth, v = 1 lands at y = 3, 0 at 53 and -1 at 103.
        const float y = (0.5f - v * 0.5f * depth) * float(h) + float(m);
        if (x == m)
            curve.startNewSubPath(float(x), y);
        else
            curve.lineTo(float(x), y);
        columns.push_back(y);
    }
}

void GUI_LFODisplay::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(Tarq::findSkinColourId("display"), true));
    g.fillRoundedRectangle(b, 5.0f);
    const auto inner = juce::Rectangle<float>(b.getX() + margin, b.getY() + margin, juce::jmax(0.0f, b.getWidth() - 2 * margin),
                                              juce::jmax(0.0f, b.getHeight() - 2 * margin));
    const auto colour = greyedUnlessEnabled(*this, findColour(Tarq::findSkinColourId("text"), true));
    // The narrow strip lies over the wide one, so an opaque colour reaches 1 - 0.75 * 0.5 = 0.625
    // alpha in the middle and 0.25 at the sides.
    const auto marker = [&] {
        const float x = offsetMarkerX();
        if (x < 0.0f) return;
        const auto c = greyedUnlessEnabled(*this, findColour(Tarq::findSkinColourId("modulated"), true));
        g.setColour(c.withMultipliedAlpha(0.25f));
        g.fillRect(x - 1.5f, 0.0f, 3.0f, float(getHeight()));
        g.setColour(c.withMultipliedAlpha(0.5f));
        g.fillRect(x - 0.75f, 0.0f, 1.5f, float(getHeight()));
    };
    const auto dot = [&](float x, float y) {
        const auto c = greyedUnlessEnabled(*this, findColour(Tarq::findSkinColourId("blue"), true));
        g.setColour(c.withMultipliedAlpha(0.25f));
        g.fillEllipse(x - 6.0f, y - 6.0f, 12.0f, 12.0f);
        g.setColour(c);
        g.fillEllipse(x - 3.0f, y - 3.0f, 6.0f, 6.0f);
    };
    g.setColour(colour);
    if (engineShape() == kRandomShape)
    {
        // The held random value is what plays; there is no wave to draw.
        columns.clear();
        curve.clear();
        // With a negative phase the last held value is ignored and the line rests at mid height.
        const float v = phase >= 0.0f ? value : 0.0f;
        const float y = inner.getY() + (0.5f - v * 0.5f * depthShown()) * inner.getHeight();
        g.fillRect(inner.getX(), y - 1.0f, inner.getWidth(), 2.0f);
        marker();
        if (phase >= 0.0f) dot(inner.getX() + phase * inner.getWidth(), y);
        return;
    }
    computeCurve(inner);
    g.strokePath(curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    marker();
    if (phase >= 0.0f && !columns.empty())
    {
        // For 200 columns a phase of 0.5 gives int(99.5) = 99 and a phase of 1 gives the last
        // index, 199. The limit keeps larger phases inside the vector.
        const int k = juce::jlimit(0, int(columns.size()) - 1, int(phase * float(columns.size() - 1)));
        dot(margin + float(k), columns[size_t(k)]);
    }
}

void GUI_LFODisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (record.userShape == nullptr || *record.shape != kUserShape) return;
    const float w = juce::jmax(0.0f, float(getWidth()) - 2 * margin), h = juce::jmax(0.0f, float(getHeight()) - 2 * margin);
    const float px = e.position.x, py = e.position.y;
    // Points outside the inner area are ignored, not pulled to its edge. The test also fails when
    // w or h is 0, which guards the divisions below.
    if (!(px >= margin && px < margin + w && py >= margin && py < margin + h)) return;
    // The top maps to 127 and the middle to 0: for h = 100, py = 28 gives -25 * 2.54 + 127 = 63.5,
    // cut to 63.
    const int v = juce::jlimit(-127, 127, int((margin - py) * 254.0f / h + 127.0f));
    // For w = 160, px = 50 gives 47 * 16 / 160 = 4.7, so step 4.
    const int step = juce::jlimit(0, 15, int((px - margin) * 16.0f / w));
    // The steps lie in unsigned bytes but hold signed values, so they are compared and written
    // through a signed view, as computeCurve passes them on.
    auto& stored = reinterpret_cast<Tarq::i8&>(record.userShape[step]);
    // A drag that stays on one step at the same value ends here, so onChange does not run for it.
    if (stored == v) return;
    stored = Tarq::i8(v);
    repaint();
    if (onChange) onChange();
}
