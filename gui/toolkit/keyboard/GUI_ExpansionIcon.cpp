#include "gui/toolkit/keyboard/GUI_ExpansionIcon.h"

#include "foundation/Paths.h"

namespace Tarq
{
GUI_ExpansionIcon::GUI_ExpansionIcon()
    : juce::Button({}), cloudFolder(Paths::machineDataFolder().getChildFile("Tarq").getChildFile("cloud"))
{
    setWantsKeyboardFocus(false);
}

void GUI_ExpansionIcon::setExpansion(const juce::String& name)
{
    icon.reset();
    outline.clear();
    // Expansion names come from preset files: a name that climbs out of its folder shows nothing.
    if (name.isEmpty() || name.contains("..") || name.containsAnyOf("/\\"))
    {
        repaint();
        return;
    }
    const auto presets = Paths::contentRootFolder().getChildFile("Presets").getChildFile(name);
    for (const auto& file : {cloudFolder.getChildFile("cache/images").getChildFile(name), presets.getChildFile("icon.svg"),
                             presets.getChildFile("icon.png")})
        if (file.existsAsFile())
            if ((icon = juce::Drawable::createFromImageFile(file)) != nullptr) break;
    if (icon != nullptr)
    {
        iconBounds = icon->getDrawableBounds();
        outline = icon->getOutlineAsPath();
    }
    repaint();
}

void GUI_ExpansionIcon::clearIcon()
{
    icon.reset();
    outline.clear();
    repaint();
}

void GUI_ExpansionIcon::paintButton(juce::Graphics& g, bool, bool)
{
    if (icon == nullptr || iconBounds.isEmpty()) return;
    const auto b = getLocalBounds().toFloat();
    const juce::RectanglePlacement centred(juce::RectanglePlacement::centred);
    g.setColour(juce::Colours::black);
    g.fillPath(outline, centred.getTransformToFit(iconBounds, b));
    const juce::Rectangle<float> inner(b.getX() + 1, b.getY() + 1, juce::jmax(b.getWidth() - 2, 0.0f),
                                       juce::jmax(b.getHeight() - 2, 0.0f));
    if (!inner.isEmpty()) icon->drawWithin(g, inner, centred, 1.0f);
}
} // namespace Tarq
