/*
 * Gives widgets colours and fonts from the current look-and-feel and tells them when to restyle.
 */
#include "gui/skin/SkinnedComponent.h"

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace Tarq
{
SkinnedComponent::SkinnedComponent(const juce::String& name, std::vector<int> ids, int role)
    : juce::Component(name), colourSlots(std::move(ids)), fontRole(juce::uint8(role))
{
}

juce::Colour SkinnedComponent::findSkinColour(int index, bool inherit) const
{
    // With two slots, index 1 yields the second slot's id, while 0x2000004 or a negative value
    // passes through as the id itself.
    const int id = index >= 0 && size_t(index) < colourSlots.size() ? colourSlots[size_t(index)] : index;
    return findColour(id, inherit);
}

juce::Font SkinnedComponent::getSkinFont(int role) const
{
    if (auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel())) return lf->getFont(role);
    return juce::Font(12.0f);
}

void SkinnedComponent::lookAndFeelChanged()
{
    // Under another look-and-feel neither hook runs; otherwise onSkinChanged runs before the
    // virtual skinChanged.
    if (dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()) == nullptr) return;
    if (onSkinChanged) onSkinChanged();
    skinChanged();
}
} // namespace Tarq
