/*
 * Finds the frontmost, most deeply nested component at a screen point by descending through the
 * visible children that the point hits.
 */
#include "gui/widgets/WidgetHost.h"

juce::Component* WidgetHost::findDeepestAt(juce::Component& parent, juce::Point<int> position)
{
    // The last child is drawn on top, so it is tried first.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
    {
        auto* child = parent.getChildComponent(i);
        if (!child->isVisible() || !child->getScreenBounds().contains(position)) continue;
        const auto local = child->getLocalPoint(nullptr, position);
        if (!child->hitTest(local.x, local.y)) continue;
        auto* inner = findDeepestAt(*child, position);
        return inner != nullptr ? inner : child;
    }
    return nullptr;
}
