/*
 * Links sliders to the modulation manager found among their ancestors, and draws modulation on
 * knobs and bars. A slider asks the mapping for its target index at each use rather than storing
 * it, so drops, depth binding and the popup follow the current mapping. The depth knob is a
 * sibling of its slider, not a child: it listens to the slider and copies its moves, visibility
 * and parent changes. refreshModulation positions the knob, updates its state and then binds it to
 * the depth field for the slider's layer mask. The passive bar shares only the modulation value
 * interface and paints value and modulation as two spans.
 */
#include "gui/toolkit/controls/GUI_ModSlider.h"

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cmath>

namespace Tarq
{
namespace
{
// A description that holds no object, or one of another class, gives null, which callers treat as
// a foreign drag.
GUI_ModulationDragSource* dragSourceOf(const juce::var& description)
{
    return dynamic_cast<GUI_ModulationDragSource*>(description.getObject());
}

// Value and modulation spans as proportions; the value span loses the part the modulation covers.
void trimAgainst(float& lo, float& hi, float m0, float m1)
{
    // Three cases are told apart. Modulation covering the whole value span empties it. Modulation
    // reaching back from the upper end cuts that end: 0 to 0.6 against 0.4 to 0.6 leaves 0 to 0.4.
    // Modulation reaching in from the lower end cuts that one: 0.3 to 0.5 against 0.3 to 0.4
    // leaves 0.4 to 0.5. Spans that merely touch, such as 0 to 0.6 and 0.6 to 0.8, stay whole.
    if (m0 <= lo && hi <= m1) hi = lo;
    else if (m0 > lo && juce::approximatelyEqual(m1, hi)) hi = m0;
    else if (m1 < hi && juce::approximatelyEqual(m0, lo)) lo = m1;
}
} // namespace

GUI_ModSlider::GUI_ModSlider() { owner = this; }

GUI_ModSlider::GUI_ModSlider(const juce::String& name) : SliderEx(name) { owner = this; }

bool GUI_ModSlider::setModulationValue(float v)
{
    // NaN must be replaced before the comparison, since it never equals itself and would cause a
    // repaint on every call.
    if (!std::isfinite(v)) v = 0.0f;
    if (v == modulationValue) return false;
    modulationValue = v;
    repaint();
    return true;
}

std::optional<int> GUI_ModSlider::findTarget()
{
    auto* mapping = GUI_ModulationMapping::find(this);
    return mapping != nullptr ? mapping->findModulationTarget(this) : std::nullopt;
}

// Accepts a drag only if the slider is enabled, is a known target and the mapping allows this
// source for it, so the hover highlight appears just for possible drops.
bool GUI_ModSlider::isInterestedInDragSource(const SourceDetails& details)
{
    auto* mapping = GUI_ModulationMapping::find(this);
    auto* source = dragSourceOf(details.description);
    if (mapping == nullptr || !isEnabled() || source == nullptr) return false;
    const auto index = mapping->findModulationTarget(this);
    return index.has_value() && mapping->canAssign(*index, source);
}

void GUI_ModSlider::itemDragEnter(const SourceDetails&)
{
    getProperties().set("modDragOver", true);
    repaint();
}

void GUI_ModSlider::itemDragExit(const SourceDetails&)
{
    getProperties().set("modDragOver", false);
    repaint();
}

void GUI_ModSlider::itemDropped(const SourceDetails& details)
{
    // A drop need not be followed by a drag exit, so the highlight is cleared here, before the
    // early return.
    getProperties().set("modDragOver", false);
    repaint();
    auto* mapping = GUI_ModulationMapping::find(this);
    auto* source = dragSourceOf(details.description);
    if (mapping == nullptr || source == nullptr) return;
    if (const auto index = mapping->findModulationTarget(this)) mapping->assignModulation(this, *index, source);
}

// Answers for a drag that is still under way, wherever the mouse is, by reading the description
// from the drag container. Unlike isInterestedInDragSource it does not look at the enabled state,
// but it requires the mapping to report a modulation drag.
bool GUI_ModSlider::canAcceptCurrentDrag()
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr) return false;
    auto* source = dragSourceOf(container->getCurrentDragDescription());
    auto* mapping = GUI_ModulationMapping::find(this);
    if (source == nullptr || mapping == nullptr || !mapping->isModulationDragActive()) return false;
    const auto index = mapping->findModulationTarget(this);
    return index.has_value() && mapping->canAssign(*index, source);
}

