/*
 * Creates preset rewriters through a maker function installed at run time; the pointer is atomic,
 * so installing it and asking for a rewriter may happen on different threads.
 */
#include "content/library/PresetRewriter.h"

#include "foundation/Logging.h"

#include <atomic>

namespace Tarq
{
namespace
{
std::atomic<PresetRewriter::Maker> installedMaker{nullptr};
}

void PresetRewriter::install(Maker maker) noexcept
{
    installedMaker.store(maker);
}

std::unique_ptr<PresetRewriter> PresetRewriter::make()
{
    if (const auto maker = installedMaker.load()) return maker();
    Logging::logMessage("No engine to rewrite presets with", LogLevel::error);
    return nullptr;
}
} // namespace Tarq
