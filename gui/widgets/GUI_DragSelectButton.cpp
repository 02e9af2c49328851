#include "gui/widgets/GUI_DragSelectButton.h"

#include "gui/widgets/WidgetHost.h"

#include <typeinfo>

GUI_DragSelectButton::GUI_DragSelectButton(const juce::String& name) : juce::ToggleButton(name) {}

void GUI_DragSelectButton::mouseDown(const juce::MouseEvent& e)
{
    // Pressing clicks at once through the drag handling; releasing over the button clicks again,
    // which changes nothing for radio groups.
    mouseDrag(e);
}

void GUI_DragSelectButton::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<GUI_DragSelectButton> self(this);
    juce::Button::mouseDrag(e);
    if (self == nullptr) return;
    auto* host = WidgetHost::find(this);
    auto* under = host != nullptr ? dynamic_cast<juce::Button*>(host->findComponentUnder(e.getScreenPosition())) : nullptr;
    // Still over the button clicked last: one click per entry, however many drag events follow.
    if (under != nullptr && under == lastDragTarget) return;
    if (under == nullptr || typeid(*under) != typeid(*this) ||
        under->getParentComponent() != getParentComponent())
    {
        lastDragTarget = nullptr;
        return;
    }
    lastDragTarget = under;
    under->triggerClick();
}
