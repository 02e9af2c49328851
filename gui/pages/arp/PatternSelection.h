#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <set>

namespace Tarq
{
// The steps or notes selected in one pattern-editor group, shared by all its strips. Every change calls the
// listeners in the order they were added.
class PatternSelection
{
public:
    int addListener(std::function<void()> callback);

    bool isSelected(int index) const { return indices.count(index) != 0; }
    int getNumSelected() const { return int(indices.size()); }
    juce::Array<int> getSelectedIndices() const;

    void clear();
    void select(int index);
    // Duplicates in the list collapse; a list naming the same set changes nothing.
    void setSelection(const juce::Array<int>& list);
    void addAll(const PatternSelection& other);
    // Without shift the index is dropped; with shift the selection follows the removal of that entry from the
    // underlying list (later indices move down by one).
    void removeIndex(int index, bool shift);

private:
    void notify();

    std::set<int> indices;
    std::map<int, std::function<void()>> listeners;
    int lastListenerId = 1;
};
} // namespace Tarq
