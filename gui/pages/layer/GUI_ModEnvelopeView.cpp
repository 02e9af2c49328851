/*
 * Connects one envelope record to the point editor, reloading grid and points when the registry
 * announces that record at its full size.
 */
#include "gui/pages/layer/GUI_ModEnvelopeView.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/LayerPageHost.h"

namespace Tarq
{
GUI_ModEnvelopeView::GUI_ModEnvelopeView(MULTISTAGE_ENV_PRESET& r, LayerPageHost& h)
    : GUI_Envelope(nullptr, 2, kEnvelopeMaxPoints), record(r), host(h), recordDelegate(r, &h)
{
    setHost(&host);
    // The delegate is a member, constructed after the base class, so it can only be handed over in
    // the body.
    setDelegate(&recordDelegate);
    setGrid(record.xGrid, record.yGrid);
    setFlagsVisible(true);
    host.getRegistry().bind(this, &record, TolvenDirectMemory::typeCustom | u32(sizeof(MULTISTAGE_ENV_PRESET)));
}

GUI_ModEnvelopeView::~GUI_ModEnvelopeView() { host.getRegistry().unbind(this); }

void GUI_ModEnvelopeView::readFromMemory(const void* field, int size)
{
    if (field == &record && size == int(sizeof(record))) refreshFromRecord();
}

void GUI_ModEnvelopeView::refreshFromRecord()
{
    setGrid(record.xGrid, record.yGrid);
    refresh();
}
} // namespace Tarq
