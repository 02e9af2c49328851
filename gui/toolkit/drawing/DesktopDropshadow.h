#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A soft shadow placed right behind another component (a popup window on the desktop, or a child of the
// same parent). It follows the target's bounds, stacking and visibility and deletes itself with it:
// create it with new and keep no pointer.
class DesktopDropshadow : public juce::Component, public juce::ComponentListener
{
  public:
    explicit DesktopDropshadow(juce::Component& target);

    void componentMovedOrResized(juce::Component&, bool, bool) override { place(); }
    void componentBroughtToFront(juce::Component&) override { toBehind(&target); }
    void componentVisibilityChanged(juce::Component&) override { setVisible(target.isVisible()); }
    void componentBeingDeleted(juce::Component&) override;
    void paint(juce::Graphics&) override;

    juce::Component& target;

  private:
    void place();
};
} // namespace Tarq
