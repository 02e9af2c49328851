/*
 * Keeps a local copy of the bands and converts between it and the dots' positions. Mouse events on
 * the dots arrive here through a listener, change the local band and then ask the registry to
 * store this control. In the other direction readFromMemory() fills the copy and places the dots
 * again. A derived class fills in its default bands and places them itself, after this constructor
 * has made the dots.
 */
#include "gui/pages/layer/GUI_EqBandsControl.h"

#include "gui/framework/TolvenDirectMemory.h"

#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
// Frequencies are kept within the range the scale covers, so a damaged 0 Hz never reaches the logarithm.
float frequencyOf(const EQ_BAND& b) { return float(juce::jlimit(20, 18000, int(b.freq))); }
// Gain is held in tenths of a decibel, so 240 is +24 dB.
float gainOf(const EQ_BAND& b) { return float(juce::jlimit(-240, 240, int(b.gain))); }
} // namespace

GUI_EqBandsControl::GUI_EqBandsControl(TolvenDirectMemory& r, int numBands, bool anywhere)
    : registry(r), dragFromAnywhere(anywhere)
{
    setInterceptsMouseClicks(true, true);
    // Seven pixels are half a dot, so a dot can be dragged until its centre meets the border but
    // no further.
    constrainer.setMinimumOnscreenAmounts(7, 7, 7, 7);
    for (int i = 0; i < numBands; ++i)
    {
        auto dot = std::make_unique<GUI_EqDot>();
        addAndMakeVisible(*dot);
        dot->addMouseListener(this, true);
        dots.push_back(std::move(dot));
    }
}

GUI_EqBandsControl::~GUI_EqBandsControl()
{
    for (auto& d : dots)
        d->removeMouseListener(this);
}

// 440 Hz lies at 0.462 of the width and each octave adds 0.098. On a width of 450 that puts 440 Hz
// at x = 209 and 880 Hz at 253. A gain of 120 lands a quarter of the way down.
juce::Point<float> GUI_EqBandsControl::bandCentre(const EQ_BAND& b, int w, int h)
{
    const float xn = 0.4622222f + 0.09777778f * std::log2(frequencyOf(b) / 440.0f);
    return {float(w) * xn + 1.0f, float(h) * (24.0f - gainOf(b) / 10.0f) / 48.0f};
}

// Solves the same scale for frequency and gain: 10.227273 is the number of octaves across the
// width, and a centre a quarter of the way down gives a gain of 120. An empty control leaves the
// band alone, as there is nothing to divide by.
void GUI_EqBandsControl::readBack(EQ_BAND& b, juce::Point<int> centre, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    const double f = 440.0 * std::exp2(10.227273 * double(centre.x) / double(w) - 4.727273);
    b.freq = i16(juce::jlimit(20, 18000, int(f)));
    b.gain = i16(juce::jlimit(-240, 240, int(240.0 - 480.0 * double(centre.y) / double(h))));
    b.q = i16(juce::jlimit(0, 1024, int(b.q)));
}

// Steps by a constant ratio of q + 1, so 100 goes up to 132 or down to 75. Near zero the result
// can truncate back to the same value, as 0 does going up, and then it moves by one instead.
i16 GUI_EqBandsControl::stepQ(int q, float delta)
{
    q = juce::jlimit(0, 1024, q);
    const double s = delta > 0.0f ? 0.4 : -0.4;
    int next = juce::jlimit(0, 1024, int(std::exp2(std::log2(double(q) + 1.0) + s) - 1.0));
    if (next == q) next = juce::jlimit(0, 1024, q + (delta > 0.0f ? 1 : -1));
    return i16(next);
}

void GUI_EqBandsControl::place(int i)
{
    const auto c = bandCentre(local.bands[i], getWidth(), getHeight());
    dots[size_t(i)]->setBounds(juce::roundToInt(c.x - 7.0f), juce::roundToInt(c.y - 7.0f), 14, 14);
    // A single band has no on/off state here, so its dot stays visible whatever enable holds.
    if (dots.size() > 1) dots[size_t(i)]->setVisible(local.bands[i].enable != 0);
}

