#pragma once

#include "gui/editor/GUI_Page.h"
#include "gui/pages/mod/GUI_mod_Matrix.h"

class OrvelEditor;

// The modulation page: the main modulation matrix of the sound, with its slots' live values.
class GUI_Modulation : public GUI_Page
{
public:
    explicit GUI_Modulation(OrvelEditor& editor);

    // After a preset load: the rows read their slots again and the menus take the new names.
    void refresh();
    // The front panel's 60 Hz tick; the live values follow at 30 Hz.
    void tick();

    GUI_mod_Matrix& getMatrix() noexcept { return matrix; }
    void resized() override;

private:
    OrvelEditor& editor;
    GUI_mod_Matrix matrix;
    bool oddTick = false;
};
