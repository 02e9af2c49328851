#pragma once

#include "gui/toolkit/dialogs/ModalDialog.h"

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

// The open dialog whose title starts with the text, anywhere below the component.
inline Tarq::ModalDialog* findOpenDialog(juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren())
    {
        auto* d = dynamic_cast<Tarq::ModalDialog*>(child);
        if (d != nullptr && d->isOpen() && d->getTitle().startsWith(title)) return d;
        if (auto* inner = findOpenDialog(*child, title)) return inner;
    }
    return nullptr;
}
} // namespace GuiTest
