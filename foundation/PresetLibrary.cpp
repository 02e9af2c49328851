/*
 * Hands out the preset library through a replaceable factory, falling back to a shared default
 * instance when none is set.
 */
#include "foundation/PresetLibrary.h"

#include "foundation/SharedInstance.h"

#include <mutex>

namespace Tarq
{
namespace
{
std::mutex& factoryMutex()
{
    static std::mutex m;
    return m;
}
PresetLibrary::Factory& factoryFunction()
{
    static PresetLibrary::Factory f;
    return f;
}
} // namespace

std::shared_ptr<PresetLibrary> PresetLibrary::getInstance()
{
    Factory f;
    {
        std::lock_guard<std::mutex> guard(factoryMutex());
        // Copied so that the factory runs outside the lock and may itself call setFactory without
        // deadlock.
        f = factoryFunction();
    }
    return f ? f() : SharedInstance<PresetLibrary>::get();
}

PresetLibrary::Factory PresetLibrary::setFactory(Factory factory)
{
    std::lock_guard<std::mutex> guard(factoryMutex());
    std::swap(factoryFunction(), factory);
    return factory;
}
} // namespace Tarq
