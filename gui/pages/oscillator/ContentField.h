#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
class ExpansionIcons;
}

// The look of the fields that name a sample or an impulse: a rounded box with the label centred, the content's
// icon at the left (the user's icon for "User Samples") and a search icon at the right.
void paintContentField(juce::Graphics& g, const juce::Component& field, const juce::String& label,
                       const juce::String& folder, Tarq::ExpansionIcons& icons);
