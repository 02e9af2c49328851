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
std::function<std::shared_ptr<PresetLibrary>()>& factoryFunction()
{
    static std::function<std::shared_ptr<PresetLibrary>()> f;
    return f;
}
} // namespace

std::shared_ptr<PresetLibrary> PresetLibrary::getInstance()
{
    std::function<std::shared_ptr<PresetLibrary>()> f;
    {
        std::lock_guard<std::mutex> guard(factoryMutex());
        f = factoryFunction();
    }
    return f ? f() : SharedInstance<PresetLibrary>::get();
}

void PresetLibrary::setFactory(std::function<std::shared_ptr<PresetLibrary>()> factory)
{
    std::lock_guard<std::mutex> guard(factoryMutex());
    factoryFunction() = std::move(factory);
}
} // namespace Tarq
