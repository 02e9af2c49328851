#pragma once

#include "gui/pages/layer/GUI_EqBandsControl.h"

namespace Tarq
{
// The single-band editor: a drag anywhere on it moves the one dot.
class GUI_EqControl : public GUI_EqBandsControl
{
  public:
    explicit GUI_EqControl(TolvenDirectMemory& memory) : GUI_EqBandsControl(memory, 1, true)
    {
        local.bands[0] = {0, 5, 3076, 0, 63};
        place(0);
    }
};
} // namespace Tarq
