#include "gui/toolkit/lists/GridView.h"

#include <climits>

namespace Tarq
{
GridView::ItemComponent::~ItemComponent()
{
    // The model may still want its component back; without one it is simply deleted.
    custom.reset();
}

void GridView::ItemComponent::update(int newIndex, bool isSelected)
{
    if (newIndex != index || isSelected != selected) repaint();
    index = newIndex;
    selected = isSelected;
    auto* m = grid.getModel();
    if (m == nullptr) return;
    setTitle(m->getItemTitle(index));
    setMouseCursor(m->getMouseCursorForItem(index));
    auto* result = m->refreshComponentForItem(index, selected, custom.release());
    custom.reset(result);
    if (custom != nullptr)
    {
        addAndMakeVisible(*custom);
        setSize(custom->getWidth(), custom->getHeight());
        custom->setTopLeftPosition(0, 0);
    }
    setFocusContainerType(custom != nullptr ? FocusContainerType::focusContainer : FocusContainerType::none);
}

void GridView::ItemComponent::resized()
{
    if (custom != nullptr) custom->setBounds(getLocalBounds());
}

void GridView::ItemComponent::mouseDown(const juce::MouseEvent& e)
{
    selectOnMouseUp = false;
    if (!isEnabled()) return;
    if (grid.selectOnMouseDown && !selected)
    {
        grid.selectItemsBasedOnModifierKeys(index, e.mods, false);
        if (auto* m = grid.getModel()) m->itemClicked(index, e);
    }
    else
        selectOnMouseUp = true;
}

void GridView::ItemComponent::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled() || !selectOnMouseUp || e.mouseWasDraggedSinceMouseDown()) return;
    grid.selectItemsBasedOnModifierKeys(index, e.mods, true);
    if (auto* m = grid.getModel()) m->itemClicked(index, e);
}

void GridView::ItemComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (isEnabled())
        if (auto* m = grid.getModel()) m->itemDoubleClicked(index, e);
}

void GridView::ItemComponent::mouseEnter(const juce::MouseEvent&)
{
    if (custom != nullptr) custom->repaint();
}

void GridView::ItemComponent::mouseExit(const juce::MouseEvent&)
{
    if (custom != nullptr) custom->repaint();
}

// Tells the model whenever the visible area moves, so items pinned to the top can follow the view; once scrolling
// pauses, a screen reader is told which items are now on screen.
class GridView::ScrollingViewport : public juce::Viewport, private juce::Timer
{
  public:
    explicit ScrollingViewport(GridView& g) : grid(g) {}
    void visibleAreaChanged(const juce::Rectangle<int>&) override
    {
        if (auto* m = grid.getModel()) m->listWasScrolled();
        startTimer(50);
    }
    void timerCallback() override
    {
        stopTimer();
        if (auto* handler = grid.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::structureChanged);
    }

  private:
    GridView& grid;
};

GridView::GridView(const juce::String& name, GridViewModel* m) : juce::Component(name)
{
    viewport = std::make_unique<ScrollingViewport>(*this);
    viewport->setViewedComponent(&content, false);
    viewport->setWantsKeyboardFocus(false);
    addAndMakeVisible(*viewport);
    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::focusContainer);
    colourChanged();
    setModel(m);
}

GridView::~GridView()
{
    items.clear();
    viewport.reset();
}

void GridView::setModel(GridViewModel* m)
{
    if (m == model && !lifetime.expired()) return;
    model = m;
    lifetime = m != nullptr ? std::weak_ptr<GridViewModel::Empty>(m->lifetime) : std::weak_ptr<GridViewModel::Empty>();
    repaint();
    updateContent();
}

void GridView::updateContent()
{
    initialUpdateDone = true;
    auto* m = getModel();
    totalItems = m != nullptr ? juce::jmax(0, m->getNumItems()) : 0;
    bool changed = false;
    if (!selection.isEmpty() && selection[selection.size() - 1] >= totalItems)
    {
        selection.removeRange({totalItems, INT_MAX});
        lastItemSelected = selection.isEmpty() ? -1 : selection[0];
        changed = true;
    }
    layout();
    if (changed) notifySelection();
}

void GridView::notifySelection()
{
    if (auto* m = getModel()) m->selectedItemsChanged(getLastItemSelected());
    notifyAccessibleSelection();
}

