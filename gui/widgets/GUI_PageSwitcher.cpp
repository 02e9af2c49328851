/*
 * Gives each button a click handler that shows or hides its own page. A click never touches other
 * pages; they go only when their own button's handler runs with its state off.
 */
#include "gui/widgets/GUI_PageSwitcher.h"

GUI_PageSwitcher::GUI_PageSwitcher(std::initializer_list<Page> list) : pages(list)
{
    setName("pageSwitcher");
    for (auto& [button, page] : pages)
    {
        addChildComponent(page);
        // The buttons may outlive the switcher.
        button->onClick = [self = juce::Component::SafePointer<GUI_PageSwitcher>(this), button = button, page = page]
        {
            if (self == nullptr) return;
            const bool on = button->getToggleState();
            page->setVisible(on);
            // Only the page being turned on is reported, not the one that leaves.
            if (on && self->onPageChanged) self->onPageChanged(page->getName());
        };
    }
}

void GUI_PageSwitcher::showPage(const juce::String& name)
{
    for (auto& [button, page] : pages)
    {
        const bool match = page->getName() == name;
        button->setToggleState(match, juce::dontSendNotification);
        page->setVisible(match);
    }
}
