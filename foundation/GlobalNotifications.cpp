/*
 * Passes named notifications through a local broadcast channel to callbacks on the message thread.
 * post only sends; the channel's receiver turns the text back into a name and queues a call to
 * deliver, which runs the callbacks registered under it. The registry is shared state behind its
 * own mutex, since registration and delivery may happen on different threads.
 */
#include "foundation/GlobalNotifications.h"

#include "foundation/Paths.h"
#include "foundation/TextUtilities.h"
#include "foundation/platform/LocalBroadcast.h"

#include <juce_events/juce_events.h>

namespace Tarq
{
void GlobalNotifications::Registry::deliver(const juce::String& name)
{
    // Copying the shared pointers keeps each function alive while it runs, even if it removes its
    // own registration.
    std::vector<std::shared_ptr<std::function<void()>>> callbacks;
    {
        std::lock_guard<std::mutex> guard(mutex);
        const auto it = entries.find(name);
        if (it == entries.end())
            return;
        for (const auto& entry : it->second)
            callbacks.push_back(entry.second);
    }
    // Called outside the lock: a callback may post or change the registrations, so each one is
    // checked again just before it runs (its owner may have been removed by an earlier one).
    for (const auto& callback : callbacks)
    {
        bool stillRegistered = false;
        {
            std::lock_guard<std::mutex> guard(mutex);
            const auto it = entries.find(name);
            // Comparing pointers identifies the registration itself, so a listener removed and
            // added again meanwhile does not pass for the old one.
            if (it != entries.end())
                for (const auto& entry : it->second)
                    stillRegistered = stillRegistered || entry.second == callback;
        }
        if (stillRegistered && *callback)
            (*callback)();
    }
}

GlobalNotifications::GlobalNotifications() : registry(std::make_shared<Registry>())
{
    // The lambdas hold the registry weakly: a delivery still queued when this object is destroyed
    // finds it gone and does nothing.
    std::weak_ptr<Registry> weak = registry;
    channel = std::make_unique<LocalBroadcast>(
        Paths::runtimeFolder().getChildFile("notifications"), [weak](const std::string&, const std::string& text) {
            const auto name = textFromField(text.data(), text.size());
            juce::MessageManager::callAsync([weak, name] {
                if (const auto live = weak.lock())
                    live->deliver(name);
            });
        });
}

GlobalNotifications::~GlobalNotifications()
{
    channel.reset(); // stops the receiving thread before the registry goes
    std::lock_guard<std::mutex> guard(registry->mutex);
    registry->entries.clear();
}

void GlobalNotifications::post(const juce::String& name)
{
    channel->send(senderName, name.toStdString());
}

void GlobalNotifications::addListener(const juce::String& name, const void* owner, std::function<void()> callback)
{
    std::lock_guard<std::mutex> guard(registry->mutex);
    registry->entries[name].emplace_back(owner, std::make_shared<std::function<void()>>(std::move(callback)));
}

void GlobalNotifications::removeListener(const juce::String& name, const void* owner)
{
    std::lock_guard<std::mutex> guard(registry->mutex);
    const auto it = registry->entries.find(name);
    if (it == registry->entries.end())
        return;
    auto& list = it->second;
    // Removes every callback the owner registered under this name; its registrations under other
    // names stay.
    list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& e) { return e.first == owner; }),
               list.end());
    if (list.empty())
        registry->entries.erase(it);
}

int GlobalNotifications::getNumListeners(const juce::String& name) const
{
    std::lock_guard<std::mutex> guard(registry->mutex);
    const auto it = registry->entries.find(name);
    return it == registry->entries.end() ? 0 : int(it->second.size());
}
} // namespace Tarq
