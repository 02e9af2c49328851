/*
 * Builds, lays out and paints the rows of a modulation matrix. The list creates a fixed number of
 * rows, and an owner fetches them and connects each to a slot record, through bindNamedSlot or by
 * binding the controls itself. Edits then pass between controls and slot through the binding
 * registry, while the live modulation amount arrives separately through setCurrentValue and is
 * kept for the next paint. The list also decides which presses may start a drag.
 */
#include "gui/pages/mod/GUI_mod_MatrixEntry.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/binding/TolvenDirectMemory.h"

#include <cmath>
#include <limits>

namespace
{
// Skin-independent fallbacks: the row colours come from the look-and-feel's slider ids.
juce::Colour track(const juce::Component& c)
{
    return c.findColour(juce::Slider::backgroundColourId);
}
} // namespace

GUI_mod_DepthSlider::GUI_mod_DepthSlider(const juce::String& name) : Tarq::SliderEx(name)
{
    setSliderStyle(juce::Slider::RotaryHorizontalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(-127.0, 127.0, 1.0);
    setDoubleClickReturnValue(true, 0.0);
}

// The comparison is with the last stored value, not the last one passed in, so slow drift adds up
// until it is worth a repaint. The absolute test covers values near zero, where the relative
// tolerance shrinks to nothing.
void GUI_mod_DepthSlider::setCurrentValue(float v)
{
    // A difference means nothing once either value is non-finite, so those cases use plain
    // equality: a repeated infinity returns early.
    if (std::isfinite(v) && std::isfinite(currentValue))
    {
        const float d = std::fabs(currentValue - v);
        if (d <= std::numeric_limits<float>::min() ||
            d <= std::max(std::fabs(v), std::fabs(currentValue)) * std::numeric_limits<float>::epsilon())
            return;
    }
    else if (v == currentValue)
        return;
    currentValue = v;
    repaint();
}

void GUI_mod_DepthSlider::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // Truncation keeps the bar on a whole pixel: height 25 gives 7, not 7.5. The live line starts
    // 4 pixels higher, so it needs a height of at least 18 to fit.
    const float top = b.getY() + float(int((b.getHeight() - 10.0f) / 2.0f));
    g.setColour(track(*this));
    g.fillRoundedRectangle(b.getX(), top, b.getWidth(), 10.0f, 5.0f);

    const double lo = getMinimum(), hi = getMaximum(), span = hi > lo ? hi - lo : 1.0;
    auto colour = findColour(juce::Slider::thumbColourId);
    if (!isEnabled()) colour = colour.withSaturation(0.0f).withMultipliedBrightness(0.375f);
    else if (isMouseOver(false)) colour = colour.brighter(0.4f);
    const float inner = std::max(b.getWidth() - 4.0f, 0.0f), left = b.getX() + 2.0f;
    // The bar spans from the zero mark to the value, whichever is further left. At width 104 and
    // range -127..127, value 127 gives xv = 102 and x0 = 52.
    const auto xv = float(left + inner * (getValue() - lo) / span), x0 = float(left + inner * (0.0 - lo) / span);
    g.setColour(colour);
    g.fillRoundedRectangle(std::min(xv, x0), top + 2.0f, std::fabs(xv - x0), 6.0f, 3.0f);

    auto live = findColour(juce::Slider::trackColourId);
    if (!isEnabled()) live = live.withSaturation(0.0f).withMultipliedBrightness(0.375f);
    const float innerLive = std::max(b.getWidth() - 8.0f, 0.0f), leftLive = b.getX() + 4.0f;
    const float v = std::isfinite(currentValue) ? juce::jlimit(-1.0f, 1.0f, currentValue) : 0.0f;
    // The live value maps from a fixed -1..1, but its zero mark z comes from the slider's range,
    // so they meet at 0 only while that range is symmetric. At width 104, v = 0.5 gives xl = 76
    // and z = 52.
    const float xl = leftLive + innerLive * 0.5f * (v + 1.0f), z = float(leftLive + innerLive * (0.0 - lo) / span);
    g.setColour(live);
    g.fillRoundedRectangle(std::min(xl, z), top - 4.0f, std::fabs(xl - z), 2.0f, 1.0f);
}

GUI_mod_MatrixShapeDropBox::GUI_mod_MatrixShapeDropBox() : Tarq::GUI_DropdownMenu({})
{
    setDrawArrow(false);
    // The closed box shows no text; the open menu names the shapes.
    setColour(juce::ComboBox::textColourId, juce::Colours::transparentBlack);
}

juce::Path GUI_mod_MatrixShapeDropBox::shapePath(int index, float width, float h)
{
    juce::Path p;
    if (index < 0 || index > 9) return p;
    // Index 7 takes case 2 and is mirrored at the end: in a 20 by 20 box its start (5, 15) moves
    // to (15, 15).
    switch (index % 5)
    {
    case 0:
        p.startNewSubPath(h / 4, 3 * h / 4);
        p.lineTo(3 * h / 4, h / 4);
        break;
    case 1:
        p.startNewSubPath(h / 4, 3 * h / 4);
        p.quadraticTo(3 * h / 4, 3 * h / 4, 3 * h / 4, h / 4);
        break;
    case 2:
        p.startNewSubPath(h / 4, 3 * h / 4);
        p.quadraticTo(h / 4, h / 4, 3 * h / 4, h / 4);
        break;
    case 3:
        p.startNewSubPath(0.2f * h, 0.75f * h);
        p.quadraticTo(0.5f * h, 0.75f * h, 0.5f * h, 0.5f * h);
        p.quadraticTo(0.5f * h, 0.25f * h, 0.8f * h, 0.25f * h);
        break;
    default:
        p.startNewSubPath(0.2f * h, 0.68f * h);
        p.lineTo(0.5f * h, 0.68f * h);
        p.lineTo(0.5f * h, 0.32f * h);
        p.lineTo(0.8f * h, 0.32f * h);
        break;
    }
    // The inverse curves are the same paths mirrored about the box's width.
    if (index >= 5) p.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(width, 0.0f));
    return p;
}