void GridView::notifyAccessibleSelection()
{
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::rowSelectionChanged);
}

void GridView::refreshItems()
{
    while (items.size() > totalItems)
        items.removeLast();
    while (items.size() < totalItems)
    {
        auto* item = items.add(new ItemComponent(*this));
        content.addAndMakeVisible(item);
    }
    for (int i = 0; i < items.size(); ++i)
        items[i]->update(i, selection.contains(i));
}

void GridView::layout()
{
    refreshItems();
    auto* m = getModel();
    if (m == nullptr || !m->layoutItems())
    {
        const int available = viewport->getWidth() - getLookAndFeel().getDefaultScrollbarWidth();
        int x = 0, y = 0, lineBottom = 0;
        for (auto* item : items)
        {
            if (x + item->getWidth() > available)
            {
                y = lineBottom + verticalGap;
                x = 0;
                lineBottom = 0;
            }
            item->setTopLeftPosition(x, y);
            x += item->getWidth() + horizontalGap;
            lineBottom = juce::jmax(lineBottom, item->getBottom());
        }
    }
    if (m != nullptr)
        if (auto size = m->getContentSize())
        {
            content.setSize(juce::jmax(0, size->x), juce::jmax(0, size->y));
            return;
        }
    int right = 0, bottom = 0;
    for (auto* item : items)
    {
        right = juce::jmax(right, item->getRight());
        bottom = juce::jmax(bottom, item->getBottom());
    }
    content.setSize(right, bottom);
    if (m != nullptr) m->itemsLaidOut();
}

GridView::ItemComponent* GridView::getItemComponent(int index) const
{
    return juce::isPositiveAndBelow(index, items.size()) ? items[index] : nullptr;
}

juce::Component* GridView::getComponentForItem(int index) const
{
    auto* item = getItemComponent(index);
    return item != nullptr ? item->custom.get() : nullptr;
}

void GridView::selectItem(int index, bool dontScroll, bool deselectOthersFirst)
{
    if (!multipleSelection) deselectOthersFirst = true;
    if (selection.contains(index) && !(deselectOthersFirst && selection.size() > 1)) return;
    if (!juce::isPositiveAndBelow(index, totalItems))
    {
        if (deselectOthersFirst) deselectAllItems();
        return;
    }
    if (deselectOthersFirst) selection.clear();
    selection.addRange({index, index + 1});
    refreshItems();
    if (!dontScroll && getWidth() > 0 && getHeight() > 0) scrollToEnsureItemIsVisible(index);
    lastItemSelected = index;
    notifySelection();
}

void GridView::deselectItem(int index)
{
    if (!selection.contains(index)) return;
    selection.removeRange({index, index + 1});
    if (index == lastItemSelected) lastItemSelected = selection.isEmpty() ? -1 : selection[0];
    refreshItems();
    notifySelection();
}

void GridView::deselectAllItems()
{
    if (selection.isEmpty()) return;
    selection.clear();
    lastItemSelected = -1;
    refreshItems();
    notifySelection();
}

void GridView::setSelectedItems(const juce::SparseSet<int>& set, juce::NotificationType n)
{
    selection = set;
    selection.removeRange({totalItems, INT_MAX});
    if (!selection.contains(lastItemSelected)) lastItemSelected = selection.isEmpty() ? -1 : selection[0];
    refreshItems();
    if (n == juce::sendNotification) notifySelection();
    else notifyAccessibleSelection();
}

void GridView::selectRangeOfItems(int first, int last, bool dontScroll)
{
    if (multipleSelection && first != last)
    {
        const int top = juce::jmax(totalItems, 1) - 1;
        first = juce::jlimit(0, top, first);
        last = juce::jlimit(0, top, last);
        selection.addRange({juce::jmin(first, last), juce::jmax(first, last) + 1});
        selection.removeRange({last, last + 1});
    }
    selectItem(last, dontScroll, false);
}

void GridView::selectItemsBasedOnModifierKeys(int index, juce::ModifierKeys mods, bool isMouseUp)
{
    if (multipleSelection && (mods.isCommandDown() || alwaysFlipSelection))
    {
        if (selection.contains(index)) deselectItem(index);
        else selectItem(index, false, false);
    }
    else if (multipleSelection && mods.isShiftDown() && lastItemSelected >= 0)
        selectRangeOfItems(lastItemSelected, index);
    else if (!(mods.isPopupMenu() && selection.contains(index)))
        selectItem(index, false, !(multipleSelection && !isMouseUp && selection.contains(index)));
}

