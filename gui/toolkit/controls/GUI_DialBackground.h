#pragma once

#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/text/ValueEntry.h"


namespace Tarq
{
// Sits behind a dial in the dial's parent and draws what lies outside the rotating knob: ring, ticks,
// caption (label, or the value while hovered) and the knob's shadow. A double-click on the caption
// opens a value-entry field in place.
class GUI_DialBackground : public SkinnedComponent, private juce::ComponentListener, private juce::AsyncUpdater
{
  public:
    explicit GUI_DialBackground(juce::Slider& dial);
    ~GUI_DialBackground() override;

    void setFallbackText(const juce::String& text) { label = text; updateBounds(); repaint(); }
    void setValueText(const juce::String& text);
    const juce::String& getValueText() const { return valueText; }
    const juce::String& getLabel() const { return label; }
    TextEditorEx* getEditor() const { return entry.get(); }
    void openEditor() { handleAsyncUpdate(); }
    void closeEditor(bool commit);
    juce::Rectangle<float> getCaptionRect() const { return captionRect; }
    juce::Rectangle<int> getRingRect() const { return ringRect; }
    void updateBounds();

    void mouseUp(const juce::MouseEvent&) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    void paint(juce::Graphics&) override;
    void skinChanged() override;

    bool titleCaseLabel = false;
    int tickCount = 0;

  private:
    void handleAsyncUpdate() override;
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentParentHierarchyChanged(juce::Component&) override;
    void updateVisibility();

    bool layoutReady = false;
    juce::Rectangle<int> ringRect;
    juce::String valueText, label;
    juce::Rectangle<float> captionRect, shadowRect;
    ValueEntry entry;
    juce::Slider& dial;
};
} // namespace Tarq
