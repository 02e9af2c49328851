#pragma once

#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_ToolbarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The sample editor's strip of tools: step through the current variation's zones in start order, shift its
// root keys by an octave, import audio files into the edited sample, the name of what is shown, and the
// export of the sample set as a container into the chosen library. Edits go to the model in place and are
// reported field by field, so the page's other views follow.
class GUI_Toolbar : public juce::Component
{
  public:
    GUI_Toolbar(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_Toolbar() override;

    void setOscillator(int index) noexcept { this->oscillator = index; }
    void refresh();
    void updateFileLabel();
    // The next (+1) or previous (-1) enabled zone by start, wrapping; zone 0 when none is enabled.
    void selectZone(int step);
    // Moves every enabled root key of the current variation by semitones, unless one would leave 0..127.
    void shiftOctave(int semitones);
    // Cuts the current zone's source again at its beats with the sensitivity (0..100) now set.
    void resliceBeats(double sensitivity);
    // Saves, checks the variations and renders the container, saying how it went.
    void exportSampleSet();
    // What the "Import" chooser hands on: the page imports the files into the edited sample.
    std::function<void(const juce::Array<juce::File>&)> onImport;

    void paint(juce::Graphics&) override;
    void resized() override;

    GUI_ToolbarButton prev{"Prev Sample", "inline:ombrel_solid_caret_left", 9}, next{"Next Sample", "inline:ombrel_solid_caret_right", 6};
    GUI_ToolbarButton octDown{"Oct-down", {}, 9}, octUp{"Oct-up", {}, 6};
    GUI_ToolbarButton import{"Import", {}, 15}, exportButton{"export", {}, 15};
    GUI_ToolbarButton fullKeyboard{"Full Keyboard", {}, 15};
    // View toggles: the display follows the sounding zone; crossfade edits go to every zone.
    GUI_ToolbarButton follow{"Follow", {}, 9}, lockCrossfade{"Lock Crossfade", "lock", 6};
    GUI_ToolbarButton createMidi{"Create Midi", {}, 15};
    GUI_NumberSlider beats{"beats"}; // beat sensitivity of the re-slice
    juce::Label file{"file", "File"};
    GUI_DropdownMenu dest{"dest"};

  private:
    OrvelEditor& editor;
    SampleEditorEngine& engine;
    int oscillator = -1;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace Tarq
