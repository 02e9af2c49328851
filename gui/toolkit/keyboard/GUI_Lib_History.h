/*
 * Holds a bounded list of librarian states with an index on the current one. Going back or forward
 * hands the state there to onRestore and then signals onChanged, while recording is held off. A
 * new commit cuts the entries after the index and becomes the last one.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace Tarq
{
// Back/forward history of librarian states; a state is committed once it has stood for 333 ms.
class GUI_Lib_History : private juce::Timer
{
  public:
    struct HistoryItem
    {
        juce::String searchText;
        juce::int32 filterFlags = 0;
        juce::int32 mode = 0;
        juce::int32 selectedRow = 0;
        std::array<juce::uint8, 8192> filterBlock{};
        std::array<juce::uint16, 128> categoryBlock{};

        // Search text and selected row don't make a new state.
        bool sameState(const HistoryItem& o) const
        {
            return filterFlags == o.filterFlags && mode == o.mode && filterBlock == o.filterBlock &&
                   categoryBlock == o.categoryBlock;
        }
    };

    // At least 1, so trimming to capacity never removes the entry just committed.
    explicit GUI_Lib_History(int maxEntries) : capacity(juce::jmax(1, maxEntries)) {}
    ~GUI_Lib_History() override { stopTimer(); }

    void record(const HistoryItem& item);
    void goBack() { move(-1); }
    void goForward() { move(1); }
    bool canGoBack() const { return index > 0; }
    // False on an empty list as well: -1 < -1.
    bool canGoForward() const { return index < items.size() - 1; }
    int size() const { return items.size(); }
    int getIndex() const { return index; }
    const HistoryItem& getItem(int i) const { return items.getReference(i); }
    void removeCurrent();
    void commitNow() { timerCallback(); }

    std::function<void(const HistoryItem&)> onRestore;
    std::function<void()> onChanged;

  private:
    void timerCallback() override;
    void move(int step);

    HistoryItem pending;
    int capacity;
    // -1 while the list is empty.
    int index = -1;
    juce::Array<HistoryItem> items;
    bool restoring = false;
};
} // namespace Tarq
