/*
 * Numbers a component tree's children breadth first, using a list that grows while it is walked
 * instead of recursive calls.
 */
#include "gui/editor/FocusOrder.h"

void setFocusOrderRecursively(juce::Component& component)
{
    juce::Array<juce::Component*> parents{&component};
    for (int i = 0; i < parents.size(); ++i)
    {
        int order = 0;
        for (auto* child : parents[i]->getChildren())
        {
            child->setExplicitFocusOrder(++order);
            parents.add(child);
        }
    }
}
