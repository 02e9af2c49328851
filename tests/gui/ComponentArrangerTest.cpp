// Reordering by dragging, within one arranger and between two, driven by mouse events fed to the window's
// peer as the system would.
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/controls/GUI_ComponentArranger.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct Window : juce::Component, juce::DragAndDropContainer
{
    Window()
    {
        setBounds(100, 100, 400, 300);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~Window() override { removeFromDesktop(); }
};

// Feeds mouse events to the window's peer, as the windowing system does.
struct Mouse
{
    explicit Mouse(juce::Component& w) : window(w) {}
    void send(juce::Point<float> p, juce::ModifierKeys mods)
    {
        GuiTest::sendPointer(window, p, mods);
        GuiTest::pump(5);
    }
    void press(juce::Point<float> p) { send(p, juce::ModifierKeys::leftButtonModifier); }
    void drag(juce::Point<float> p) { send(p, juce::ModifierKeys::leftButtonModifier); }
    void release(juce::Point<float> p)
    {
        send(p, {});
        // The drag image goes, then the arranger's timer ends drags that finished elsewhere.
        GuiTest::runUntil([&] { return !dynamic_cast<juce::DragAndDropContainer&>(window).isDragAndDropActive(); });
        GuiTest::pump(80);
    }
    juce::Component& window;
};

struct Item : juce::Component
{
    explicit Item(int n) : number(n) { setName("item" + juce::String(n)); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::grey); }
    int number;
};

// Keeps its bottom 40 pixels free of items, as derived arrangers may.
struct ShortArranger : Tarq::GUI_ComponentArranger
{
    juce::Rectangle<int> getLayoutArea() override { return getLocalBounds().withTrimmedBottom(40); }
};

struct Arrangers : testing::Test
{
    void SetUp() override
    {
        for (Tarq::GUI_ComponentArranger* a : {static_cast<Tarq::GUI_ComponentArranger*>(&left), static_cast<Tarq::GUI_ComponentArranger*>(&right)})
        {
            window.addAndMakeVisible(a);
            a->setGridLayout(true);
        }
        left.setBounds(0, 0, 100, 126); // four 30-pixel slots, 2 pixels apart
        right.setBounds(200, 0, 100, 166);
        for (int i = 0; i < 4; ++i) left.addItem(new Item(i), -1, true);
        left.onOrderChanged = [this](int from, int to) { changes.push_back({from, to}); };
        left.onDragEnded = [this](int from, int to) { ended.push_back({from, to}); };
    }
    std::vector<int> numbers(Tarq::GUI_ComponentArranger& a)
    {
        std::vector<int> out;
        for (auto* c : a.getOrder()) out.push_back(dynamic_cast<Item*>(c)->number);
        return out;
    }
    Window window;
    Mouse mouse{window};
    Tarq::GUI_ComponentArranger left;
    ShortArranger right;
    std::vector<std::pair<int, int>> changes, ended;
};
} // namespace

TEST_F(Arrangers, DraggingInAColumnMovesTheItemSlotBySlot)
{
    EXPECT_EQ(left.getOrder()[1]->getBounds(), juce::Rectangle<int>(0, 32, 100, 30));
    struct Step
    {
        float y;
        std::vector<int> order;
        size_t changes;
    };
    mouse.press({50, 15});
    for (const auto& s : {Step{20, {0, 1, 2, 3}, 0},   // within its own slot
                          Step{40, {1, 0, 2, 3}, 1},   // into the second slot
                          Step{62.5f, {1, 0, 2, 3}, 1}, // the gap between two slots changes nothing
                          Step{100, {1, 2, 3, 0}, 2},  // to the last slot
                          Step{500, {1, 2, 3, 0}, 2},  // below the area: clamped to its edge, no slot
                          Step{-50, {0, 1, 2, 3}, 3}}) // above it: the first slot
    {
        mouse.drag({50, s.y});
        EXPECT_TRUE(left.isDragging()) << s.y;
        EXPECT_EQ(numbers(left), s.order) << s.y;
        EXPECT_EQ(changes.size(), s.changes) << s.y;
    }
    EXPECT_FALSE(left.getOrder()[0]->isVisible()) << "the dragged item's slot stays empty";
    mouse.drag({50, 75});
    mouse.release({50, 75});
    EXPECT_FALSE(left.isDragging());
    EXPECT_EQ(numbers(left), (std::vector<int>{1, 2, 0, 3}));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(0, 2));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(left.getOrder()[i]->isVisible());
        EXPECT_EQ(left.getOrder()[i]->getY(), i * 32) << "placed at once";
    }
    left.resetOrder();
    EXPECT_EQ(numbers(left), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Arrangers, ADragStartsOnlyOnAnItemAndOncePerPress)
{
    juce::Component stranger;
    left.addAndMakeVisible(stranger);
    stranger.setBounds(0, 0, 5, 5);
    stranger.toFront(false);
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool allow;
    };
    for (const auto& c : {Case{"a child added without addItem", {2, 2}, true}, Case{"refused", {50, 40}, false}})
    {
        left.canStartDrag = [&](const juce::MouseEvent&) { return c.allow; };
        mouse.press(c.at);
        mouse.drag(c.at + juce::Point<float>(0, 40));
        EXPECT_FALSE(left.isDragging()) << c.what;
        mouse.release(c.at + juce::Point<float>(0, 40));
        EXPECT_TRUE(ended.empty()) << c.what;
    }
    left.canStartDrag = nullptr;
    // The press on the background between two slots.
    mouse.press({50, 30.5f});
    mouse.drag({50, 100});
    EXPECT_FALSE(left.isDragging());
    mouse.release({50, 100});
}

