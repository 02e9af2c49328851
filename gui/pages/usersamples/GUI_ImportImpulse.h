#pragma once

#include "gui/pages/usersamples/ImpulseWaveformComponent.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_iOSToggle.h"

class OrvelEditor;

namespace Tarq
{
class ModalDialog;
class SampleEditorEngine;

// "Import Impulse": where the new impulse goes, whether it is normalised and whether silence at its start and
// end is trimmed, over its waveform with the two trim markers. Every change goes into the user sample at once,
// is saved and heard (the group's impulse is reloaded).
class GUI_ImportImpulse : public GUI_LCD_Group
{
  public:
    GUI_ImportImpulse(OrvelEditor& editor, SampleEditorEngine& engine, const juce::File& file, int group);
    ~GUI_ImportImpulse() override;

    // Shows the dialog over the editor; done(true) for "Import", done(false) for "Cancel".
    static std::shared_ptr<ModalDialog> showDialog(OrvelEditor& editor, SampleEditorEngine& engine,
                                                   const juce::File& file, int group, std::function<void(bool)> done);

    void trimChanged();
    void normalizeChanged();
    void applyImpulseSettings();
    void skinChanged() override;
    void resized() override {}

    GUI_Card bk1{"bk1", 0x200000e, 3.0f, 1.0f}, bk2{"bk2", 0x200000e, 3.0f, 1.0f};
    GUI_DropdownMenu destination{"destination"};
    GUI_iOSToggle normalize{"normalize", true, 8.0f}, trim{"trim", true, 8.0f};
    ImpulseWaveformComponent wave;

  private:
    void loadImpulsePreview();

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    juce::File file;
    int group;
    bool notAnalysed = true;
    LayoutSupport layout{*this};
};
} // namespace Tarq
