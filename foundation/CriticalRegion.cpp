#include "foundation/CriticalRegion.h"

namespace Tarq
{
void CriticalRegion::enter() noexcept
{
    mutex.lock();
    entries.fetch_add(1, std::memory_order_relaxed);
}

bool CriticalRegion::tryEnter() noexcept
{
    return mutex.try_lock();
}

std::int32_t CriticalRegion::exit() noexcept
{
    mutex.unlock();
    return 0;
}
} // namespace Tarq
