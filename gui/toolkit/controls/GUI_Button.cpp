/*
 * Paints the toolkit's buttons, toggles and section headers, with colours looked up at paint time
 * so that a new skin shows on the next repaint. The buttons refresh their keyboard focus setting
 * whenever their parents or look-and-feel change, since only then is it known which look-and-feel
 * applies. The lock button prepares its outlines in resized and only fills them when painting. The
 * section header wraps an optional power button and presents its state as a number, sending user
 * changes to value listeners while values set from outside stay silent.
 */
#include "gui/toolkit/controls/GUI_Button.h"

#include "foundation/TextUtilities.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"
#include "gui/widgets/GUI_PowerButton.h"

namespace Tarq
{
namespace
{
// Buttons keep the constructor's "no focus" unless they sit under the toolkit's look-and-feel.
void applyFocusPolicy(juce::Component& c)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) c.setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

juce::Font fontOf(juce::Component& c, float height, int weight)
{
    // The weight counts only under the toolkit's look-and-feel; the fallback font uses the height
    // alone.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(weight, height);
    return juce::Font(height);
}
} // namespace

GUI_Button::GUI_Button(const juce::String& caption) : juce::Button(caption)
{
    setButtonText(caption);
    setWantsKeyboardFocus(false);
}

juce::Font GUI_Button::font(float height, int weight) { return fontOf(*this, height, weight); }

void GUI_Button::parentHierarchyChanged()
{
    // The base class needs this event for its own upkeep, so its version runs before the focus
    // policy.
    juce::Button::parentHierarchyChanged();
    applyFocusPolicy(*this);
}

void GUI_Button::lookAndFeelChanged()
{
    juce::Button::lookAndFeelChanged();
    applyFocusPolicy(*this);
}

void GUI_Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    auto back = findColour(backgroundColourId, true);
    // withAlpha replaces the colour's alpha and does not scale it, so a disabled button has the
    // same faint 5% back whatever its colour.
    if (!isEnabled()) back = back.withAlpha(0.05f);
    fillRoundedRectangle(g, back, cornerMask, juce::Colours::transparentBlack, b, cornerSize, 1.0f);
    g.setColour(findColour(textColourId, true));
    g.setFont(font(12.0f, 500));
    g.drawText(getButtonText(), b, juce::Justification::centred, false);
}

GUI_OutlineButton::GUI_OutlineButton(const juce::String& caption) : GUI_Button(caption) { setClickingTogglesState(true); }

void GUI_OutlineButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const float r = getCornerRadius();
    // With invert set, a toggle that is off is drawn as on; the stored toggle state is not
    // touched.
    const bool on = getToggleState() != invert;
    auto c = findColour(on ? 0x2006001 : 0x2006000, true);
    // Hover and press add up: both together give 0.4, so the fill below is darkened by 2.0 instead
    // of 1.6.
    float k = (highlighted ? 0.2f : 0.0f) + (down ? 0.2f : 0.0f);
    if (!isEnabled())
    {
        c = juce::Colour(0xFF4C4C4C);
        k = 0.0f;
    }
    if (on && isEnabled())
    {
        g.setColour(c.darker(1.6f + k));
        g.fillRoundedRectangle(b, r);
    }
    g.setColour(on ? c.brighter(k).withMultipliedAlpha(0.5f) : c.darker(k).withMultipliedAlpha(0.75f));
    // The stroke is centred on its path, so insetting by half its 1.5 width keeps it inside the
    // bounds: a width of 100 gives a path 98.5 wide. The clamp stops tiny buttons from getting a
    // negative size.
    g.drawRoundedRectangle(b.getX() + 0.75f, b.getY() + 0.75f, juce::jmax(0.0f, b.getWidth() - 1.5f),
                           juce::jmax(0.0f, b.getHeight() - 1.5f), r - 0.375f, 1.5f);
    g.setColour(on ? c.brighter(k) : c);
    // The caption scales with the button: a height of 20 gives a 13 point font.
    g.setFont(font(0.65f * b.getHeight(), 500));
    g.drawText(getButtonText(), b, juce::Justification::centred, false);
}

juce::Font GUI_ToggleButton::font(float height, int weight) { return fontOf(*this, height, weight); }

