#pragma once

#include <memory>

class GUI_FX_Base;
class OrvelEditor;

// The panel of an effect slot by its kind; null for kinds that have no panel yet and for unknown ones.
std::unique_ptr<GUI_FX_Base> createEffectPanel(OrvelEditor& editor, int page, int fxId, int group, int chainPosition);
