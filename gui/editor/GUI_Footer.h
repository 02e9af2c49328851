#pragma once

#include "gui/skin/SkinnedComponent.h"

// The bar under the pages. Its controls (status, panic, hold, transpose, macros and modulation sources) are
// still to come; the bar and its macro area already hold their places, so layouts and skins find them.
class GUI_Footer : public Tarq::SkinnedComponent
{
  public:
    GUI_Footer();

    void update() {}
    void tick() {}

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Component& getMacroArea() { return macros; }

  private:
    juce::Component macros;
};
