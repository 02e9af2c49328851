#pragma once

#include "gui/pages/layer/GUI_EqBandsControl.h"

namespace Tarq
{
// The six-band editor: only the dots move, and the band under the mouse is reported.
class GUI_HexEQControl : public GUI_EqBandsControl
{
  public:
    explicit GUI_HexEQControl(TolvenDirectMemory& registry);

    void setDotColours(const juce::Array<juce::Colour>& colours);
    std::function<void(int)> onHover;

  private:
    void reportHover(const juce::MouseEvent& e) override;
};
} // namespace Tarq
