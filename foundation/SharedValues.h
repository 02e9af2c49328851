#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Tarq
{
// Plain fields one thread changes while another reads them (record bytes the editor writes while a block
// renders, values the audio thread publishes for the editor): both sides store and load them atomically.
// Relaxed: each value stands alone, and a record read while it changes is taken over again at its next read.
template <typename T>
T loadShared(const T& field) noexcept
{
    static_assert(std::is_trivially_copyable_v<T> && std::atomic_ref<T>::is_always_lock_free);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T>
void storeShared(T& field, std::type_identity_t<T> value) noexcept
{
    static_assert(std::is_trivially_copyable_v<T> && std::atomic_ref<T>::is_always_lock_free);
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// n bytes of a record another thread may be writing, into a private copy.
inline void copySharedBytes(void* dest, const void* source, size_t n) noexcept
{
    auto* d = static_cast<unsigned char*>(dest);
    const auto* s = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < n; ++i)
        d[i] = loadShared(s[i]);
}

// A value at a field's address, which a packed record may place off its alignment: an aligned field goes whole,
// another byte by byte (the reader may then meet a value half written, which it takes over again next time).
template <typename T>
void storeSharedField(void* field, T value) noexcept
{
    if (reinterpret_cast<std::uintptr_t>(field) % alignof(T) == 0)
        storeShared(*static_cast<T*>(field), value);
    else
    {
        auto* d = static_cast<unsigned char*>(field);
        const auto* s = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            storeShared(d[i], s[i]);
    }
}

template <typename T>
T loadSharedField(const void* field) noexcept
{
    if (reinterpret_cast<std::uintptr_t>(field) % alignof(T) == 0)
        return loadShared(*static_cast<const T*>(field));
    T value;
    copySharedBytes(&value, field, sizeof(T));
    return value;
}
} // namespace Tarq