void GUI_EqBandsControl::resized()
{
    for (int i = 0; i < getNumBands(); ++i)
        place(i);
}

void GUI_EqBandsControl::readFromMemory(const void* field, int size)
{
    // A size that does not match the bound record would make the copy run over one of the two
    // buffers.
    if (field == nullptr || size != recordSize()) return;
    std::memcpy(dots.size() == 1 ? static_cast<void*>(&local.bands[0]) : static_cast<void*>(&local), field, size_t(size));
    resized();
}

void GUI_EqBandsControl::writeToMemory(void* field, int size)
{
    if (field == nullptr || size != recordSize()) return;
    std::memcpy(field, dots.size() == 1 ? static_cast<const void*>(&local.bands[0]) : static_cast<const void*>(&local), size_t(size));
    // The fields are announced by their addresses in the target, not in the local copy, and only
    // after the whole record has been copied.
    auto* bands = dots.size() == 1 ? static_cast<EQ_BAND*>(field) : static_cast<HEX_EQ_PRESET*>(field)->bands;
    for (int i = 0; i < getNumBands(); ++i)
    {
        if (dots.size() > 1) registry.fieldChanged(&bands[i].enable);
        for (void* f : {static_cast<void*>(&bands[i].type), static_cast<void*>(&bands[i].freq), static_cast<void*>(&bands[i].gain),
                        static_cast<void*>(&bands[i].q)})
            registry.fieldChanged(f);
    }
}

int GUI_EqBandsControl::bandOf(const juce::MouseEvent& e) const
{
    for (int i = 0; i < getNumBands(); ++i)
        if (e.eventComponent == dots[size_t(i)].get()) return i;
    return dragFromAnywhere && e.eventComponent == this ? 0 : -1;
}

void GUI_EqBandsControl::mouseDown(const juce::MouseEvent& e)
{
    const int i = bandOf(e);
    if (i < 0) return;
    // Has to be set before reportHover(), which may look at it.
    dragged = i;
    dragger.startDraggingComponent(dots[size_t(i)].get(), e);
    reportHover(e);
}

void GUI_EqBandsControl::mouseDrag(const juce::MouseEvent& e)
{
    const int i = bandOf(e);
    if (i < 0 || getWidth() <= 0 || getHeight() <= 0) return;
    auto& dot = *dots[size_t(i)];
    dragger.dragComponent(&dot, e, &constrainer);
    readBack(local.bands[i], dot.getBounds().getCentre(), getWidth(), getHeight());
    // Puts the dot where the clamped, whole-number values belong, which can differ slightly from
    // where the mouse left it.
    place(i);
    registry.storeComponentValue(this);
}

void GUI_EqBandsControl::mouseUp(const juce::MouseEvent&) { dragged = -1; }
void GUI_EqBandsControl::mouseEnter(const juce::MouseEvent& e) { reportHover(e); }
void GUI_EqBandsControl::mouseExit(const juce::MouseEvent& e) { reportHover(e); }

void GUI_EqBandsControl::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int i = bandOf(e);
    if (i < 0 || !e.mods.isLeftButtonDown()) return;
    auto& type = local.bands[i].type;
    // Wraps 7 back to 0. Adding kTypes first also brings a negative stored type into range: -3
    // becomes 6.
    type = i8(((int(type) % kTypes) + kTypes + 1) % kTypes);
    registry.storeComponentValue(this);
}

void GUI_EqBandsControl::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto& m = e.mods;
    if (!(m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown()))
    {
        // A dot passes its own wheel events up; only the control's own ones go on from here.
        if (e.eventComponent == this) juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    const int i = bandOf(e);
    if (i < 0 || std::abs(wheel.deltaY) < 0.01f) return;
    local.bands[i].q = stepQ(local.bands[i].q, wheel.deltaY);
    registry.storeComponentValue(this);
}
} // namespace Tarq
