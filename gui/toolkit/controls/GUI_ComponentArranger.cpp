/*
 * Splits the layout area into slots for the items in order and turns mouse drags into reorderings.
 * mouseDrag begins a drag through startDrag, then followPointer moves the hidden item through
 * order as the pointer travels. finishDrag, reached from mouseUp or the timer, shows the item
 * again and reports the result. The mouse listener also covers nested children, so a press deep
 * inside an item can drag it. On the receiving side the itemDrag methods maintain dropIndex, which
 * paintOverChildren draws as a marker and itemDropped hands to the owner.
 */
#include "gui/toolkit/controls/GUI_ComponentArranger.h"

#include <cmath>

namespace Tarq
{
GUI_ComponentArranger::GUI_ComponentArranger() { addMouseListener(this, true); }

GUI_ComponentArranger::~GUI_ComponentArranger()
{
    stopTimer();
    removeMouseListener(this);
}

void GUI_ComponentArranger::addItem(juce::Component* item, int index, bool takeOwnership)
{
    addAndMakeVisible(item);
    // An index outside the present items becomes -1, which appends: with three items, 1 inserts
    // before the second and 3 goes to the end.
    order.insert(index < 0 || index >= order.size() ? -1 : index, item);
    // Owned items are deleted by clearItems or together with the arranger; the caller must keep
    // the others alive while they are in order.
    if (takeOwnership) ownedItems.add(item);
    resized();
}

void GUI_ComponentArranger::resetOrder()
{
    // Only startDrag writes the snapshot, so call this after a drag has begun. finishDrag leaves
    // it in place, which lets an onDragEnded handler refuse the move by calling resetOrder.
    order = snapshot;
    resized();
}

void GUI_ComponentArranger::clearItems()
{
    // Items are detached and order is emptied first, so order holds no pointer to an item that is
    // being deleted below.
    for (auto* item : order) removeChildComponent(item);
    order.clear();
    while (!ownedItems.isEmpty()) ownedItems.removeLast();
}

juce::Array<juce::Rectangle<int>> GUI_ComponentArranger::computeLayout()
{
    juce::Grid grid;
    grid.columnGap = juce::Grid::Px(spacing);
    grid.rowGap = juce::Grid::Px(spacing);
    using Track = juce::Grid::TrackInfo;
    // One equal track per item along the main axis. A row 100 pixels wide with three items and a
    // spacing of 2 gives widths of (100 - 4) / 3 = 32, at x 0, 34 and 68.
    for (int i = 0; i < order.size(); ++i)
    {
        (stacked ? grid.templateRows : grid.templateColumns).add(Track(juce::Grid::Fr(1)));
        grid.items.add(juce::GridItem());
    }
    (stacked ? grid.templateColumns : grid.templateRows).add(Track(juce::Grid::Fr(1)));
    juce::Array<juce::Rectangle<int>> slots;
    if (order.isEmpty()) return slots;
    grid.performLayout(getLayoutArea());
    for (const auto& item : grid.items)
    {
        // Whole pixels from the rounded edges, so neighbouring slots keep their gap exactly.
        const auto b = item.currentBounds;
        const int x = int(std::nearbyint(b.getX())), y = int(std::nearbyint(b.getY()));
        slots.add({x, y, int(std::nearbyint(b.getRight())) - x, int(std::nearbyint(b.getBottom())) - y});
    }
    return slots;
}

void GUI_ComponentArranger::resized()
{
    const auto slots = computeLayout();
    // computeLayout is virtual and may return fewer slots than there are items; the surplus items
    // keep their bounds.
    for (int i = 0; i < order.size() && i < slots.size(); ++i) order[i]->setBounds(slots[i]);
}

void GUI_ComponentArranger::animateLayout()
{
    const auto slots = computeLayout();
    // Running animations jump to their end positions first, so the new ones start from settled
    // bounds. The dragged item is hidden and therefore skipped; finishDrag places it through
    // resized.
    animator.cancelAllAnimations(true);
    for (int i = 0; i < order.size() && i < slots.size(); ++i)
        if (order[i]->isVisible())
            animator.animateComponent(order[i], slots[i], order[i]->getAlpha(), 150, false, 1.0, 1.0);
}

GUI_ComponentArranger::DragInfo* GUI_ComponentArranger::infoOf(const juce::var& description)
{
    // Null for a drag whose description is not a DragInfo, so callers ignore drags from other
    // kinds of source.
    return dynamic_cast<DragInfo*>(description.getObject());
}

// Permits one drag per press: if a drag is cancelled with the button still down, dragStarted stays
// set and mouseDrag cannot begin another.
void GUI_ComponentArranger::mouseDown(const juce::MouseEvent&) { dragStarted = false; }

void GUI_ComponentArranger::mouseDrag(const juce::MouseEvent& e)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr) return;
    const bool allowed = !canStartDrag || canStartDrag(e);
    if (!container->isDragAndDropActive() && allowed && !dragStarted) startDrag(e, *container);
    if (infoOf(container->getCurrentDragDescription()) != nullptr && dragInProgress) followPointer(e);
}

