#pragma once

#include "gui/skin/SkinSupport.h"

// The main editor's skin support: family "O5 Main", design size 1466 x 1112, the built-in
// "skin-definitions.json". It reaches the editor only through this small interface.
class OrvelSkinSupport : public Tarq::SkinSupport
{
  public:
    struct Host
    {
        virtual ~Host() = default;
        // The user-menu button animates while the value is not 0.
        virtual void showActivity(int value) = 0;
        virtual juce::String getScreenshotName() = 0;
    };

    static constexpr const char* familyName = "O5 Main";
    static constexpr const char* definitionsName = "skin-definitions.json";

    // Loads the definitions with the look-and-feel the editor will give it once it is added.
    OrvelSkinSupport(Host& host, Tarq::GUI_LookAndFeel& lookAndFeel);

    void showActivity(int value) override { host.showActivity(value); }
    juce::File getContentFolder() override;
    int getMaxSkinNameLength() override { return 64; }
    juce::String getScreenshotName() override { return host.getScreenshotName(); }

  private:
    Host& host;
};
