#pragma once

#include "gui/toolkit/controls/GUI_ModSlider.h"
#include "gui/toolkit/text/ValueEntry.h"

namespace Tarq
{
// A small number box with "inc" and "dec" arrows, typed entry on double-click, a drop highlight for
// modulation sources and a value/modulation line along its bottom edge.
class GUI_NumberSlider : public GUI_ModSlider
{
  public:
    class Arrow : public juce::Button
    {
      public:
        Arrow(const juce::String& name, bool isUp) : juce::Button(name), up(isUp) { setAccessible(false); }
        void paintButton(juce::Graphics&, bool, bool) override;
        bool up;
    };

    explicit GUI_NumberSlider(const juce::String& name);

    void setArrowsVisible(bool b);
    TextEditorEx& createEditor();
    TextEditorEx* getEditor() const { return entry.get(); }

    void mouseDoubleClick(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void layoutModDepth() override;

    int cornerSizeIndex = 7;
    int cornerMask = 15;
    bool arrowsVisible = true;
    Arrow incButton{"inc", true}, decButton{"dec", false};

  private:
    float cornerSize();
    ValueEntry entry;
};
} // namespace Tarq