void GridView::scrollToEnsureItemIsVisible(int index)
{
    auto* item = getItemComponent(index);
    if (item == nullptr) return;
    const auto view = viewport->getViewArea();
    if (item->getY() < view.getY()) viewport->setViewPosition(view.getX(), item->getY());
    else if (item->getBottom() > view.getBottom())
        viewport->setViewPosition(view.getX(), item->getBottom() - view.getHeight());
}

int GridView::findNeighbour(int current, int keyCode)
{
    auto* self = getItemComponent(current);
    if (self == nullptr) return -1;
    if (keyCode == juce::KeyPress::leftKey)
    {
        auto* prev = getItemComponent(current - 1);
        return prev != nullptr && prev->getRight() <= self->getX() ? current - 1 : -1;
    }
    if (keyCode == juce::KeyPress::rightKey)
    {
        auto* next = getItemComponent(current + 1);
        return next != nullptr && next->getX() >= self->getRight() ? current + 1 : -1;
    }
    const bool up = keyCode == juce::KeyPress::upKey;
    const auto centre = self->getBounds().toFloat().getCentre();
    auto* m = getModel();
    int best = -1, bestDistance = INT_MAX;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* other = items[i];
        if (i == current || other->getWidth() < 1 || other->getHeight() < 1) continue;
        if (m != nullptr && !m->isItemSelectable(i)) continue;
        const auto c = other->getBounds().toFloat().getCentre();
        if (up ? !(c.y < centre.y) : !(c.y > centre.y)) continue;
        const int d = int(c.getDistanceFrom(centre));
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

bool GridView::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const int current = getLastItemSelected();
    const bool shift = key.getModifiers().isShiftDown() && multipleSelection && current >= 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ||
        code == juce::KeyPress::rightKey)
    {
        const int target = findNeighbour(current, code);
        if (target >= 0)
        {
            if (shift) selectRangeOfItems(current, target);
            else selectItem(target);
        }
        return true;
    }
    auto rangeOrSelect = [&](int target)
    {
        if (shift) selectRangeOfItems(current, target);
        else selectItem(juce::jlimit(0, juce::jmax(0, totalItems - 1), target));
        return true;
    };
    if (code == juce::KeyPress::pageUpKey) return rangeOrSelect(juce::jmax(0, current - 10));
    if (code == juce::KeyPress::pageDownKey) return rangeOrSelect(juce::jmin(juce::jmax(current, 0) + 10, totalItems - 1));
    if (code == juce::KeyPress::homeKey) return rangeOrSelect(0);
    if (code == juce::KeyPress::endKey) return rangeOrSelect(totalItems - 1);
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (current < 0 || !selection.contains(current)) return false;
        if (auto* m = getModel())
        {
            if (code == juce::KeyPress::returnKey) m->returnKeyPressed(current);
            else m->deleteKeyPressed(current);
        }
        return true;
    }
    if (key.getModifiers().isCommandDown() && (code == 'a' || code == 'A') && multipleSelection)
    {
        selectRangeOfItems(0, INT_MAX);
        return true;
    }
    return false;
}

void GridView::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && e.eventComponent == this)
        if (auto* m = getModel()) m->backgroundClicked(e);
}

