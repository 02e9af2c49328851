#pragma once

#include "gui/pages/layer/GUI_Envelope.h"
#include "gui/pages/layer/GUI_ModEnvelopeDelegate.h"
#include "gui/toolkit/binding/TolvenNumericComponent.h"

namespace Tarq
{
class TolvenDirectMemory;

// One layer envelope page's point editor, bound to its whole record: a preset load or any other writer that
// announces the record makes it reload. Edits go through the delegate straight into the record.
class GUI_ModEnvelopeView : public GUI_Envelope, public TolvenDirectMemoryCallback
{
  public:
    GUI_ModEnvelopeView(MULTISTAGE_ENV_PRESET& record, LayerPageHost& host);
    ~GUI_ModEnvelopeView() override;

    void writeToMemory(void*, int) override {}
    void readFromMemory(const void* field, int size) override;
    // Takes the record's grid and reloads the points.
    void refreshFromRecord();

  private:
    MULTISTAGE_ENV_PRESET& record;
    LayerPageHost& host;
    GUI_ModEnvelopeDelegate recordDelegate;
};
} // namespace Tarq
