// Counts the heap allocations of the calling thread while a scope asks for it, so that tests can show the
// audio path allocates nothing. Replaces the global operator new of the test executable.
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long* activeCounter = nullptr;
thread_local bool refuseNext = false;

// Whether this allocation is the one refused.
bool refused()
{
    const bool refuse = refuseNext;
    refuseNext = false;
    return refuse;
}

void* allocate(std::size_t size)
{
    if (activeCounter != nullptr) ++*activeCounter;
    if (refused()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
} // namespace

void refuseNextAllocation()
{
    refuseNext = true;
}

AllocationCounter::AllocationCounter() : previous(activeCounter)
{
    activeCounter = &count;
}

AllocationCounter::~AllocationCounter()
{
    activeCounter = previous;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

// The non-throwing forms too, so that every new and delete of the executable pairs with the same allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (activeCounter != nullptr) ++*activeCounter;
    return refused() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (activeCounter != nullptr) ++*activeCounter;
    return refused() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
