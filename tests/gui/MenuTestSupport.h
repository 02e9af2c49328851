#pragma once

#include "GuiTestSupport.h"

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

// The popup menu that shows (the modal window a showMenuAsync leaves open), or null.
inline juce::Component* shownMenu()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal->getName() == "menu" ? modal : nullptr;
}

// Why the menu that shows is not drawn inside the editor, or empty when it is: it is a part of the editor's window (a
// window of its own lies where the window manager puts it and, not opaque, may show black), lies inside what shows of
// the editor, and paints its items over its background.
inline juce::String whyMenuIsNotInside(juce::Component& editor)
{
    auto* menu = shownMenu();
    if (menu == nullptr) return "no menu shows";
    const auto bounds = menu->getScreenBounds();
    if (!editor.isParentOf(menu)) return "a window of its own at " + bounds.toString();
    if (!editor.getScreenBounds().contains(bounds))
        return bounds.toString() + " outside the editor's " + editor.getScreenBounds().toString();
    const auto image = paintToImage(*menu);
    const auto inner = image.getBounds().reduced(12);
    const auto first = image.getPixelAt(inner.getX(), inner.getY());
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            if (image.getPixelAt(x, y) != first) return {};
    return "painted in one colour";
}
} // namespace GuiTest