void GUI_ToggleButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    applyFocusPolicy(*this);
}

void GUI_ToggleButton::lookAndFeelChanged()
{
    juce::Button::lookAndFeelChanged();
    applyFocusPolicy(*this);
}

GUI_FX_Toggle::GUI_FX_Toggle(const juce::String& caption) : GUI_ToggleButton(juce::String())
{
    setButtonText(caption);
    setWantsKeyboardFocus(false);
    setClickingTogglesState(true);
}

void GUI_FX_Toggle::paintButton(juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    const auto textColour = findColour(0x2000004, true);
    auto ink = on ? findColour(0x2000003, true) : textColour;
    // While on, the text colour becomes the solid fill and the ink switches to a second colour;
    // while off, the same text colour is a 10% fill under full-strength ink.
    auto fill = textColour.withAlpha(on ? 1.0f : 0.1f);
    if (!isEnabled())
    {
        ink = greyedColour(ink);
        fill = greyedColour(fill);
    }
    const auto b = getLocalBounds().toFloat();
    g.setColour(fill);
    g.fillRoundedRectangle(b, 2.0f);
    g.setFont(font(8.0f, 500));
    g.setColour(ink);
    if (!showArrow)
    {
        g.drawText(getButtonText(), b, juce::Justification::centred, false);
        return;
    }
    // The caption loses 10 pixels on each side, and the clamp keeps the width from going negative
    // on narrow chips.
    g.drawText(getButtonText(), juce::Rectangle<float>(b.getX() + 10, b.getY(), juce::jmax(0.0f, b.getWidth() - 20), b.getHeight()),
               juce::Justification::centredLeft, false);
    // Centres a 3 by 5.5 caret vertically, 14 pixels from the right: on a 60 by 16 chip it covers
    // x 46 to 49 and y 5.25 to 10.75.
    g.fillPath(getIconImage("inline:icon", juce::RectanglePlacement::centred,
                            {b.getWidth() - 14, b.getHeight() / 2 - 2.75f, 3.0f, 5.5f}, 0.0f));
}

GUI_LikeToggle::GUI_LikeToggle() : GUI_ToggleButton(juce::String()) { setWantsKeyboardFocus(false); }

void GUI_LikeToggle::paintButton(juce::Graphics& g, bool, bool)
{
    // The header's text colour of the look-and-feel, not of the component tree.
    g.setColour(getLookAndFeel().findColour(0x200001f));
    // The state is only read here and the constructor does not turn on click toggling, so the
    // heart changes when the owner sets it.
    g.fillPath(getIconImage(getToggleState() ? "inline:ombrel_solid_heart" : "inline:ombrel_heart", *this, 0.0f));
}

GUI_LockButton::GUI_LockButton(const juce::String& on, const juce::String& off) : iconOn(on), iconOff(off)
{
    setWantsKeyboardFocus(false);
}

void GUI_LockButton::parentHierarchyChanged()
{
    juce::ToggleButton::parentHierarchyChanged();
    applyFocusPolicy(*this);
}

void GUI_LockButton::lookAndFeelChanged()
{
    juce::ToggleButton::lookAndFeelChanged();
    applyFocusPolicy(*this);
}

void GUI_LockButton::resized()
{
    // Leaves a one-pixel margin around the icon, clamped so that a button under 2 pixels does not
    // get a negative area.
    const auto b = getLocalBounds().toFloat();
    const juce::Rectangle<float> r(b.getX() + 1, b.getY() + 1, juce::jmax(0.0f, b.getWidth() - 2),
                                   juce::jmax(0.0f, b.getHeight() - 2));
    const int placement = juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid;
    // Copies: the icon cache keeps one fitted outline per icon, and the pages pass the same icon twice.
    pathOn = getIconImage(iconOn, placement, r, 0.0f);
    pathOff = getIconImage(iconOff, placement, r, 0.0f);
}

void GUI_LockButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // Hovering brightens the icon in both states; the off state then keeps a quarter of the
    // colour's alpha.
    const auto c = findColour(colourId, true).brighter(highlighted ? 0.6f : 0.0f);
    if (getToggleState())
    {
        g.setColour(c);
        g.fillPath(pathOn);
    }
    else
    {
        g.setColour(c.withMultipliedAlpha(0.25f));
        g.fillPath(pathOff);
    }
}

