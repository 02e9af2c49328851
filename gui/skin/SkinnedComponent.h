#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
// Base of the skinned widgets: restyles itself in skinChanged whenever it comes under the skinned
// look-and-feel or that look-and-feel changes. The skin system fills the colours and fonts.
class SkinnedComponent : public juce::Component
{
  public:
    SkinnedComponent() = default;
    SkinnedComponent(const juce::String& name, std::vector<int> colourSlots, int fontRole);

    juce::Colour findSkinColour(int index, bool inherit = true) const;
    juce::Font getSkinFont(int role) const;

    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    virtual void skinChanged() {}

    // Slot i stands for colour id colourSlots[i]; other values given to findSkinColour are ids.
    std::vector<int> colourSlots;
    juce::uint8 fontRole = 0;
    std::function<void()> onSkinChanged;
};
} // namespace Tarq
