#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives the children of the component, and the children of every descendant, explicit focus orders 1..n in
// child order, so Tab walks a panel the way it is built rather than by position.
void setFocusOrderRecursively(juce::Component& component);
