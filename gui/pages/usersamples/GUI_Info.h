#pragma once

#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/drawing/Icons.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;
struct SAMPLE_PRESET;

// The sample editor's panel of the current zone: variation and zone numbers, start, length and loop in
// seconds, crossfade in milliseconds (typed), its keys with a menu for the root, tune, volume and pan, and a
// warning when the variation cannot play as it stands (a click on it goes to the zone at fault). It takes the
// current zone's colour and hands it to the page.
class GUI_Info : public GUI_LCD_Group, private juce::AsyncUpdater
{
  public:
    GUI_Info(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_Info() override;

    void refresh();
    void resized() override;
    // The key's note name and number, as every key field shows it.
    juce::String keyText(int key) const;
    // Walks to the next zone whose root another enabled zone shares (backwards with shift), or to the first
    // zone beyond the limit.
    void warningClicked(bool backwards);
    // Applies the text of one of the five time fields to the current zone.
    void applyTime(TextEditorEx& field);
    void chooseRoot(int key);

    std::function<void(juce::Colour&)> onColour;
    PathButton& warningButton() { return warning; }

    GUI_LCD_Label *errorV = nullptr, *variationV = nullptr, *sampleV = nullptr, *lowV = nullptr, *highV = nullptr;
    TextEditorEx *startV = nullptr, *lengthV = nullptr, *loopStartV = nullptr, *loopLengthV = nullptr,
                 *crossfadeV = nullptr;
    GUI_LCD_Button* rootV = nullptr;
    GUI_NumberSlider *tuneV = nullptr, *volumeV = nullptr, *panV = nullptr;
    juce::Colour getPanelColour() const { return panelColour; }

  private:
    void handleAsyncUpdate() override;
    void recolour(juce::Colour c);
    SAMPLE_PRESET* zone() const;
    void edited(void* field);
    // With the lock-crossfade flag a crossfade edit goes to every zone of the used variations.
    void applyCrossfadeToAllZones(const SAMPLE_PRESET& edited, i32 wanted);
    void showRootMenu();

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    juce::Label header{"header", "Sample Info"};
    PathButton warning{"warning", "fx/solid_triangle-exclamation.svg", 1, 0.1f};
    juce::Array<GUI_LCD_Label*> captions;
    juce::Colour panelColour;
};
} // namespace Tarq
