#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace GuiTest
{
// The entries of a menu (submenus included) by text, with whether each may be chosen.
inline std::map<juce::String, bool> menuEntries(const juce::PopupMenu& menu)
{
    std::map<juce::String, bool> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text.isNotEmpty()) entries[it.getItem().text] = it.getItem().isEnabled;
    return entries;
}
} // namespace GuiTest
