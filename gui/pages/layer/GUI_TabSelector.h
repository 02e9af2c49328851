#pragma once

#include "gui/widgets/GUI_DragSelectButton.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <functional>
#include <memory>
#include <vector>

// The row of tab buttons over a section with several pages. Exactly one tab is on; the choice reaches the
// owner once per message-loop turn, so a burst of clicks reports only the last tab.
class GUI_TabSelector : public juce::Component, private juce::AsyncUpdater
{
  public:
    class GUI_TabSelectorButton : public GUI_DragSelectButton
    {
      public:
        explicit GUI_TabSelectorButton(const juce::String& text);
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        // Hidden until the owning section names, places and binds it.
        GUI_PowerButton power{{}, false, false};
    };

    // An empty name becomes the tab's number counted from 1.
    explicit GUI_TabSelector(const juce::StringArray& names);
    ~GUI_TabSelector() override;

    int getNumTabs() const { return int(buttons.size()); }
    GUI_TabSelectorButton& getButton(int i) { return *buttons[size_t(i)]; }
    // The tab that is on, -1 when none is.
    int getSelectedTab() const;

    std::function<void(int)> onChange;

    void resized() override;

  private:
    void handleAsyncUpdate() override;
    std::vector<std::unique_ptr<GUI_TabSelectorButton>> buttons;
};
