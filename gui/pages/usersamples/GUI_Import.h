#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/controls/GUI_MultiSlider.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_iOSToggle.h"
#include "state/records/UserSampleRecords.h"

#include <array>
#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The audio import's options for the files of one import, each bound to its field of the engine's import
// options: destination and normalising, slicing with its sensitivities, looping with its attack and
// crossfade, variations with their order and count, and root keys. Only the options that make sense for the
// current choices are enabled.
class GUI_Import : public GUI_LCD_Group
{
  public:
    GUI_Import(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount);
    ~GUI_Import() override;

    // Shown over the editor's dialog parent; done gets whether Import was pressed.
    static void showDialog(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount, std::function<void(bool)> done);

    void skinChanged() override;

    GUI_DropdownMenu destination{"destination"};
    GUI_MultiSlider variations{"variations"}, mode{"mode"};
    GUI_NumberSlider count{"count"};
    // Drawn in the skin's colours, as the other pages' switches are.
    GUI_iOSToggle normalize{"normalize", true, 8.0f};
    GUI_MultiSlider slice{"slice"};
    GUI_NumberSlider startSensitivity{"start sensitivity"}, endSensitivity{"end sensitivity"};
    GUI_MultiSlider loop{"loop"};
    GUI_NumberSlider loopAttack{"loop attack"};
    GUI_iOSToggle xfade{"xfade", true, 8.0f};
    GUI_NumberSlider xfadeLength{"xfade len"};
    GUI_iOSToggle detectRoot{"detect root", true, 8.0f};
    GUI_DropdownMenu firstRoot{"first root"}, rootStep{"root step"};

  private:
    void sliceChanged();
    void updateEnablement();
    std::array<juce::Component*, 15> boundControls();

    OrvelEditor& editor;
    IMPORT_PRESET& options;
    const int files;
    GUI_LCD_Label* noteCountLabel = nullptr;
    GUI_LCD_Label* variationCountLabel = nullptr;
    GUI_Card bk1{"bk1", 0x200000e, 3.0f, 1.0f}, bk2{"bk2", 0x200000e, 3.0f, 1.0f}, bk3{"bk3", 0x200000e, 3.0f, 1.0f},
        bk4{"bk4", 0x200000e, 3.0f, 1.0f}, bk5{"bk5", 0x200000e, 3.0f, 1.0f};
    LayoutSupport layout{*this};
};
} // namespace Tarq