void GUI_mod_MatrixShapeDropBox::paint(juce::Graphics& g)
{
    Tarq::GUI_DropdownMenu::paint(g);
    const auto path = shapePath(getSelectedItemIndex(), float(getWidth()), float(getHeight()));
    if (path.isEmpty()) return;
    const auto* parent = getParentComponent();
    g.setColour(parent != nullptr ? Tarq::findSkinColour(*parent, "text") : juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(1.5f));
}

GUI_mod_MatrixEntry::GUI_mod_MatrixEntry()
{
    setWantsKeyboardFocus(false);
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    addAndMakeVisible(enabled);
    addAndMakeVisible(wrapper);
    wrapper.setName("wrapper");
    // The wrapper lets presses through to the row but its children still receive theirs, so the
    // gaps between controls can drag the row.
    wrapper.setInterceptsMouseClicks(false, true);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&src, &shaper, &bipolar, &depthNumber, &depth,
                                                                     &dst, &grip})
        wrapper.addAndMakeVisible(c);
    shaper.setName("shaper");
    bipolar.setClickingTogglesState(true);
    for (Tarq::SliderEx* s : std::initializer_list<Tarq::SliderEx*>{&depthNumber, &depth})
    {
        s->setRange(-127.0, 127.0, 1.0);
        s->setSnapValue(0.0, 0.15);
    }
    depthNumber.setArrowsVisible(false);
}

void GUI_mod_MatrixEntry::bindNamedSlot(Tarq::TolvenDirectMemory& dm, MODMATRIX2_SLOT& slot)
{
    using DM = Tarq::TolvenDirectMemory;
    dm.bind(enabled, &slot.enable, DM::onOffByte);
    dm.bind(src, slot.source, DM::nameField);
    dm.bind(shaper, &slot.curve, DM::signedByte);
    dm.bind(bipolar, &slot.bipolar, DM::onOffByte);
    // Both depth controls bind to the same byte, so the number and the bar edit one value.
    dm.bind(depthNumber, &slot.depth, DM::signedByte);
    dm.bind(depth, &slot.depth, DM::signedByte);
    dm.bind(dst, slot.destination, DM::nameField);
}

void GUI_mod_MatrixEntry::setName(const juce::String& name)
{
    // The qualified call is needed, as an unqualified one would call this override again without
    // end.
    juce::Component::setName(name);
    setTitle(name);
    setDescription(name);
}

void GUI_mod_MatrixEntry::resized()
{
    const int h = getHeight();
    enabled.setBounds(0, 0, h, h);
    wrapper.setBounds(h + 4, 0, std::max(0, getWidth() - h - 4), h);
    // Positions from here on are relative to the wrapper. With a 600 by 24 row and the default
    // widths, the wrapper is 572 wide, depth spans 258..358, the grip starts at 562 and dst gets
    // 378..558. New sourceWidth or depthWidth values take effect at the next resized call.
    const int w = wrapper.getWidth();
    src.setBounds(0, 0, sourceWidth, h);
    shaper.setBounds(src.getRight() + 4, 0, h, h);
    bipolar.setBounds(shaper.getRight() + 3, 0, h, h);
    depthNumber.setBounds(bipolar.getRight() + 3, 0, 40, h);
    depth.setBounds(depthNumber.getRight() + 20, 0, depthWidth, h);
    grip.setBounds(std::max(0, w - 10), 0, std::min(10, w), h);
    dst.setBounds(depth.getRight() + 20, 0, std::max(0, grip.getX() - 4 - depth.getRight() - 20), h);
}

GUI_mod_MatrixList::GUI_mod_MatrixList(int rows)
{
    setName("entries");
    setGridLayout(true);
    setSpacing(5);
    for (int i = 0; i < rows; ++i)
    {
        auto* entry = new GUI_mod_MatrixEntry();
        entries.add(entry);
        addItem(entry, i, true);
    }
    // The press must land on the row itself or on its wrapper, which is recognised by the name set
    // in the row's constructor; renaming it there breaks this test. A press on a control matches
    // neither case and starts no drag.
    canStartDrag = [](const juce::MouseEvent& e) {
        auto* c = e.originalComponent;
        return dynamic_cast<GUI_mod_MatrixEntry*>(c) != nullptr ||
               (c != nullptr && c->getName() == "wrapper" &&
                dynamic_cast<GUI_mod_MatrixEntry*>(c->getParentComponent()) != nullptr);
    };
}

GUI_mod_MatrixEntry* GUI_mod_MatrixList::getEntry(int index) const
{
    return index >= 0 && index < entries.size() ? entries[index] : nullptr;
}
