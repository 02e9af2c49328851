#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A small bubble of one or more text lines pointing at a rectangle (the editor's zoom indicator, short hints).
// It borrows the target's look-and-feel and tooltip text colour.
class PopupComponent : public juce::BubbleComponent
{
  public:
    PopupComponent(juce::Component* target, bool onDesktop);
    ~PopupComponent() override;

    void show(juce::Rectangle<int> area, const juce::String& text);
    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics&, int width, int height) override;

    juce::Component* target;
    juce::Font font;
    juce::String text;
};
} // namespace Tarq
