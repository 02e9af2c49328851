/*
 * Maps an effect id to a newly made panel, which the caller owns. Ids with a dedicated panel class
 * are picked in the switch, and the others go on to createRecordPanel, whose result is returned
 * unchanged.
 */
#include "gui/pages/fx/EffectPanelFactory.h"

#include "dsp/effects/FXId.h"
#include "gui/pages/fx/GUI_FX_Delay.h"
#include "gui/pages/fx/GUI_FX_Equalizer.h"
#include "gui/pages/fx/GUI_FX_Glitch.h"
#include "gui/pages/fx/GUI_FX_HexEQ.h"
#include "gui/pages/fx/GUI_FX_ImpulseReverb.h"
#include "gui/pages/fx/GUI_FX_MultiEffect.h"
#include "gui/pages/fx/GUI_FX_RecordPanel.h"
#include "state/records/RecordTypes.h"

std::unique_ptr<GUI_FX_Base> createEffectPanel(OrvelEditor& editor, int page, int fxId, int group, int position)
{
    using namespace Tarq;
    // kMainFxGroup itself is a valid group, hence the strict comparison.
    if (group < 0 || group > kMainFxGroup) return nullptr;
    switch (fxId)
    {
    case FXId::kInsert1:
    case FXId::kInsert2:
    case FXId::kInsert3:
    case FXId::kInsert4:
    // The inserts share one class, so the panel needs the id as well as its position; single-id
    // panels such as the delay get neither.
    case FXId::kInsert5: return std::make_unique<GUI_FX_MultiEffect>(editor, page, fxId, group, position);
    case FXId::kEq1:
    case FXId::kEq2:
    case FXId::kEq3:
    case FXId::kEq4: return std::make_unique<GUI_FX_Equalizer>(editor, page, fxId, group);
    case FXId::kGlitch: return std::make_unique<GUI_FX_Glitch>(editor, page, group);
    case FXId::kHexEq: return std::make_unique<GUI_FX_HexEQ>(editor, page, group);
    case FXId::kImpulse: return std::make_unique<GUI_FX_ImpulseReverb>(editor, page, group);
    case FXId::kDelay: return std::make_unique<GUI_FX_Delay>(editor, page, group);
    default: return createRecordPanel(editor, page, fxId, group, position);
    }
}
