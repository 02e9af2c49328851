#include "foundation/CriticalRegion.h"

namespace Tarq
{
namespace
{
// The innermost batch this thread has open, on whichever region.
thread_local CriticalRegion::Batch* openBatch = nullptr;
} // namespace

void CriticalRegion::enter() noexcept
{
    mutex.lock();
    if (depth++ == 0) entries.fetch_add(1, std::memory_order_relaxed);
}

bool CriticalRegion::tryEnter() noexcept
{
    if (!mutex.try_lock()) return false;
    ++depth;
    return true;
}

std::int32_t CriticalRegion::exit() noexcept
{
    --depth;
    mutex.unlock();
    return 0;
}

void CriticalRegion::change(std::function<void()> inside, std::function<void()> after)
{
    for (Batch* b = openBatch; b != nullptr; b = b->outer)
        if (&b->region == this)
        {
            b->inside.push_back(std::move(inside));
            if (after) b->after.push_back(std::move(after));
            return;
        }
    {
        const ScopedCriticalRegion held(*this);
        inside();
    }
    if (after) after();
}

CriticalRegion::Batch::Batch(CriticalRegion& r) : region(r), outer(openBatch)
{
    openBatch = this;
}

bool CriticalRegion::Batch::holdsChanges() const noexcept
{
    for (const Batch* b = this; b != nullptr; b = b->outer)
        if (&b->region == &region && !b->inside.empty()) return true;
    return false;
}

CriticalRegion::Batch::~Batch()
{
    openBatch = outer;
    for (Batch* b = outer; b != nullptr; b = b->outer)
        if (&b->region == &region)
        {
            for (auto& c : inside)
                b->inside.push_back(std::move(c));
            for (auto& a : after)
                b->after.push_back(std::move(a));
            return;
        }
    if (inside.empty())
    {
        for (auto& a : after)
            a();
        return;
    }
    // A change that changes more while it is made does so at once: this batch is no longer open.
    region.change(
        [this]
        {
            for (auto& c : inside)
                c();
        },
        [this]
        {
            for (auto& a : after)
                a();
        });
}
} // namespace Tarq