void GUI_ModSlider::layoutModDepth()
{
    const auto b = getBounds();
    // Puts the knob's centre r to the right of and r above the slider's centre, in the parent's
    // coordinates because the knob is a sibling. A 40 by 40 slider at the origin gives r = 22 and
    // a 10 by 10 knob at (37, -7).
    const int r = int(float(juce::jmin(b.getWidth(), b.getHeight())) * 0.55f);
    depth.setBounds(b.getX() + b.getWidth() / 2 + r - 5, b.getY() + b.getHeight() / 2 - r - 5, 10, 10);
}

void GUI_ModSlider::refreshModulation()
{
    layoutModDepth();
    depth.updateVisibility();
    auto* mapping = GUI_ModulationMapping::find(this);
    if (mapping == nullptr) return;
    const auto index = mapping->findModulationTarget(this);
    if (!index) return;
    void* field = mapping->getDepthField(*index, layerMask);
    // An unchanged field needs no new binding, so repeated refreshes do not unbind and bind again.
    if (field == depth.getField()) return;
    depth.rebind(mapping->getDirectMemory(), field);
}

GUI_ModDepth::GUI_ModDepth(GUI_ModSlider& o) : SliderEx("moddepth"), owner(o)
{
    setAccessible(false);
    owner.addComponentListener(this);
    setSliderStyle(RotaryVerticalDrag);
    setValuePopups(true, true, -1);
    setRange(-127.0, 127.0, 1.0);
    // Sweeps a full turn clockwise from the bottom, so in the range -127 to 127 a depth of 0
    // points straight up.
    setRotaryParameters(juce::MathConstants<float>::pi, 3.0f * juce::MathConstants<float>::pi, true);
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    setVisible(false);
}

GUI_ModDepth::~GUI_ModDepth()
{
    owner.removeComponentListener(this);
    rebind(nullptr, nullptr);
}

void GUI_ModDepth::rebind(TolvenDirectMemory* newMemory, void* newField)
{
    // The old binding must be released through the old memory object, so this comes before both
    // members are overwritten. A null field or memory leaves the knob unbound, which is how the
    // destructor detaches it.
    if (field != nullptr && memory != nullptr) memory->unbind(*this);
    memory = newMemory;
    field = newField;
    if (field != nullptr && memory != nullptr) memory->bind(*this, field, TolvenDirectMemory::signedByte);
}

void GUI_ModDepth::updateVisibility()
{
    auto* mapping = GUI_ModulationMapping::find(&owner);
    const auto index = mapping != nullptr ? mapping->findModulationTarget(&owner) : std::nullopt;
    const bool active = index.has_value() && mapping->isTargetActive(*index, owner.layerMask);
    // With showDepthWhenTarget the knob appears on every target, even an unmodulated one, and is
    // then merely disabled. Otherwise it appears only while a modulation is active for the layer
    // mask. A hidden slider hides it in both cases.
    const bool visible = owner.isVisible() && (owner.showDepthWhenTarget ? index.has_value() : active);
    setVisible(visible);
    setEnabled(active);
}

void GUI_ModDepth::componentMovedOrResized(juce::Component&, bool, bool) { owner.layoutModDepth(); }

void GUI_ModDepth::componentVisibilityChanged(juce::Component&)
{
    if (owner.isVisible()) owner.layoutModDepth();
    updateVisibility();
}

void GUI_ModDepth::componentParentHierarchyChanged(juce::Component&)
{
    if (auto* parent = owner.getParentComponent())
    {
        // Added without being made visible, because updateVisibility below decides that. The knob
        // then goes in front of its siblings, as it may overlap the slider, and does not take the
        // focus.
        if (getParentComponent() != parent) parent->addChildComponent(this);
        toFront(false);
        owner.layoutModDepth();
        updateVisibility();
    }
    else if (auto* p = getParentComponent())
        p->removeChildComponent(this);
}

void GUI_ModDepth::mouseUp(const juce::MouseEvent& e)
{
    SliderEx::mouseUp(e);
    // A drag has already changed the depth in the base class; only a click without movement opens
    // the popup.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    auto* mapping = GUI_ModulationMapping::find(&owner);
    if (mapping == nullptr) return;
    if (const auto index = mapping->findModulationTarget(&owner)) mapping->openModulationPopup(*index, owner.layerMask);
}

juce::MouseCursor GUI_ModDepth::getMouseCursor()
{
    return isEnabled() ? SliderEx::getMouseCursor() : juce::MouseCursor::NormalCursor;
}

juce::String GUI_ModDepth::getTextFromValue(double v)
{
    auto* mapping = GUI_ModulationMapping::find(&owner);
    if (mapping != nullptr)
        if (const auto index = mapping->findModulationTarget(&owner)) return mapping->getDepthText(*index, v);
    return SliderEx::getTextFromValue(v);
}

