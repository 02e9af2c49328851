#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The editor's constrainer: the framework's limits and aspect ratio, plus the size the layout is designed for.
class ComponentBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
  public:
    void setBaseSize(int width, int height)
    {
        baseWidth = width;
        baseHeight = height;
    }
    int getBaseWidth() const { return baseWidth; }
    int getBaseHeight() const { return baseHeight; }

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                     const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override
    {
        juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
    }

  private:
    int baseWidth = 100, baseHeight = 100;
};
} // namespace Tarq
