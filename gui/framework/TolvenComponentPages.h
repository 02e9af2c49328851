#pragma once

#include "framework/TolvenTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
// Shows one of several pages at a time; pages registered with a factory are made the first time they are shown.
// The container does not own its pages (only deleteAllPages deletes them).
class TolvenComponentPages : public juce::Component, public juce::Button::Listener
{
  public:
    explicit TolvenComponentPages(bool resizePages);
    ~TolvenComponentPages() override;

    void addPage(juce::Component* page);
    void addPage(const juce::String& name, std::function<juce::Component*()> factory);
    void createPage(const juce::String& name);
    void showPage(const juce::String& name);
    void showPageIndex(i32 index);
    void deleteAllPages();

    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void parentHierarchyChanged() override;

    const juce::String& getCurrentPageName() const noexcept { return currentName; }
    i32 getCurrentIndex() const noexcept { return currentIndex; }
    juce::Component* getCurrentPage() const noexcept { return currentPage.getComponent(); }
    int getNumPages() const noexcept { return static_cast<int>(pages.size()); }

    std::function<void()> onPageCreated;

  private:
    struct Entry
    {
        juce::String name;
        juce::Component* page = nullptr;
        std::function<juce::Component*()> factory;
        juce::Component::SafePointer<juce::Component> lastFocus;
    };

    void makePage(Entry& entry);
    void leaveCurrentPage();
    void enter(size_t index);

    juce::String currentName;
    std::vector<Entry> pages;
    juce::Component::SafePointer<juce::Component> currentPage;
    i32 currentIndex = -1;
    bool resizePages;
};
} // namespace Tarq