void GUI_ComponentArranger::startDrag(const juce::MouseEvent& e, juce::DragAndDropContainer& container)
{
    // Climbs from the pressed component to the direct child that contains it. A press on the
    // arranger's own surface climbs past the top and ends at null.
    auto* child = e.originalComponent;
    while (child != nullptr && child->getParentComponent() != this) child = child->getParentComponent();
    if (child == nullptr || !order.contains(child)) return;
    snapshot = order;
    dragInfo = new DragInfo();
    dragInfo->arranger = this;
    dragInfo->component = child;
    dragInfo->originalIndex = dragInfo->currentIndex = order.indexOf(child);

    // The image at twice the item's scale on screen, as far as the container's own component.
    auto* top = dynamic_cast<juce::Component*>(&container);
    float scale = 1.0f;
    for (auto* c = child; c != nullptr && c != top; c = c->getParentComponent())
    {
        // The root of the determinant is the transform's mean scale. Under a parent scaled by 1.5
        // it is sqrt(2.25) = 1.5, so the item is rendered at 3 pixels per unit and shown as a 2x
        // image, 1.5 times its size.
        const auto& t = c->getTransform();
        scale *= std::sqrt(std::abs(t.mat00 * t.mat11 - t.mat01 * t.mat10));
    }
    auto image = child->createComponentSnapshot(child->getLocalBounds(), true, 2.0f * scale);
    image.multiplyAllAlphas(0.6f);
    const auto pressed = e.getEventRelativeTo(child).getMouseDownPosition();
    // Keeps the grabbed point under the pointer: a press at (10, 4) inside the item puts the
    // image's corner at (-10, -4) from the mouse.
    const juce::Point<int> offset(-pressed.x, -pressed.y);
    container.startDragging(juce::var(dragInfo.get()), child, juce::ScaledImage(image, 2.0), false, &offset);
    child->setVisible(false);
    dragStarted = dragInProgress = true;
    startTimer(30);
}

void GUI_ComponentArranger::followPointer(const juce::MouseEvent& e)
{
    auto p = e.getEventRelativeTo(this).getPosition();
    const auto area = getLayoutArea();
    if (!canAcceptFrom)
        p = {juce::jlimit(area.getX(), area.getRight(), p.x), juce::jlimit(area.getY(), area.getBottom(), p.y)};
    const auto slots = computeLayout();
    const int current = dragInfo->currentIndex;
    // If current is no valid slot, own stays empty and none of the zones below can match.
    // Otherwise it limits them: when a 40 pixel slot is dragged over a 100 pixel one, only the
    // first 40 pixels react.
    const auto own = juce::isPositiveAndBelow(current, slots.size()) ? slots[current] : juce::Rectangle<int>();
    int target = -1;
    for (int i = 0; i < slots.size() && target < 0; ++i)
    {
        // A slot's hot zone is no larger than the dragged item and sits at its top-left corner.
        const auto& s = slots[i];
        if (p.x >= s.getX() && p.x < s.getX() + juce::jmax(0, juce::jmin(s.getWidth(), own.getWidth())) && p.y >= s.getY()
            && p.y < s.getY() + juce::jmax(0, juce::jmin(s.getHeight(), own.getHeight())))
            target = i;
    }
    // In a row, a pointer up to 1000 pixels beyond either end, at the height of the slots, still
    // selects the end slot.
    if (target < 0 && !stacked && !slots.isEmpty())
    {
        if (slots.getLast().withTrimmedRight(-1000).contains(p)) target = slots.size() - 1;
        else if (slots.getFirst().withX(slots.getFirst().getX() - 1000).withWidth(slots.getFirst().getWidth() + 1000).contains(p))
            target = 0;
    }
    // canMoveTo is asked even when no slot was hit, so it must cope with -1.
    const bool allowed = canMoveTo ? (canMoveTo(target) && target >= 0) : target >= 0;
    if (allowed)
    {
        if (target == current) return;
        // The item lands at target and the rest close up: dragging A of A, B, C onto slot 2 gives
        // B, C, A and reports (0, 2). originalIndex stays fixed for the whole drag.
        if (juce::isPositiveAndBelow(current, order.size())) order.move(current, target);
        dragInfo->currentIndex = target;
        animateLayout();
        if (onOrderChanged) onOrderChanged(dragInfo->originalIndex, dragInfo->currentIndex);
        return;
    }
    // Comparing with the snapshot also keeps the restore from repeating on each further move
    // outside.
    if (!canAcceptFrom || getLocalBounds().expanded(5).contains(p) || order == snapshot) return;
    // Dragged out of an arranger that exchanges items: everything goes back where it was.
    order = snapshot;
    dragInfo->currentIndex = order.indexOf(dragInfo->component);
    animateLayout();
    if (onOrderChanged) onOrderChanged(dragInfo->originalIndex, dragInfo->currentIndex);
}

