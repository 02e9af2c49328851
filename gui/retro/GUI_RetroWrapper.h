#pragma once

#include "gui/skin/GUI_OrvelLookAndFeel.h"
#include "gui/skin/SkinSupport.h"

class GUI_Retro;

// The skin host of the retro front-end (family "O5 Retro"): it owns the retro look-and-feel, shows the panel
// scaled into its bounds inset by 7 pixels, and holds the retro skin's background and overlay pictures.
class GUI_RetroWrapper : public Tarq::SkinSupport
{
  public:
    static constexpr const char* familyName = "O5 Retro";
    static constexpr const char* definitionsName = "retro-skin-definitions.json";

    explicit GUI_RetroWrapper(GUI_Retro& panel);
    ~GUI_RetroWrapper() override;

    GUI_Retro& getPanel() { return panel; }
    GUI_RetroLookAndFeel& getRetroLookAndFeel() { return lookAndFeel; }

    void resized() override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;

    void showActivity(int) override {}
    juce::File getContentFolder() override;
    int getMaxSkinNameLength() override { return 64; }
    juce::String getScreenshotName() override { return {}; }

  private:
    GUI_Retro& panel;
    GUI_RetroLookAndFeel lookAndFeel;
};
