/*
 * Switches between child components so that one is visible at a time, and remembers where the
 * keyboard focus was on each page left. Both show methods first leave the current page, then enter
 * the new one, which makes it through its factory if needed. The current page is held as a safe
 * pointer, so a page deleted by its owner reads as null here. Name, index and pointer of the
 * current page are set and cleared together.
 */
#include "gui/framework/TolvenComponentPages.h"

namespace Tarq
{
TolvenComponentPages::TolvenComponentPages(bool resize) : resizePages(resize)
{
    setInterceptsMouseClicks(false, true);
    setTitle("pages");
    setDescription("pages");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
}

TolvenComponentPages::~TolvenComponentPages()
{
    if (currentPage != nullptr) currentPage->setVisible(false);
    currentPage = nullptr;
    currentName.clear();
    currentIndex = -1;
}

void TolvenComponentPages::addPage(juce::Component* page)
{
    if (page == nullptr) return;
    pages.push_back({page->getName(), page, {}, {}});
    addChildComponent(page);
    if (resizePages) page->setBounds(getLocalBounds());
}

void TolvenComponentPages::addPage(const juce::String& name, std::function<juce::Component*()> factory)
{
    pages.push_back({name, nullptr, std::move(factory), {}});
}

void TolvenComponentPages::makePage(Entry& entry)
{
    // An entry without a factory cannot be made: it stays empty rather than crash.
    if (entry.page != nullptr || !entry.factory) return;
    entry.page = entry.factory();
    if (entry.page == nullptr) return;
    entry.page->setName(entry.name);
    // The new page is added hidden; enter() makes it visible, while createPage() leaves it hidden.
    addChildComponent(entry.page);
    entry.page->toFront(false);
    if (resizePages) entry.page->setBounds(getLocalBounds());
    if (onPageCreated) onPageCreated();
}

void TolvenComponentPages::createPage(const juce::String& name)
{
    for (auto& e : pages)
        if (e.name == name && e.page == nullptr) makePage(e);
}

void TolvenComponentPages::leaveCurrentPage()
{
    // The focus is recorded before the page is hidden, because hiding a component takes the focus
    // away from it.
    if (currentIndex >= 0 && currentIndex < static_cast<i32>(pages.size()))
        pages[static_cast<size_t>(currentIndex)].lastFocus = juce::Component::getCurrentlyFocusedComponent();
    if (currentPage != nullptr) currentPage->setVisible(false);
    currentPage = nullptr;
    currentName.clear();
    currentIndex = -1;
}

void TolvenComponentPages::enter(size_t index)
{
    auto& entry = pages[index];
    makePage(entry);
    // If the factory made nothing, no page is shown, since the previous one has already been left.
    if (entry.page == nullptr) return;
    currentPage = entry.page;
    currentName = entry.page->getName();
    currentIndex = -1;
    // One component may be registered under several names: the index is that of the first entry
    // holding it.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].page == entry.page)
        {
            currentIndex = static_cast<i32>(i);
            break;
        }
    entry.page->setVisible(true);
    if (auto* focus = entry.lastFocus.getComponent(); focus != nullptr && focus->isShowing())
        focus->grabKeyboardFocus();
}

void TolvenComponentPages::showPage(const juce::String& name)
{
    // An unknown name passes this test, so the current page is left and none takes its place.
    if (name == currentName) return;
    leaveCurrentPage();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].name == name)
        {
            enter(i);
            return;
        }
}

void TolvenComponentPages::showPageIndex(i32 index)
{
    if (index < 0 || index >= static_cast<i32>(pages.size())) return;
    const auto& entry = pages[static_cast<size_t>(index)];
    // A page not made yet is null and so cannot equal the current one.
    if (currentPage != nullptr && entry.page == currentPage.getComponent()) return;
    leaveCurrentPage();
    enter(static_cast<size_t>(index));
}

void TolvenComponentPages::deleteAllPages()
{
    if (currentPage != nullptr) currentPage->setVisible(false);
    currentPage = nullptr;
    currentName.clear();
    currentIndex = -1;
    for (auto& e : pages)
        delete e.page;
    pages.clear();
}

void TolvenComponentPages::buttonClicked(juce::Button* button)
{
    // The button's name must equal the name of the page it opens.
    if (button != nullptr) showPage(button->getName());
}

void TolvenComponentPages::resized()
{
    if (!resizePages) return;
    for (auto& e : pages)
        if (e.page != nullptr) e.page->setBounds(getLocalBounds());
}

void TolvenComponentPages::parentHierarchyChanged()
{
    if (currentIndex < 0 || currentIndex >= static_cast<i32>(pages.size())) return;
    // Focus can only be taken while showing, so it is restored when the container joins a visible
    // window again.
    if (auto* focus = pages[static_cast<size_t>(currentIndex)].lastFocus.getComponent();
        focus != nullptr && focus->isShowing())
        focus->grabKeyboardFocus();
}
} // namespace Tarq
