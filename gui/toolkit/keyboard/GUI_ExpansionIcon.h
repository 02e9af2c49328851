#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tarq
{
// The header button showing the icon of the expansion the current preset comes from.
class GUI_ExpansionIcon : public juce::Button
{
  public:
    GUI_ExpansionIcon();
    void setExpansion(const juce::String& name);
    void clearIcon();
    bool hasIcon() const { return icon != nullptr; }
    void paintButton(juce::Graphics&, bool, bool) override;

  private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<float> iconBounds;
    juce::Path outline;
    juce::File cloudFolder;
};
} // namespace Tarq
