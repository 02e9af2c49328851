#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// Lays its items out in equal slots (one row, or one column) and lets the user reorder them by dragging;
// two arrangers that accept each other exchange items. It reports every step and leaves the model to its
// owner. Drags need a juce::DragAndDropContainer among the ancestors.
class GUI_ComponentArranger : public juce::Component, public juce::DragAndDropTarget, private juce::Timer
{
  public:
    struct DragInfo : juce::ReferenceCountedObject
    {
        GUI_ComponentArranger* arranger = nullptr;
        juce::Component* component = nullptr;
        int originalIndex = -1;
        int currentIndex = -1;
    };

    GUI_ComponentArranger();
    ~GUI_ComponentArranger() override;

    void setSpacing(int pixels) { spacing = pixels; }
    void setGridLayout(bool column) { stacked = column; }
    void addItem(juce::Component* item, int index, bool takeOwnership);
    void resetOrder();
    void clearItems();
    const juce::Array<juce::Component*>& getOrder() const { return order; }
    int getDropIndex() const { return dropIndex; }
    bool isDragging() const { return dragInProgress; }

    virtual juce::Rectangle<int> getLayoutArea() { return getLocalBounds(); }
    virtual void animateLayout();
    virtual juce::Array<juce::Rectangle<int>> computeLayout();

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails& d) override { itemDragMove(d); }
    void itemDragMove(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;

    std::function<bool(const juce::MouseEvent&)> canStartDrag;
    std::function<bool(int targetIndex)> canMoveTo;
    std::function<void(int originalIndex, int currentIndex)> onOrderChanged;
    std::function<void(int originalIndex, int currentIndex)> onDragEnded;
    // When set, items of other arrangers may be dropped here, and this arranger's own drags may leave it.
    std::function<bool(GUI_ComponentArranger& source, int sourceIndex)> canAcceptFrom;
    std::function<void(GUI_ComponentArranger& source, int sourceIndex, int dropIndex)> onItemDroppedFrom;

  private:
    void timerCallback() override;
    void startDrag(const juce::MouseEvent&, juce::DragAndDropContainer&);
    void followPointer(const juce::MouseEvent&);
    void finishDrag();
    static DragInfo* infoOf(const juce::var& description);

    juce::ComponentAnimator animator;
    bool dragStarted = false;
    bool dragInProgress = false;
    bool stacked = false;
    int spacing = 2;
    int dropIndex = -1;
    juce::Array<juce::Component*> order;
    juce::Array<juce::Component*> snapshot;
    juce::OwnedArray<juce::Component> ownedItems;
    juce::ReferenceCountedObjectPtr<DragInfo> dragInfo;
};
} // namespace Tarq
