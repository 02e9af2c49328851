// Edits that pick what they change when they run, and tell their caller what they picked.
#include "engine/OS.h"

#include <memory>
#include <mutex>

int OS::applyPickingEdit(std::function<int()> apply, std::function<void(int)> madeLater)
{
    // Whoever comes second hands the pick on: the edit, when it runs after the caller has heard that it was left;
    // the caller, when a load on another thread made it before applyEdit returned.
    struct Pick
    {
        std::mutex lock;
        bool callerReturned = false, made = false;
        int value = -1;
        std::function<void(int)> later;
    };
    auto pick = std::make_shared<Pick>();
    pick->later = std::move(madeLater);
    const bool now = applyEdit(
        [pick, apply = std::move(apply)]
        {
            const int value = apply();
            std::function<void(int)> later;
            {
                const std::lock_guard held(pick->lock);
                pick->made = true;
                pick->value = value;
                if (pick->callerReturned) later = std::move(pick->later);
            }
            if (later) later(value);
        });
    std::function<void(int)> later;
    int value = -1;
    {
        const std::lock_guard held(pick->lock);
        if (now) return pick->value;
        pick->callerReturned = true;
        if (pick->made) later = std::move(pick->later);
        value = pick->value;
    }
    if (later) later(value);
    return -1;
}
