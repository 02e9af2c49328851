/*
 * Extends the framework's slider with sticky values, fine dragging, keyboard steps and its own
 * value texts. For dragging and drawing, a piecewise linear map between travel and value gives
 * each sticky value a flat stretch. During a wheel move that map is switched off, and snapValue()
 * stops at a sticky value for a moment instead. The map is rebuilt when sticky values are set, and
 * on its next use after the range has changed. Focus policy and popup parent depend on the
 * surroundings, so they are worked out again when the parent hierarchy changes.
 */
#include "gui/toolkit/controls/SliderEx.h"

#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Tarq
{
SliderEx::SliderEx() : juce::Slider(RotaryVerticalDrag, NoTextBox) { init(); }

SliderEx::SliderEx(const juce::String& name) : juce::Slider(RotaryVerticalDrag, NoTextBox)
{
    setName(name);
    init();
}

void SliderEx::init()
{
    // The last argument stops modifier keys from switching to velocity mode; mouseDrag() uses
    // Shift and Ctrl for fine dragging.
    setVelocityModeParameters(1.0, 1, 0.0, false);
    setMouseDragSensitivity(250);
    setRange(0.0, 127.0, 1.0);
    // The dial sweeps 270 degrees, from 225 to 495 measured clockwise from the top, and stops at
    // both ends.
    setRotaryParameters(1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    setValuePopups(true, true, -1);
}

void SliderEx::setValuePopups(bool onDrag, bool onHover, int timeout)
{
    popupOnDrag = onDrag;
    popupOnHover = onHover;
    popupHoverTimeout = timeout;
    // There is no popup parent yet; parentHierarchyChanged() looks for one and passes these stored
    // settings on again.
    setPopupDisplayEnabled(onDrag, onHover, nullptr, timeout);
}

void SliderEx::setSnapValue(double value, double width)
{
    snapValues.clearQuick();
    snapValues.add(value);
    snapWidth = width;
    // A double-click or an Alt-click returns to the sticky value, and so does the Return key in
    // keyPressed().
    setDoubleClickReturnValue(true, value, juce::ModifierKeys::altModifier);
    rebuildSnapMap();
}

void SliderEx::setSnapValues(const juce::Array<double>& values, double width)
{
    // The caller may pass this slider's own array, which needs no copying.
    if (&values != &snapValues) snapValues = values;
    snapWidth = width;
    // The middle entry becomes the reset value: the second of three, but also the second of two.
    const double r = snapValues.isEmpty() ? 0.0 : snapValues[snapValues.size() / 2];
    setDoubleClickReturnValue(true, r, juce::ModifierKeys::altModifier);
    rebuildSnapMap();
}

void SliderEx::rebuildSnapMap()
{
    snapMap.clear();
    const double m = getMinimum(), M = getMaximum();
    snapMap.emplace_back(0.0, m);
    // What the flat stretches leave of the travel is shared out over the range. The values must
    // ascend within the range, and their widths together must stay below 1. For 0 to 100 with 50
    // sticky at width 0.15, k is 0.85 and the points are (0, 0), (0.425, 50), (0.575, 50) and (1,
    // 100).
    const double k = 1.0 - double(snapValues.size()) * snapWidth;
    double pv = m, pp = 0.0;
    for (double s : snapValues)
    {
        // A zero range leaves no slope to share out; the sticky values then sit at the start.
        const double p = M > m ? (s - pv) * k / (M - m) + pp : pp;
        snapMap.emplace_back(p, s);
        pp = p + snapWidth;
        snapMap.emplace_back(pp, s);
        pv = s;
    }
    snapMap.emplace_back(1.0, M);
}

bool SliderEx::mapUsable()
{
    if (inWheelMove || snapValues.isEmpty()) return false;
    // Changing the range does not rebuild the map by itself, so a map whose end values no longer
    // match the range is replaced here.
    if (snapMap.empty() || snapMap.front().second != getMinimum() || snapMap.back().second != getMaximum())
        rebuildSnapMap();
    return true;
}

double SliderEx::proportionOfLengthToValue(double p)
{
    if (!mapUsable()) return juce::Slider::proportionOfLengthToValue(p);
    if (!std::isfinite(p)) p = 0.0;
    if (p >= snapMap.back().first) return snapMap.back().second;
    if (snapMap.front().first >= p) return snapMap.front().second;
    for (size_t i = 0; i + 1 < snapMap.size(); ++i)
    {
        const auto [p0, v0] = snapMap[i];
        const auto [p1, v1] = snapMap[i + 1];
        // The half-open test never accepts a segment of zero length, so the division is defined.
        // With the points for 50 in 0 to 100, p = 0.5 falls on the flat stretch and gives 50,
        // while p = 0.2 gives about 23.5.
        if (p0 <= p && p < p1) return v0 + (p - p0) * (v1 - v0) / (p1 - p0);
    }
    return snapMap.back().second;
}

double SliderEx::valueToProportionOfLength(double v)
{
    if (!mapUsable())
    {
        // The framework divides by the range; a zero range maps to the start.
        if (!(getMaximum() > getMinimum()) || !std::isfinite(v)) return 0.0;
        return juce::Slider::valueToProportionOfLength(v);
    }
    if (!std::isfinite(v)) v = getMinimum();
    if (v >= snapMap.back().second) return snapMap.back().first;
    if (snapMap.front().second >= v) return snapMap.front().first;
    for (size_t i = 0; i + 1 < snapMap.size(); ++i)
    {
        const auto [p0, v0] = snapMap[i];
        const auto [p1, v1] = snapMap[i + 1];
        // A sticky value maps to the middle of its flat stretch, 0.5 for 50 in 0 to 100. This
        // search must come before the slopes, which would place it at the far edge, 0.575. A
        // sticky value at an end of the range has already been answered with 0 or 1.
        if (std::abs(v0 - v) < 0.0001 && std::abs(v1 - v0) < 0.0001) return (p0 + p1) / 2.0;
    }
    for (size_t i = 0; i + 1 < snapMap.size(); ++i)
    {
        const auto [p0, v0] = snapMap[i];
        const auto [p1, v1] = snapMap[i + 1];
        if (v0 <= v && v < v1) return p0 + (v - v0) * (p1 - p0) / (v1 - v0);
    }
    return snapMap.back().first;
}

void SliderEx::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled())
    {
        juce::Slider::mouseWheelMove(e, wheel);
        return;
    }
    // Once the value rests on a sticky value, leftover scroll momentum is dropped so that it
    // cannot carry the slider on.
    if (isScrollWheelEnabled() && !snapValues.isEmpty() && wheel.isInertial)
        for (double s : snapValues)
            if (std::abs(getValue() - s) < 0.0001) return;
    const bool previous = inWheelMove;
    inWheelMove = true;
    // The destructor puts the flag back however the base call ends. Restoring the previous state
    // rather than false keeps a nested wheel move from ending the outer one.
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{inWheelMove, previous};
    juce::Slider::mouseWheelMove(e, wheel);
}