void GridView::paint(juce::Graphics& g)
{
    if (!initialUpdateDone) updateContent();
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void GridView::paintOverChildren(juce::Graphics& g)
{
    if (outlineThickness < 1) return;
    g.setColour(findColour(juce::ListBox::outlineColourId));
    g.drawRect(getLocalBounds(), outlineThickness);
}

void GridView::resized()
{
    viewport->setBounds(getLocalBounds().reduced(outlineThickness));
    viewport->setSingleStepSizes(20, 20);
    layout();
}

void GridView::colourChanged()
{
    const bool opaque = findColour(juce::ListBox::backgroundColourId).isOpaque();
    setOpaque(opaque);
    if (viewport != nullptr) viewport->setOpaque(opaque);
    repaint();
}

// A screen reader sees the grid as a one-column table whose rows are the item components.
class GridView::TableAccessibility : public juce::AccessibilityHandler
{
  public:
    explicit TableAccessibility(GridView& g)
        : juce::AccessibilityHandler(g, juce::AccessibilityRole::list, {}, {std::make_unique<Table>(g)})
    {
    }

  private:
    class Table : public juce::AccessibilityTableInterface
    {
      public:
        explicit Table(GridView& g) : grid(g) {}
        int getNumRows() const override { return grid.getModel() != nullptr ? grid.getModel()->getNumItems() : 0; }
        int getNumColumns() const override { return 1; }
        const juce::AccessibilityHandler* getCellHandler(int, int) const override { return nullptr; }
        const juce::AccessibilityHandler* getRowHandler(int row) const override
        {
            auto* item = grid.getItemComponent(row);
            return item != nullptr ? item->getAccessibilityHandler() : nullptr;
        }
        const juce::AccessibilityHandler* getHeaderHandler() const override { return nullptr; }
        juce::Optional<Span> getRowSpan(const juce::AccessibilityHandler& handler) const override
        {
            if (auto* item = dynamic_cast<const ItemComponent*>(&handler.getComponent())) return Span{item->index, 1};
            return {};
        }
        juce::Optional<Span> getColumnSpan(const juce::AccessibilityHandler&) const override { return Span{0, 1}; }
        void showCell(const juce::AccessibilityHandler& handler) const override
        {
            if (auto* item = dynamic_cast<const ItemComponent*>(&handler.getComponent()))
                grid.scrollToEnsureItemIsVisible(item->index);
        }

      private:
        GridView& grid;
    };
};

// Each item: named by the model, selectable, and focus, press and toggle as a keyboard user would.
class GridView::ItemAccessibility : public juce::AccessibilityHandler
{
  public:
    explicit ItemAccessibility(ItemComponent& i)
        : juce::AccessibilityHandler(i, juce::AccessibilityRole::listItem, actionsFor(i), {std::make_unique<Cell>(i)}),
          item(i)
    {
    }

    juce::String getTitle() const override
    {
        auto* m = item.getGrid().getModel();
        return m != nullptr ? m->getItemTitle(item.index) : juce::String();
    }
    juce::String getHelp() const override
    {
        auto* m = item.getGrid().getModel();
        return m != nullptr ? m->getTooltipForItem(item.index) : juce::String();
    }
    juce::AccessibleState getCurrentState() const override
    {
        auto& grid = item.getGrid();
        auto* m = grid.getModel();
        if (m == nullptr || !juce::isPositiveAndBelow(item.index, m->getNumItems()))
            return juce::AccessibleState().withIgnored();
        auto state = juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
        state = grid.isMultipleSelectionEnabled() ? state.withMultiSelectable() : state.withSelectable();
        return item.selected ? state.withSelected() : state;
    }

  private:
    class Cell : public juce::AccessibilityCellInterface
    {
      public:
        explicit Cell(ItemComponent& i) : item(i) {}
        int getDisclosureLevel() const override { return 0; }
        const juce::AccessibilityHandler* getTableHandler() const override
        {
            return item.getGrid().getAccessibilityHandler();
        }

      private:
        ItemComponent& item;
    };

    static juce::AccessibilityActions actionsFor(ItemComponent& item)
    {
        const auto selectAlone = [&item]
        {
            auto& grid = item.getGrid();
            grid.scrollToEnsureItemIsVisible(item.index);
            grid.selectItem(item.index);
        };
        return juce::AccessibilityActions()
            .addAction(juce::AccessibilityActionType::focus, selectAlone)
            .addAction(juce::AccessibilityActionType::press,
                       [&item, selectAlone]
                       {
                           selectAlone();
                           item.getGrid().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                       })
            .addAction(juce::AccessibilityActionType::toggle,
                       [&item]
                       {
                           auto& grid = item.getGrid();
                           if (grid.isItemSelected(item.index)) grid.deselectItem(item.index);
                           else grid.selectItem(item.index, false, false);
                       });
    }

    ItemComponent& item;
};

std::unique_ptr<juce::AccessibilityHandler> GridView::ItemComponent::createAccessibilityHandler()
{
    return std::make_unique<ItemAccessibility>(*this);
}

std::unique_ptr<juce::AccessibilityHandler> GridView::createAccessibilityHandler()
{
    return std::make_unique<TableAccessibility>(*this);
}
} // namespace Tarq
