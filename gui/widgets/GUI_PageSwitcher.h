#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Ties tab buttons to pages and shows one page at a time. Neither buttons nor pages are owned; the
// pages become hidden children of the switcher and their owner places them.
class GUI_PageSwitcher : public juce::Component
{
  public:
    using Page = std::pair<juce::ToggleButton*, juce::Component*>;
    GUI_PageSwitcher(std::initializer_list<Page> pages);

    // Shows the page of that component name (none when nothing matches); no callback.
    void showPage(const juce::String& name);

    std::function<void(const juce::String&)> onPageChanged;
    std::vector<Page> pages;
};
