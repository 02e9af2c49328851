#include "dsp/modules/LayerFilterFactory.h"

namespace Tarq
{
namespace
{
// Stands in for a filter kind until its module exists: leaves the voice's audio as it is.
class PassThroughFilter : public IDSPModule
{
  public:
    PassThroughFilter() { initialised = true; }
};
} // namespace

std::unique_ptr<IDSPModule> makeLayerFilter(LayerFilterKind)
{
    return std::make_unique<PassThroughFilter>();
}

std::unique_ptr<IDSPModule> makeLayerDistortion()
{
    return std::make_unique<PassThroughFilter>();
}
} // namespace Tarq
