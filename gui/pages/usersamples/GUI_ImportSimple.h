#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The question of an import without options (files dropped on the sample keyboard): only where a new user
// sample goes.
class GUI_ImportSimple : public GUI_LCD_Group
{
  public:
    GUI_ImportSimple(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_ImportSimple() override;

    // done(true) at once when the sample exists already (its place cannot change), else after "Import".
    static void showDialog(OrvelEditor& editor, SampleEditorEngine& engine, std::function<void(bool)> done);

    void skinChanged() override;
    void resized() override {}

    GUI_DropdownMenu destination{"destination"};

  private:
    OrvelEditor& editor;
    SampleEditorEngine& engine;
    LayoutSupport layout{*this};
};
} // namespace Tarq
