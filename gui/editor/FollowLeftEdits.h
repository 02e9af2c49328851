#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OrvelEditor;

namespace Tarq
{
// A page follows an edit that a load on another thread made (a layer or slot it added) once the preset thread has
// no job left and the editor has refreshed: "presetLoaded" opens the new sound where it starts, and the page then
// shows what the edit made.
// Callable from any thread; nothing runs when the editor has gone.
void followLeftEdit(juce::Component::SafePointer<OrvelEditor> editor, std::function<void(OrvelEditor&)> show);
} // namespace Tarq
