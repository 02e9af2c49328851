// Paged container: lazy pages, switching, focus memory and ownership.
#include "gui/framework/TolvenComponentPages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tarq;

namespace
{
struct Page : juce::Component
{
    explicit Page(int* deathCount = nullptr) : deaths(deathCount) {}
    ~Page() override
    {
        if (deaths != nullptr) ++*deaths;
    }
    int* deaths;
};
} // namespace

TEST(TolvenComponentPages, LazyPagesAreMadeOnceWhenShown)
{
    TolvenComponentPages pages(true);
    pages.setSize(300, 200);
    int made = 0, created = 0;
    juce::Rectangle<int> sizeWhenCreated;
    std::unique_ptr<Page> owned;
    pages.addPage("routing",
                  [&]() -> juce::Component*
                  {
                      ++made;
                      owned = std::make_unique<Page>();
                      return owned.get();
                  });
    pages.onPageCreated = [&]
    {
        ++created;
        sizeWhenCreated = owned->getBounds();
    };
    EXPECT_EQ(made, 0);
    pages.showPage("routing");
    pages.showPage("routing");
    pages.showPage("nothing");
    EXPECT_EQ(pages.getCurrentIndex(), -1);
    EXPECT_FALSE(owned->isVisible());
    pages.showPageIndex(0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(sizeWhenCreated, juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(pages.getCurrentPageName(), "routing");
    pages.setSize(400, 100);
    EXPECT_EQ(owned->getWidth(), 400);
    pages.removeChildComponent(owned.get());
}

TEST(TolvenComponentPages, ButtonsSwitchPagesAndDeleteAllPagesDeletesThem)
{
    int deaths = 0;
    {
        TolvenComponentPages pages(false);
        auto* a = new Page(&deaths);
        a->setName("a");
        pages.addPage(a);
        pages.addPage("b", [&]() -> juce::Component* { return new Page(&deaths); });
        juce::TextButton button;
        button.setName("b");
        button.addListener(&pages);
        pages.showPage("a");
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(pages.getCurrentPageName(), "b");
        EXPECT_FALSE(a->isVisible());
        pages.deleteAllPages();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(pages.getNumPages(), 0);
        button.removeListener(&pages);
    }
    Page kept(&deaths);
    {
        TolvenComponentPages pages(false);
        kept.setName("kept");
        pages.addPage(&kept);
        pages.showPage("kept");
    }
    EXPECT_EQ(deaths, 2); // the destructor deletes no page
}