void GUI_ModDepth::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float r = juce::jmin(b.getWidth(), b.getHeight()) * 0.5f - 2.0f;
    if (r <= 0.0f) return;
    const auto c = b.getCentre();
    const juce::PathStrokeType ring(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    juce::Path circle;
    circle.addCentredArc(c.x, c.y, r, r, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    g.strokePath(circle, ring);
    // Whether a modulation reaches the control is what the last update found (it enables the ring): a paint reads no
    // record, which a host's load may be rewriting.
    if (!isEnabled()) return;
    const auto rp = getRotaryParameters();
    const double span = getMaximum() - getMinimum();
    // The arc runs from the origin's angle to the value's angle. With an origin of 0 and a linear
    // scale, 127 / 254 = 0.5 puts the start at the top, and a value of 127 draws half a turn
    // clockwise to the bottom. An empty range falls back to the start angle, which avoids a
    // division by zero.
    const float a = span > 0.0 ? rp.startAngleRadians + float((getOriginValue() - getMinimum()) / span) *
                                                             (rp.endAngleRadians - rp.startAngleRadians)
                               : rp.startAngleRadians;
    const float bAngle =
        rp.startAngleRadians + (rp.endAngleRadians - rp.startAngleRadians) * float(valueToProportionOfLength(getValue()));
    if (std::abs(a - bAngle) <= 0.001f) return;
    juce::Path arc;
    // The smaller angle goes first, so negative depths are drawn as well as positive ones.
    arc.addCentredArc(c.x, c.y, r, r, 0.0f, juce::jmin(a, bAngle), juce::jmax(a, bAngle), true);
    g.setColour(findColour(GUI_LookAndFeel::dialModulated, true));
    g.strokePath(arc, juce::PathStrokeType(1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

GUI_ModBar::GUI_ModBar(const juce::String& name)
{
    setName(name);
    owner = this;
    setAccessible(false);
    // Clicks pass through to whatever lies behind the bar.
    setInterceptsMouseClicks(false, false);
}

void GUI_ModBar::setValue(double v)
{
    value = std::isfinite(v) ? float(v) : 0.0f;
    repaint();
}

bool GUI_ModBar::setModulationValue(float v)
{
    if (!std::isfinite(v)) v = 0.0f;
    if (v == modulationValue) return false;
    modulationValue = v;
    repaint();
    return true;
}

void GUI_ModBar::paint(juce::Graphics& g)
{
    const float W = float(getWidth()), H = float(getHeight());
    const float span = range.getEnd() - range.getStart();
    // Written as a negated comparison so that a NaN span is turned away together with an empty
    // one, before the division below.
    if (W <= 0.0f || H <= 0.0f || !(std::abs(span) > 0.0f)) return;
    float m = getModulationValue();
    // For a range starting below zero the modulation counts from the middle, so a full swing
    // covers half the bar. With range -1 to 1, value 0 and modulation 0.5, mod is 0.25, p and z
    // are 0.5 and q is 0.75: the modulation fills the width from 0.5 to 0.75 and the value span is
    // empty.
    float mod = !std::isfinite(m) || std::abs(m) < 0.001f ? 0.0f : (range.getStart() < 0.0f ? m / 2.0f : m);
    const float p = juce::jlimit(-1.0f, 2.0f, (value - range.getStart()) / span);
    const float q = juce::jlimit(0.0f, 1.0f, p + mod);
    // The value span starts where zero lies in the range, or at the left edge if the range does
    // not start below zero.
    const float z = range.getStart() < 0.0f ? -range.getStart() / span : 0.0f;
    float lo = juce::jmin(p, z), hi = juce::jmax(p, z);
    const float m0 = juce::jmin(p, q), m1 = juce::jmax(p, q);
    auto valueColour = findColour(GUI_LookAndFeel::dialValue, true);
    auto modColour = findColour(GUI_LookAndFeel::dialModulated, true);
    if (!isEnabled())
    {
        valueColour = greyedColour(valueColour);
        modColour = greyedColour(modColour);
    }
    // Removes the stretch both spans share, so a translucent modulation colour does not mix with
    // the value colour beneath it.
    if (mod != 0.0f) trimAgainst(lo, hi, m0, m1);
    if (hi - lo > 0.001f && !valueColour.isTransparent())
    {
        g.setColour(valueColour);
        g.fillRect(lo * W, 0.0f, (hi - lo) * W, H);
    }
    if (mod != 0.0f && !modColour.isTransparent())
    {
        g.setColour(modColour);
        g.fillRect(m0 * W, 0.0f, (m1 - m0) * W, H);
    }
}
} // namespace Tarq
