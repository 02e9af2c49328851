#pragma once

#include "gui/skin/SkinnedComponent.h"

// The area under the footer that holds the on-screen keyboard and its wheels (still to come). It keeps its
// place so the window's keyboard switch shows and hides a real part of the front panel.
class GUI_Keyboard : public Tarq::SkinnedComponent
{
  public:
    GUI_Keyboard();

    void update() {}
    void paint(juce::Graphics&) override;
};
