// Paged container: lazy pages, switching, focus memory and ownership.
#include "GuiTestSupport.h"

#include "gui/framework/TolvenComponentPages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tarq;

namespace
{
// Counts its own destruction, so a test can tell who deleted a page; with a null counter nothing
// is counted.
struct Page : juce::Component
{
    explicit Page(int* deathCount = nullptr) : deaths(deathCount) {}
    ~Page() override
    {
        if (deaths != nullptr) ++*deaths;
    }
    int* deaths;
};

// A page of two text fields, as a settings page holds them.
struct FieldsPage : juce::Component
{
    // The name matters: the container finds a page added without a key by its component name, and
    // a button's name selects it.
    explicit FieldsPage(const juce::String& name)
    {
        setName(name);
        for (auto* field : {&first, &second})
            addAndMakeVisible(*field);
    }
    // The fields cover rows 10 to 33 and 50 to 73, so a click at one's centre cannot land on the
    // other.
    void resized() override
    {
        first.setBounds(10, 10, 120, 24);
        second.setBounds(10, 50, 120, 24);
    }
    juce::TextEditor first, second;
};

// A click as the user makes it: press and release over the component's centre.
void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    // The left button is down in the first event and up in the second, which makes a press and a
    // release; pumping then lets queued messages run before the caller checks anything.
    GuiTest::sendPointer(c, centre, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(c, centre, {});
    GuiTest::pump(10);
}
} // namespace

// The factory must run on the first show only. An unknown name deselects, giving index -1 and a
// hidden page, yet the page is kept: showing index 0 afterwards leaves both counters at 1.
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
        // Reads the page through owned, so the factory must have returned by now; the 300 by 200
        // expected below also means the page is sized before this callback.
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
    // The page is declared after the container and so is destroyed first; it is detached while
    // both still exist.
    pages.removeChildComponent(owned.get());
}

// Deletion happens only on request: deleteAllPages destroys both the page passed in and the one
// its factory made, whereas destroying the container leaves its page alone.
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
        // triggerClick only posts a message, so the loop has to run before the switch can be seen.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(pages.getCurrentPageName(), "b");
        EXPECT_FALSE(a->isVisible());
        pages.deleteAllPages();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(pages.getNumPages(), 0);
        button.removeListener(&pages);
    }
    // Lives on the stack outside the inner scope, so it outlasts the container; its own destructor
    // adds to the count only after the last check.
    Page kept(&deaths);
    {
        TolvenComponentPages pages(false);
        kept.setName("kept");
        pages.addPage(&kept);
        pages.showPage("kept");
    }
    EXPECT_EQ(deaths, 2); // the destructor deletes no page
}

TEST(TolvenComponentPages, APageGetsBackTheFocusItHadWhenItWasLeft)
{
    GuiTest::Window window(nullptr, 400, 300);
    juce::TextButton toA("a"), toB("b");
    TolvenComponentPages pages(true);
    FieldsPage a("a"), b("b");
    window.content.addAndMakeVisible(pages);
    // Starts at y 40, below the 30 pixel high buttons, so clicks on tabs and on fields do not
    // overlap.
    pages.setBounds(0, 40, 400, 260);
    for (auto* button : {&toA, &toB})
    {
        button->addListener(&pages);
        window.content.addAndMakeVisible(*button);
    }
    toA.setBounds(0, 0, 60, 30);
    toB.setBounds(70, 0, 60, 30);
    // Page buttons that never take the focus, as the editor's page tabs.
    toA.setWantsKeyboardFocus(false);
    toB.setWantsKeyboardFocus(false);
    pages.addPage(&a);
    pages.addPage(&b);

    click(toA);
    ASSERT_EQ(pages.getCurrentPageName(), "a");
    click(a.second);
    ASSERT_TRUE(a.second.hasKeyboardFocus(false));
    click(toB);
    EXPECT_EQ(pages.getCurrentPageName(), "b");
    EXPECT_FALSE(a.isVisible());
    click(b.first);
    ASSERT_TRUE(b.first.hasKeyboardFocus(false));

    // Each page returns with the field the user left it in, not the first one.
    click(toA);
    EXPECT_TRUE(a.second.hasKeyboardFocus(false));
    click(toB);
    EXPECT_TRUE(b.first.hasKeyboardFocus(false));

    // A remembered field that is no longer shown when its page returns does not take the focus back.
    click(toA);
    click(a.first);
    click(toB);
    // Hidden while page b is showing, so the field remembered for page a cannot take the focus
    // when that page returns.
    a.first.setVisible(false);
    click(toA);
    EXPECT_FALSE(a.first.hasKeyboardFocus(false));
    // The focus must not linger in the page just left either.
    EXPECT_FALSE(b.first.hasKeyboardFocus(false));

    // The buttons are declared before the container and outlive it, so they drop it as a listener
    // first.
    for (auto* button : {&toA, &toB})
        button->removeListener(&pages);
    pages.removeChildComponent(&a);
    pages.removeChildComponent(&b);
}
