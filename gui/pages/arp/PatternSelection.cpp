/*
 * Holds a sorted set of selected indices and calls the registered callbacks when the set changes.
 * clear, select, setSelection and removeIndex return silently when the set would stay the same, so
 * a redundant call costs no redraw.
 */
#include "gui/pages/arp/PatternSelection.h"

namespace Tarq
{
int PatternSelection::addListener(std::function<void()> callback)
{
    listeners[++lastListenerId] = std::move(callback);
    return lastListenerId;
}

juce::Array<int> PatternSelection::getSelectedIndices() const
{
    juce::Array<int> out;
    for (auto i : indices) out.add(i);
    return out;
}

void PatternSelection::notify()
{
    // Ids only grow and the map iterates by id, so callbacks run in the order they were added.
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

void PatternSelection::clear()
{
    if (indices.empty()) return;
    indices.clear();
    notify();
}

void PatternSelection::select(int index)
{
    if (indices.insert(index).second) notify();
}

void PatternSelection::setSelection(const juce::Array<int>& list)
{
    // Compare as sets: a list with repeated entries must not pass for a different set of the same size.
    std::set<int> next(list.begin(), list.end());
    if (next == indices) return;
    indices = std::move(next);
    notify();
}

void PatternSelection::addAll(const PatternSelection& other)
{
    for (auto i : other.indices) select(i);
    notify();
}

void PatternSelection::removeIndex(int index, bool shift)
{
    if (!shift)
    {
        if (indices.erase(index) != 0) notify();
        return;
    }
    // With shift, {2, 5, 7} without 5 becomes {2, 6}; {2, 7} becomes {2, 6} too, although 5 was
    // not selected.
    std::set<int> next;
    for (auto i : indices)
        if (i < index) next.insert(i);
        else if (i > index) next.insert(i - 1);
    if (next == indices) return;
    indices = std::move(next);
    notify();
}
} // namespace Tarq
