#pragma once

#include "gui/editor/GUI_LayerButtonBar.h"

class OrvelEditor;

// The modulation page's layer row: the enabled layers in key order, each button showing and setting its
// layer's mute flag. A click only toggles the flag; the context menu deletes a layer while another remains.
class GUI_mod_Header : public GUI_LayerButtonBar
{
public:
    explicit GUI_mod_Header(OrvelEditor& editor);
    ~GUI_mod_Header() override;
};
