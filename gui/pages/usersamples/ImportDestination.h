#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
class GUI_DropdownMenu;
class SampleEditorEngine;

// What every import dialog shares: the destination selector and the icon-button colours of its panel.
namespace ImportDestination
{
// "User Samples" (id 1), a separator, then the library's folders (ids from 2). Enabled only for a new user
// sample: an existing sample's destination cannot change.
void fill(GUI_DropdownMenu& selector, const SampleEditorEngine& engine);
// The same list, always enabled (the export's destination).
void fillLibraries(GUI_DropdownMenu& selector);
// The eight icon-button colours, derived from the panel's group colours.
void applyColours(juce::Component& dialog);
} // namespace ImportDestination
} // namespace Tarq
