/*
 * Turns settled librarian states into a bounded list: record only restarts a timer, whose callback
 * commits the last state it was given.
 */
#include "gui/toolkit/keyboard/GUI_Lib_History.h"

namespace Tarq
{
void GUI_Lib_History::record(const HistoryItem& item)
{
    if (restoring) return;
    pending = item;
    startTimer(333);
}

void GUI_Lib_History::timerCallback()
{
    stopTimer();
    // After going back, a commit drops the forward entries; removeRange clips the oversized count.
    items.removeRange(index + 1, items.size());
    // An equal state is replaced, not kept, so its newer search text and row survive.
    if (!items.isEmpty() && items.getReference(items.size() - 1).sameState(pending)) items.removeLast();
    items.add(pending);
    index = items.size() - 1;
    while (items.size() > capacity)
    {
        items.remove(0);
        --index;
    }
    if (onChanged) onChanged();
}

void GUI_Lib_History::move(int step)
{
    if (step < 0 ? !canGoBack() : !canGoForward()) return;
    index += step;
    const bool previous = restoring;
    // record ignores states that the callbacks report while one is being restored.
    restoring = true;
    // A copy: the restore callback may record or clear the history.
    const auto item = items.getReference(index);
    if (onRestore) onRestore(item);
    if (onChanged) onChanged();
    restoring = previous;
}

void GUI_Lib_History::removeCurrent()
{
    if (index < 0) return;
    items.removeRange(index, items.size());
    index = items.size() - 1;
}
} // namespace Tarq
