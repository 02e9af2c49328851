#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/controls/IOSToggle.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The audio import's options for the files of one import: destination, variations, slicing, loops,
// normalising and root keys, each bound to its field of the engine's import options.
class GUI_Import : public GUI_LCD_Group
{
  public:
    GUI_Import(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount);
    ~GUI_Import() override;

    // Shown over the editor's dialog parent; done gets whether Import was pressed.
    static void showDialog(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount, std::function<void(bool)> done);

    void skinChanged() override;

    GUI_DropdownMenu destination{"destination"}, variations{"variations"}, slice{"slice"}, loop{"loop"},
        firstRoot{"first root"};
    IOSToggle normalize{"normalize"}, detectRoot{"detect root"};

  private:
    OrvelEditor& editor;
    LayoutSupport layout{*this};
};
} // namespace Tarq