double SliderEx::snapValue(double attempted, DragMode mode)
{
    const double r = juce::Slider::snapValue(attempted, mode);
    if (!inWheelMove || snapValues.isEmpty()) return r;
    const double c = getValue();
    for (double s : snapValues)
    {
        // While resting on a sticky value, wheel steps are ignored until the hold time is over.
        if (std::abs(s - c) < 0.0001) return juce::Time::getCurrentTime() < snapHoldUntil ? c : r;
        // A step that reaches or crosses a sticky value in either direction stops there: from 48
        // towards 53 with 50 sticky, the result is 50, held for 150 ms.
        if ((c <= s && s <= r) || (r <= s && s <= c))
        {
            snapHoldUntil = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds(150);
            return s;
        }
    }
    return r;
}

bool SliderEx::hidesMouse(const juce::MouseEvent& e)
{
    auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel());
    return lf != nullptr && lf->shouldHideMouseOnDrag(*this) && e.source.isMouse();
}

void SliderEx::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled()) return;
    if (hidesMouse(e))
    {
        // Unbounded movement lets the drag go on past the screen edge; mouseUp() needs this
        // position to put the pointer back.
        mouseDownScreenPosition = e.source.getScreenPosition();
        e.source.enableUnboundedMouseMovement(true, false);
    }
    if (!e.mods.isAltDown())
    {
        if (getSliderStyle() == RotaryVerticalDrag) setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        else if (getSliderStyle() == RotaryHorizontalDrag) setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    }
    juce::Slider::mouseDown(e);
}