// Clearing dragInProgress makes this run once per drag, whichever of mouseUp and timerCallback
// comes first. resized then puts the formerly hidden item into its slot before the owner is told.
void GUI_ComponentArranger::finishDrag()
{
    for (auto* item : order) item->setVisible(true);
    dragInProgress = false;
    stopTimer();
    animator.cancelAllAnimations(true);
    resized();
    if (onDragEnded) onDragEnded(dragInfo->originalIndex, dragInfo->currentIndex);
}

void GUI_ComponentArranger::mouseUp(const juce::MouseEvent&)
{
    dragStarted = false;
    if (dragInProgress && dragInfo != nullptr) finishDrag();
}

void GUI_ComponentArranger::timerCallback()
{
    // Ends drags whose mouse-up went elsewhere: a drop on another arranger, a cancelled drag.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container != nullptr && !container->isDragAndDropActive() && dragInProgress && dragInfo != nullptr) finishDrag();
}

bool GUI_ComponentArranger::isInterestedInDragSource(const SourceDetails& d)
{
    auto* info = infoOf(d.description);
    if (info == nullptr || info->arranger == this || info->arranger == nullptr || !canAcceptFrom) return false;
    // The index comes from the source's live order, so it counts moves already made during this
    // drag.
    return canAcceptFrom(*info->arranger, info->arranger->order.indexOf(info->component));
}

void GUI_ComponentArranger::itemDragMove(const SourceDetails& d)
{
    const auto p = d.localPosition;
    const auto slots = computeLayout();
    int index = -1;
    for (int i = 0; i < slots.size() && index < 0; ++i)
        if (slots[i].contains(p)) index = i;
    if (index < 0 && getLocalBounds().contains(p))
    {
        // An empty arranger takes the item at 0, and a pointer below the last slot means append.
        // In a gap between slots the index stays -1 and a drop does nothing.
        if (order.isEmpty()) index = 0;
        else if (!slots.isEmpty() && p.y >= slots.getLast().getBottom()) index = order.size();
    }
    if (index == dropIndex) return;
    dropIndex = index;
    repaint();
}

void GUI_ComponentArranger::itemDragExit(const SourceDetails&)
{
    dropIndex = -1;
    repaint();
}

void GUI_ComponentArranger::itemDropped(const SourceDetails& d)
{
    // Copied before the marker is cleared, because the callback needs it. No item moves here; the
    // transfer is up to onItemDroppedFrom.
    const int at = dropIndex;
    dropIndex = -1;
    repaint();
    auto* info = infoOf(d.description);
    if (info != nullptr && info->arranger != nullptr && onItemDroppedFrom && at >= 0)
        onItemDroppedFrom(*info->arranger, info->arranger->order.indexOf(info->component), at);
}

void GUI_ComponentArranger::paintOverChildren(juce::Graphics& g)
{
    if (dropIndex == -1) return;
    const auto slots = computeLayout();
    juce::Rectangle<int> bar;
    if (juce::isPositiveAndBelow(dropIndex, slots.size()) && slots[dropIndex].getWidth() >= 1 && slots[dropIndex].getHeight() >= 1)
    {
        const auto& s = slots[dropIndex];
        bar = s.withHeight(juce::jmin(s.getHeight(), 3));
    }
    else if (dropIndex != order.size() || slots.isEmpty())
        bar = getLayoutArea().withHeight(3);
    else
    {
        // Appending is marked just under the last slot: with its bottom at 60 and a height of 20,
        // the bar covers 60 to 63.
        const auto& last = slots.getLast();
        const int h = juce::jmin(last.getHeight(), 3);
        bar = {last.getX(), last.getBottom() + 3 - h, last.getWidth(), h};
    }
    g.setColour(juce::Colour(0xFFFF0000));
    g.fillRoundedRectangle(bar.toFloat(), 0.75f);
}
} // namespace Tarq
