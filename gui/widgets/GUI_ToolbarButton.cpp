/*
 * Paints a background, then picks text only, icon only or both from the icon name and the width.
 * Text and icon share the one colour that getStateColour works out.
 */
#include "gui/widgets/GUI_ToolbarButton.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_ToolbarButton::GUI_ToolbarButton(const juce::String& name, const juce::String& icon, int mask)
    : juce::Button(name), iconName(icon), cornerMask(mask)
{
    setWantsKeyboardFocus(false);
}

juce::Colour GUI_ToolbarButton::getStateColour(int id, int disabledId, bool highlighted)
{
    const auto c = findColour(id, true);
    if (isEnabled()) return highlighted ? c.brighter(0.3f) : c;
    // The disabled colour gives hue and saturation, the normal one brightness and alpha: a
    // perceived brightness of 0.8 becomes 0.4.
    const auto d = findColour(disabledId, true);
    return d.withBrightness(0.5f * c.getPerceivedBrightness()).withMultipliedAlpha(c.getFloatAlpha());
}

void GUI_ToolbarButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    if (colourId != 0)
        Tarq::fillRoundedRectangle(g, findColour(colourId, true), cornerMask, juce::Colours::transparentBlack, b, 3.0f,
                                   1.0f);
    g.setColour(getStateColour(getToggleState() ? 0x2000025 : 0x2000004, 0x2000004, highlighted || down));
    // The font must be set before the text is measured below, since the icon's place depends on
    // that width.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 12.0f));
    else g.setFont(12.0f);
    const float W = b.getWidth(), H = b.getHeight();
    // Without an icon the text is drawn at any width, even below 51.
    if (iconName.isEmpty())
    {
        g.drawText(getButtonText(), b, juce::Justification::centred, true);
        return;
    }
    if (getWidth() >= 51)
    {
        const float tw = g.getCurrentFont().getStringWidthFloat(getButtonText());
        g.drawText(getButtonText(), b, juce::Justification::centred, true);
        // The icon starts 15 pixels left of the centred text, leaving a gap of 5. At W = 100 with
        // text 40 wide, the text starts at 30 and the icon spans 15 to 25.
        g.fillPath(Tarq::getIconImage(iconName, 0, {-15.0f + (W - std::ceil(tw)) / 2, H / 2 - 5, 10.0f, 10.0f}, 0.0f));
    }
    else
        g.fillPath(Tarq::getIconImage(iconName, 0, {W / 2 - 5, H / 2 - 5, 10.0f, 10.0f}, 0.0f));
}