void SliderEx::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled()) return;
    // The number is the drag distance in pixels for the full travel, so a modifier or the right
    // button makes dragging eight times finer. It is checked on each drag event and can therefore
    // change midway.
    const int sensitivity = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? 2000 : 250;
    if (sensitivity != getMouseDragSensitivity()) setMouseDragSensitivity(sensitivity);
    juce::Slider::mouseDrag(e);
}

void SliderEx::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled()) return;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    juce::Slider::mouseUp(e);
    if (hidesMouse(e))
    {
        // The event is const, so the pointer is moved through a copy of its source.
        auto source = e.source;
        source.setScreenPosition({-1.0f, -1.0f});
        source.setScreenPosition(mouseDownScreenPosition);
    }
}

bool SliderEx::keyPressed(const juce::KeyPress& key)
{
    if (!isEnabled()) return false;
    // Wraps the key press in drag start and end, so listeners see one complete gesture. The
    // changes below are sent synchronously to arrive before it ends.
    ScopedDragNotification drag(*this);
    const int code = key.getKeyCode();
    int direction = 0, factor = 1;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey) direction = -1;
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey) direction = 1;
    else if (code == juce::KeyPress::pageDownKey) direction = -1, factor = 10;
    else if (code == juce::KeyPress::pageUpKey) direction = 1, factor = 10;
    if (direction != 0)
    {
        // A set key step takes precedence over the interval. If the result is not positive, a key
        // moves 5% of the range, or 1% with Shift, and the page keys ten times that: over 0 to 1,
        // page up adds 0.5.
        const float s = keyStep.has_value() ? *keyStep : float(getInterval());
        double v;
        if (s > 0.0f) v = getValue() + direction * double(s) * factor;
        else
        {
            const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
            v = getValue() + direction * factor * (getMaximum() - getMinimum()) * (shift ? 0.01 : 0.05);
        }
        setValue(v, juce::sendNotificationSync);
        return true;
    }
    if (code == juce::KeyPress::homeKey) setValue(getMinimum(), juce::sendNotificationSync);
    else if (code == juce::KeyPress::endKey) setValue(getMaximum(), juce::sendNotificationSync);
    else if (code == juce::KeyPress::returnKey) setValue(getDoubleClickReturnValue(), juce::sendNotificationSync);
    else return false;
    return true;
}

juce::String SliderEx::getTextFromValue(double v)
{
    if (!valueTexts.isEmpty())
    {
        if (!std::isfinite(v) || v < 0.0 || v >= double(valueTexts.size())) return {};
        // The value is truncated to an index, so 2.9 shows the third text; values outside the list
        // show nothing.
        return valueTexts[int(v)];
    }
    if (textFromValueFunction != nullptr) return textFromValueFunction(v) + getTextValueSuffix();
    if (!std::isfinite(v)) v = 0.0;
    const int d = getNumDecimalPlacesToDisplay();
    juce::String text = d > 0 ? juce::String(v, d) : juce::String(juce::roundToInt(v));
    // Positive numbers get a sign only if the range also has negative ones: over -64 to 63, 5
    // reads "+5" and 0 stays "0".
    if (v > 0.0 && getMinimum() < 0.0) text = "+" + text;
    return text + getTextValueSuffix();
}

double SliderEx::getValueFromText(const juce::String& text)
{
    auto t = text;
    // A lone comma counts as the decimal separator, so "1,5" reads as 1.5. Text that also has a
    // point is left unchanged.
    if (t.containsChar(',') && !t.containsChar('.')) t = t.replaceCharacter(',', '.');
    const double v = juce::Slider::getValueFromText(t);
    return std::isfinite(v) ? v : getValue();
}

void SliderEx::applyFocusPolicy()
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

void SliderEx::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    applyFocusPolicy();
}

void SliderEx::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    applyFocusPolicy();
    juce::Component* popupParent = nullptr;
    // The search starts at the slider itself and the nearest marked component wins. If none is
    // marked, the parent stays null.
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().getWithDefault("sliderPopupParent", false))
        {
            popupParent = c;
            break;
        }
    setPopupDisplayEnabled(popupOnDrag, popupOnHover, popupParent, popupHoverTimeout);
}

void SliderEx::enablementChanged()
{
    juce::Slider::enablementChanged();
    Disabler::updateDisabledAlpha(*this);
}
} // namespace Tarq
