#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// One object of T per process, created on first use and deleted when its last user lets go; a later get
// creates a fresh one. Users keep it alive through the std::shared_ptr; the holder only keeps a weak reference.
template <typename T>
class SharedInstance
{
public:
    static std::shared_ptr<T> get()
    {
        Holder& h = holder();
        SpinLock lock(h.lock);
        if (auto alive = h.weak.lock(); alive != nullptr && h.raw != nullptr)
            return alive;
        std::shared_ptr<T> created(new T());
        h.raw = created.get();
        h.weak = created;
        return created;
    }

private:
    struct Holder
    {
        std::atomic<std::int32_t> lock{0};
        T* raw = nullptr;
        std::weak_ptr<T> weak;
    };

    // Released on every path out of get, also when the constructor throws.
    class SpinLock
    {
    public:
        explicit SpinLock(std::atomic<std::int32_t>& lockWord) : word(lockWord)
        {
            for (int attempt = 0; !tryEnter(); ++attempt)
                if (attempt >= 22)
                    std::this_thread::yield();
        }
        ~SpinLock() { word.store(0, std::memory_order_release); }
        SpinLock(const SpinLock&) = delete;
        SpinLock& operator=(const SpinLock&) = delete;

    private:
        bool tryEnter()
        {
            std::int32_t expected = 0;
            return word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
        }
        std::atomic<std::int32_t>& word;
    };

    // Never destroyed, so a get during process exit (from another static's destructor) still finds a holder.
    static Holder& holder()
    {
        static Holder* const h = new Holder();
        return *h;
    }
};
