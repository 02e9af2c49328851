#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace orvel::test
{
// Bytes placed against an inaccessible page, so that a read just past their end (or, with
// guardBefore, just before their start) faults instead of passing unnoticed.
class GuardedMemory
{
  public:
    GuardedMemory(const void* bytes, size_t size, bool guardBefore = false)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t dataPages = (size + page - 1) / page + 1;
        total = (dataPages + 2) * page;
        base = static_cast<std::uint8_t*>(
            mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base, page, PROT_NONE);
        mprotect(base + total - page, page, PROT_NONE);
        data = guardBefore ? base + page : base + total - page - size;
        if (size > 0) std::memcpy(data, bytes, size);
    }
    ~GuardedMemory() { munmap(base, total); }
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    std::uint8_t* data = nullptr;

  private:
    std::uint8_t* base = nullptr;
    size_t total = 0;
};
} // namespace orvel::test
