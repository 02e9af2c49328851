#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Frames a focusable editing area (the pattern editors); keyboard commands reach the command targets inside
// the frame that has the keyboard focus.
class GUI_FocusRect : public juce::Component
{
public:
    GUI_FocusRect() { setWantsKeyboardFocus(true); }
};
