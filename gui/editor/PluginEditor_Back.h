#pragma once

#include "gui/editor/GUI_Backside.h"

// The product's back panel: only its data.
class PluginEditor_Back : public Tarq::GUI_Backside
{
public:
    PluginEditor_Back();
};
