#pragma once

#include "content/samples/WavetableFrameLength.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/controls/GUI_MultiSlider.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"

#include <array>
#include <functional>
#include <memory>

class OrvelEditor;

namespace Tarq
{
class ModalDialog;
class SampleEditorEngine;

// "Import Wavetable": how the new wavetable user sample cuts its audio into frames (cycle length, frames made,
// channel, edge smoothing, normalisation) and where it goes, over a live view of the oscillator playing it.
// Every change is saved into the sample and the oscillator reloads it, at most once per message-loop pass.
class GUI_ImportWavetable : public GUI_LCD_Group, private juce::Timer, private juce::AsyncUpdater
{
  public:
    // The engine already holds the new user sample made from the source, and the oscillator plays it.
    GUI_ImportWavetable(OrvelEditor& editor, int oscillator, SampleEditorEngine& engine, const juce::File& source);
    ~GUI_ImportWavetable() override;

    // Shown over the editor's dialog parent; done(true) for "Import", done(false) for "Cancel".
    static std::shared_ptr<ModalDialog> showDialog(OrvelEditor& editor, int oscillator, SampleEditorEngine& engine,
                                                   const juce::File& source, std::function<void(bool)> done);

    void skinChanged() override;
    void resized() override {}
    // Frames follow a new cycle length: as many as the source holds whole.
    void cycleLengthChanged();
    // The preview frames move through the table at the "Speed" dial's rate.
    void speedChanged();
    // Runs a pending save and reload now (as the message loop would).
    void flushPreview() { handleUpdateNowIfNeeded(); }
    const WavetableSourceShape& getSourceShape() const { return shape; }

    GUI_Card bk1{"bk1", 0x200000e, 3.0f, 1.0f}, bk2{"bk2", 0x200000e, 3.0f, 1.0f};
    GUI_OSCViewer preview;
    GUI_DropdownMenu destination{"destination"};
    GUI_NumberSlider cycleLength{"cycleLength"}, outputCycles{"outputCycles"};
    GUI_MultiSlider stereoToMono{"stereoToMono"}, smoothing{"smoothing"}, normalization{"normalization"};
    GUI_Dial pos{"pos", {}}, speed{"speed", {}};

  private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    std::array<juce::Component*, 7> boundControls();

    OrvelEditor& editor;
    // The dialog may outlive an editor closed while it is open: then it does nothing more.
    juce::Component::SafePointer<juce::Component> editorAlive;
    SampleEditorEngine& engine;
    int oscillator;
    juce::File source;
    WavetableSourceShape shape;
    LayoutSupport layout{*this};
};
} // namespace Tarq
