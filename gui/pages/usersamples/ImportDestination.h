#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvelEditor;

namespace Tarq
{
class GUI_DropdownMenu;
class ModalDialog;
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
// A "Cancel | Import" (or "Cancel | <acceptLabel>") dialog over the editor holding the content that make builds (only when there is a
// parent to show it on; without one done(false) runs at once); done(true) for "Import". With contentFirst the
// content is deleted before done runs, else it lives until the dialog goes (after done). The dialog owns the
// content and goes itself once answered, or with the editor when that closes first.
std::shared_ptr<ModalDialog> showDialog(OrvelEditor& editor, const juce::String& title,
                                        const std::function<juce::Component*()>& make, std::function<void(bool)> done,
                                        bool contentFirst = false, const juce::String& acceptLabel = "Import");
} // namespace ImportDestination
} // namespace Tarq