GUI_PlaybackPositionMarker::GUI_PlaybackPositionMarker()
{
    // The marker is pure decoration: assistive tools skip it and clicks reach the component
    // underneath.
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
}

void GUI_PlaybackPositionMarker::paint(juce::Graphics& g)
{
    // The look-and-feel does the drawing, so under any other one the marker stays invisible.
    if (auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel())) lf->drawPlayhead(g, *this);
}

GUI_SectionHeader::GUI_SectionHeader(const juce::String& name, bool withEnableToggle)
    : TolvenNumericComponent(name), title(name)
{
    setTitle(name);
    setAccessible(false);
    // Without a toggle the pointer stays null, which the other methods test before they use it.
    if (!withEnableToggle) return;
    enableToggle = std::make_unique<GUI_PowerButton>(juce::String(), false, false);
    enableToggle->setName("!");
    enableToggle->setButtonText(name);
    enableToggle->setTitle(name);
    enableToggle->setBounds(0, 0, 20, 20);
    enableToggle->setClickingTogglesState(true);
    // Fires for clicks on the toggle and for the flip in mouseUp, so both ways reach the value
    // listeners.
    enableToggle->onClick = [this] { notifyValueChanged(); };
    addAndMakeVisible(*enableToggle);
}

GUI_SectionHeader::~GUI_SectionHeader() = default;

int GUI_SectionHeader::toggleSize() const
{
    // A "checkSize" property on the component overrides the default of 20 pixels.
    return int(getProperties().getWithDefault("checkSize", 20));
}

void GUI_SectionHeader::resized()
{
    if (enableToggle == nullptr) return;
    const int c = toggleSize();
    // A header at least as wide as the toggle puts it at x 0. A narrower one centres it with equal
    // overhang: 12 pixels wide with a 20 pixel toggle gives x = -4.
    enableToggle->setBounds((std::min(getWidth(), c) - c) / 2, (getHeight() - c) / 2, c, c);
}

void GUI_SectionHeader::setValue(double v)
{
    // Any nonzero value switches on. No notification is sent, so showing a bound value does not
    // come back as a user change.
    if (enableToggle != nullptr) enableToggle->setToggleState(v != 0.0, juce::dontSendNotification);
}

double GUI_SectionHeader::getValue()
{
    return enableToggle != nullptr && enableToggle->getToggleState() ? 1.0 : 0.0;
}

juce::String GUI_SectionHeader::getShownText() const
{
    // upperCase takes precedence over titleCase, which is on by default.
    if (upperCase) return title.toUpperCase();
    return titleCase ? toTitleCase(title) : title;
}

void GUI_SectionHeader::paint(juce::Graphics& g)
{
    // Component properties named "size" and "weight" override the members, so one header can be
    // restyled without changing its fields.
    const float size = float(getProperties().getWithDefault("size", fontSize));
    const int weight = int(getProperties().getWithDefault("weight", fontWeight));
    auto colour = findColour(0x2000004, true);
    if (!isEnabled())
        colour = juce::Colour::fromHSV(colour.getHue(), 0.0f, colour.getBrightness() * 0.375f, colour.getFloatAlpha());
    g.setColour(colour);
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(weight, size));
    else g.setFont(size);
    auto area = getLocalBounds();
    // Reserves the toggle plus a 9 pixel gap, 29 pixels by default, but never more than the
    // header's width.
    if (enableToggle != nullptr) area.removeFromLeft(std::min(getWidth(), toggleSize() + 9));
    // An empty title falls back to the component name, which is drawn without any case conversion.
    g.drawText(title.isEmpty() ? getName() : getShownText(), area, juce::Justification::centredLeft, true);
}

void GUI_SectionHeader::mouseUp(const juce::MouseEvent& e)
{
    // Releasing after a drag is not a click and must not flip the switch.
    if (!e.mouseWasClicked()) return;
    if (onClick) onClick(e);
    else if (enableToggle != nullptr) enableToggle->setToggleState(!enableToggle->getToggleState(), juce::sendNotificationSync);
}
} // namespace Tarq
