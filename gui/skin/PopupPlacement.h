#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the editor's own popups go (preset lists, browsers, pickers): inside the window, next to what opened them.
namespace Tarq::PopupPlacement
{
// What a popup opened from the component is added to: its nearest skin root, else its top-level component.
juce::Component& hostFor(juce::Component& component);

// What a menu opened from the component draws inside: its editor (the nearest juce::AudioProcessorEditor, or the
// component itself when it is one), so that the menu lies inside the window and is drawn by it. Null outside an
// editor, where the menu is a window of its own.
juce::Component* menuParentFor(juce::Component& component);
// A menu attached to the component, drawn inside its editor.
juce::PopupMenu::Options menuOptions(juce::Component& target);

// The part of the host that shows: its bounds cut by those of every parent, in its own coordinates.
juce::Rectangle<int> shownArea(const juce::Component& host);

// The bounds for a popup next to an anchor (both in the same coordinates as the area), given where its owner
// wants it; `margin` is the shadow around the part that shows. That part stays inside the area, clear of the
// anchor wherever there is room: where the side of the anchor it opens on (below or above) has no room for it,
// it opens on the other side; where neither has, beside the anchor. It then moves along the edges until it
// fits. The shadow may fall outside.
juce::Rectangle<int> keepInside(juce::Rectangle<int> area, juce::Rectangle<int> anchor, juce::Rectangle<int> wanted,
                                int margin = 0);
// The same inside what shows of the host.
juce::Rectangle<int> keepInside(const juce::Component& host, juce::Rectangle<int> anchor, juce::Rectangle<int> wanted,
                                int margin = 0);
} // namespace Tarq::PopupPlacement
