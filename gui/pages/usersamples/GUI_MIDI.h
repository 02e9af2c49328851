#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/controls/GUI_MultiSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The "Export MIDI" panel: the first and last key, the step between keys, each note's length and the gap after
// it (in quarter notes) and the velocity of the test notes, kept in the user sample; "Export" writes them as a
// MIDI file that plays the keys one after another.
class GUI_MIDI : public GUI_LCD_Group
{
  public:
    GUI_MIDI(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_MIDI() override;

    // The dialog over the editor; "Export" asks for the file.
    static void showDialog(OrvelEditor& editor, SampleEditorEngine& engine);
    void exportNow();
    // What the file chooser's answer leads to.
    void exportTo(const juce::File& file);

    void resized() override {}
    void skinChanged() override;

    GUI_DropdownMenu low{"low"}, high{"high"};
    GUI_NumberSlider step{"step"}, vel{"vel"}, len{"len"}, gap{"gap"};
    GUI_MultiSlider stepSlider{"step-slider"}, velSlider{"vel-slider"}, lenSlider{"len-slider"}, gapSlider{"gap-slider"};

  private:
    OrvelEditor& editor;
    SampleEditorEngine& engine;
    LayoutSupport layout{*this};
};
} // namespace Tarq