TEST_F(Arrangers, ItemsMoveBetweenArrangersThatAcceptEachOther)
{
    std::vector<std::tuple<int, int>> dropped;
    right.canAcceptFrom = [&](Tarq::GUI_ComponentArranger& source, int index) { return &source == &left && index >= 0; };
    right.onItemDroppedFrom = [&](Tarq::GUI_ComponentArranger& source, int index, int at)
    {
        EXPECT_EQ(&source, &left);
        dropped.push_back({index, at});
        // The owner moves the item; the arrangers only report.
        auto* item = source.getOrder()[index];
        right.addItem(new Item(dynamic_cast<Item*>(item)->number), at, true);
    };
    left.canAcceptFrom = [](Tarq::GUI_ComponentArranger&, int) { return false; };
    right.addItem(new Item(10), -1, true);

    mouse.press({50, 40}); // item 1
    mouse.drag({50, 70});
    EXPECT_EQ(numbers(left), (std::vector<int>{0, 2, 1, 3}));
    mouse.drag({150, 70}); // out of the left arranger: its order goes back
    EXPECT_EQ(numbers(left), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(changes.back(), std::make_pair(1, 1));
    mouse.drag({250, 140}); // over the right one, below its only item
    EXPECT_EQ(right.getDropIndex(), 1);
    const auto bar = GuiTest::paintToImage(right);
    EXPECT_EQ(bar.getPixelAt(50, 127).getARGB(), 0xFFFF0000) << "the bar under the last slot";
    EXPECT_EQ(bar.getPixelAt(50, 1).getARGB(), juce::Colours::grey.getARGB());
    mouse.drag({250, 20});
    EXPECT_EQ(right.getDropIndex(), 0);
    mouse.release({250, 20});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], std::make_tuple(1, 0));
    EXPECT_EQ(numbers(right), (std::vector<int>{1, 10}));
    EXPECT_EQ(right.getDropIndex(), -1);
    ASSERT_EQ(ended.size(), 1u) << "the source's timer ends the drag that finished elsewhere";
    EXPECT_FALSE(left.isDragging());

    // An arranger is no drop target for its own items, and an empty one takes a drop at 0.
    right.clearItems();
    EXPECT_TRUE(right.getOrder().isEmpty());
    mouse.press({50, 40});
    EXPECT_TRUE(left.getOrder()[1]->isVisible());
    mouse.drag({60, 45});
    EXPECT_TRUE(left.isDragging());
    mouse.drag({250, 60});
    EXPECT_EQ(right.getDropIndex(), 0);
    mouse.drag({50, 60});
    EXPECT_EQ(right.getDropIndex(), -1);
    mouse.release({50, 60});
}

TEST_F(Arrangers, AnArrangerDeletedDuringItsDragLeavesNothingBehind)
{
    auto doomed = std::make_unique<Tarq::GUI_ComponentArranger>();
    window.addAndMakeVisible(*doomed);
    doomed->setBounds(0, 150, 100, 60);
    doomed->setGridLayout(true);
    doomed->addItem(new Item(1), -1, true);
    doomed->addItem(new Item(2), -1, true);
    int endedCount = 0;
    doomed->onOrderChanged = [&](int, int) { doomed.reset(); };
    doomed->onDragEnded = [&](int, int) { ++endedCount; };
    mouse.press({50, 160});
    mouse.drag({50, 195}); // the first move changes the order, whose callback deletes the arranger
    EXPECT_EQ(doomed, nullptr);
    mouse.drag({50, 100});
    mouse.release({50, 100});
    GuiTest::pump(100);
    EXPECT_EQ(endedCount, 0);
}
