/*
 * Declares a scrolling grid that takes its item count and one component per item from a
 * GridViewModel, which also has hooks for clicks, keys and selection changes. Each ItemComponent
 * wraps one model-made component with its index and selected state, while the grid owns the
 * wrappers and keeps the selection as a sparse set of indices. The grid doesn't own its model: it
 * watches the model's lifetime token and treats a destroyed model as none.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace Tarq
{
// Supplies the items and receives their events. Only the item count and the component factory must
// be written; the other hooks have defaults that do nothing or give a plain answer.
class GridViewModel
{
  public:
    struct Empty
    {
    };
    virtual ~GridViewModel() = default;
    virtual int getNumItems() = 0;
    // Ownership of the existing component passes in, of the result out.
    virtual juce::Component* refreshComponentForItem(int item, bool selected, juce::Component* existing) = 0;
    virtual juce::String getNameForItem(int item) { return "Item " + juce::String(item + 1); }
    virtual bool isItemSelectable(int) { return true; }
    virtual void itemClicked(int, const juce::MouseEvent&) {}
    virtual void itemDoubleClicked(int, const juce::MouseEvent&) {}
    virtual void backgroundClicked(const juce::MouseEvent&) {}
    virtual void selectedItemsChanged(int) {}
    virtual void deleteKeyPressed(int) {}
    virtual void returnKeyPressed(int) {}
    virtual void listWasScrolled() {}
    virtual juce::String getTooltipForItem(int) { return {}; }
    virtual juce::MouseCursor getMouseCursorForItem(int) { return juce::MouseCursor::NormalCursor; }
    // True when the model has placed the item components itself.
    virtual bool layoutItems() { return false; }
    virtual void itemsLaidOut() {}
    virtual std::optional<juce::Point<int>> getContentSize() { return std::nullopt; }
    virtual juce::String getItemTitle(int item) { return juce::String(item + 1); }

    // A token without data. The grid holds it weakly, so once the model and with it the token is
    // gone, modelAlive can tell without touching the model.
    std::shared_ptr<Empty> lifetime = std::make_shared<Empty>();
};

// Items as components in a wrapping grid, with list-box selection rules and keyboard navigation by
// item position.
class GridView : public juce::Component, public juce::SettableTooltipClient
{
  public:
    class ItemComponent : public juce::Component
    {
      public:
        explicit ItemComponent(GridView& g) : grid(g) {}
        ~ItemComponent() override;
        void update(int index, bool selected);
        void resized() override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseDoubleClick(const juce::MouseEvent&) override;
        // Items that draw a hover state repaint as the mouse comes and goes.
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        GridView& getGrid() const { return grid; }

        int index = -1;
        bool selected = false;
        bool selectOnMouseUp = false;
        // Owned by the wrapper. refreshComponentForItem takes over the component passed to it and
        // hands one back, so this pointer has to be released for the call and then set to the
        // result.
        std::unique_ptr<juce::Component> custom;

      private:
        GridView& grid;
    };

    GridView(const juce::String& name, GridViewModel* model);
    ~GridView() override;

    void setModel(GridViewModel* m);
    GridViewModel* getModel() const { return modelAlive() ? model : nullptr; }
    virtual void updateContent();

    void selectItem(int index, bool dontScroll = false, bool deselectOthersFirst = true);
    void deselectItem(int index);
    void deselectAllItems();
    void setSelectedItems(const juce::SparseSet<int>& items, juce::NotificationType = juce::sendNotification);
    void selectRangeOfItems(int first, int last, bool dontScroll = false);
    void selectItemsBasedOnModifierKeys(int index, juce::ModifierKeys mods, bool isMouseUp);
    bool isItemSelected(int index) const { return selection.contains(index); }
    // The remembered index can drop out of the selection. If it is 4 and item 4 gets deselected,
    // this gives -1 rather than a stale index.
    int getLastItemSelected() const { return selection.contains(lastItemSelected) ? lastItemSelected : -1; }
    const juce::SparseSet<int>& getSelectedItems() const { return selection; }
    juce::Component* getComponentForItem(int index) const;
    ItemComponent* getItemComponent(int index) const;
    void scrollToEnsureItemIsVisible(int index);
    int findNeighbour(int current, int keyCode);
    juce::Viewport& getViewport() { return *viewport; }

    void setMultipleSelectionEnabled(bool b) { multipleSelection = b; }
    bool isMultipleSelectionEnabled() const { return multipleSelection; }
    void setGaps(int horizontal, int vertical) { horizontalGap = horizontal, verticalGap = vertical; updateContent(); }
    // Calls resized directly, because a new thickness changes the space inside while the
    // component's own size stays the same and so triggers nothing.
    void setOutlineThickness(int t) { outlineThickness = t; resized(); }

    void mouseUp(const juce::MouseEvent&) override;
    void visibilityChanged() override { layout(); }
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    void colourChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool alwaysFlipSelection = false;
    bool selectOnMouseDown = true;

  private:
    class ScrollingViewport;
    class ItemAccessibility;
    class TableAccessibility;
    void layout();
    void refreshItems();
    // The raw pointer alone can't show that the model is gone, so test this before using model;
    // getModel does so and gives null after the model's end.
    bool modelAlive() const { return model != nullptr && !lifetime.expired(); }
    void notifySelection();
    void notifyAccessibleSelection();

    GridViewModel* model = nullptr;
    std::weak_ptr<GridViewModel::Empty> lifetime;
    std::unique_ptr<juce::Viewport> viewport;
    juce::Component content;
    // Members are destroyed in reverse order of declaration, so the items go before content, and
    // content before the viewport.
    juce::OwnedArray<ItemComponent> items;
    juce::SparseSet<int> selection;
    int totalItems = 0, outlineThickness = 0, lastItemSelected = -1, horizontalGap = 0, verticalGap = 0;
    bool multipleSelection = false, initialUpdateDone = false;
};
} // namespace Tarq
