/*
 * Turns a filter kind into a newly allocated module behind the IDSPModule interface, so a caller
 * needs only the factory header and not the concrete filter classes. Each call returns a separate
 * instance, owned by the caller.
 */
#include "dsp/modules/LayerFilterFactory.h"

#include "dsp/modules/CFilter_AAVfx.h"
#include "dsp/modules/CFilter_AAVowel.h"
#include "dsp/modules/CFilter_Comb.h"
#include "dsp/modules/CFilter_Distortion.h"
#include "dsp/modules/CFilter_KesmoMoog.h"
#include "dsp/modules/CFilter_Multimode.h"
#include "dsp/modules/CFilter_StateVariable.h"

namespace Tarq
{
std::unique_ptr<IDSPModule> makeLayerFilter(LayerFilterKind kind)
{
    switch (kind)
    {
    case LayerFilterKind::StateVariable: return std::make_unique<CFilter_StateVariable>();
    case LayerFilterKind::Multimode: return std::make_unique<CFilter_Multimode>();
    case LayerFilterKind::Comb: return std::make_unique<CFilter_Comb>();
    case LayerFilterKind::Ladder: return std::make_unique<CFilter_KesmoMoog>();
    case LayerFilterKind::AnalogModel: return std::make_unique<CFilter_AAVfx>();
    case LayerFilterKind::Vowel: return std::make_unique<CFilter_AAVowel>();
    }
    // The switch has no default, so a value cast from outside 0..5 lands here and still yields a
    // filter instead of null.
    return std::make_unique<CFilter_StateVariable>();
}

std::unique_ptr<IDSPModule> makeLayerDistortion()
{
    return std::make_unique<CFilter_Distortion>();
}
} // namespace Tarq
