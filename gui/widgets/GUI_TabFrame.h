#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A filled frame whose outline grows a rounded tab around the selected tab button, so that button and
// frame read as one shape. Tabs are held weakly: either side may go first.
class GUI_TabFrame : public juce::Component, public juce::Button::Listener, public juce::ComponentListener
{
  public:
    explicit GUI_TabFrame(const juce::String& name);
    ~GUI_TabFrame() override;

    void buttonClicked(juce::Button*) override {}
    void buttonStateChanged(juce::Button*) override { repaint(); }
    void componentMovedOrResized(juce::Component&, bool, bool) override { repaint(); }
    void componentVisibilityChanged(juce::Component&) override { repaint(); }
    void paint(juce::Graphics&) override;

    void addTab(juce::Button& tab);
    // The first registered tab that still exists, is visible and is on; null when none is.
    juce::Button* getActiveTab() const;
    // The frame's outline around the active tab (the plain rounded body when there is none).
    juce::Path getOutline() const;

    int colourId = 0x2000010;
    float tabCornerSize = 3.0f;
    float frameCornerSize = 3.0f;
    int tabExtension = 3;
    juce::Array<juce::WeakReference<juce::Component>> tabs;
};
