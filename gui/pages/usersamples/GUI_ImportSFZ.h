#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The instrument import's question: where the new user samples go and, for a file of several instruments
// (the presets of an SF2 bank), which one to import. Edits only the engine's import destination.
class GUI_ImportSFZ : public GUI_LCD_Group
{
  public:
    GUI_ImportSFZ(OrvelEditor& editor, SampleEditorEngine& engine, const juce::StringArray& instruments);
    ~GUI_ImportSFZ() override;

    // The title of the instrument import's dialogs: this question and the import's progress.
    static constexpr const char* title = "Import Instrument";
    // Shown over the editor's dialog parent; done gets whether Import was pressed and the chosen instrument
    // (-1 when the file listed none).
    static void showDialog(OrvelEditor& editor, SampleEditorEngine& engine, const juce::StringArray& instruments,
                           std::function<void(bool, int)> done);

    void skinChanged() override;

    GUI_DropdownMenu destination{"destination"};
    GUI_DropdownMenu instrument{"instrument"};

  private:
    OrvelEditor& editor;
    LayoutSupport layout{*this};
};
} // namespace Tarq
