/*
 * Paints a header button in layers: a background when selected or hovered, then the icon, then the
 * caption in the space left below the icon.
 */
#include "gui/widgets/GUI_NavButton_Main.h"

#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_NavButton_Main::GUI_NavButton_Main(const juce::String& name, const juce::String& icon, const juce::String& caption)
    : GUI_DragSelectButton({}), iconName(icon), label(caption)
{
    setWantsKeyboardFocus(false);
    setName(name);
    setRadioGroupId(1, juce::dontSendNotification);
}

void GUI_NavButton_Main::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    const float W = bounds.getWidth(), H = bounds.getHeight();
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    const bool on = getToggleState();
    if (on || highlighted)
    {
        const float corner = lf != nullptr ? lf->cornerSizes[Tarq::LookAndFeel::cornerHeaderGroupButton] : 0.0f;
        // Selection shows at full strength and mere hovering at half, so the two stay distinct.
        g.setColour(findColour(0x200000e, false).withMultipliedAlpha(on ? 1.0f : 0.5f));
        g.fillRoundedRectangle(bounds, corner);
        g.setColour(juce::Colours::white.withAlpha(0.05f));
        g.drawRoundedRectangle(bounds.reduced(0.5f), corner - 0.25f, 1.0f);
    }
    const bool showLabel = iconName.isNotEmpty() && label.isNotEmpty();
    g.setColour(findColour(0x200001f, false));
    // The caption depends on the icon: without an icon name neither is drawn, only the background.
    if (iconName.isEmpty()) return;
    // A caption moves the box up from 12 to 5 at the same height. At H = 60 the icon box spans 5
    // to 41 and the caption 43.5 to 57.5. jmax keeps the box from going negative below 24 pixels.
    const juce::Rectangle<float> icon(12.0f, showLabel ? 5.0f : 12.0f, juce::jmax(0.0f, W - 24), juce::jmax(0.0f, H - 24));
    g.fillPath(Tarq::getSvgIconPath(iconName, juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize,
                                    icon, 0.0f));
    if (!showLabel) return;
    g.setFont(lf != nullptr ? lf->getFont(5) : juce::Font(10.0f));
    const auto labelArea = bounds.withTop(icon.getBottom()).withTrimmedTop(2.5f).withTrimmedBottom(2.5f);
    g.drawText(label, labelArea, juce::Justification::centredTop, false);
}
