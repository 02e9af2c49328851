#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Tarq
{
class LocalBroadcast;

// Bare notification names exchanged with other processes of this user (the content installer,
// other hosts). Callbacks run on the message thread. Several owners may listen to one name.
class GlobalNotifications
{
public:
    GlobalNotifications();
    ~GlobalNotifications();
    GlobalNotifications(const GlobalNotifications&) = delete;
    GlobalNotifications& operator=(const GlobalNotifications&) = delete;

    static constexpr const char* senderName = "com.tarq";
    static constexpr const char* newContent = "com.tarq.orvel.new_content";
    static constexpr const char* askIsRunning = "com.tarq.orvel.ask_is_running";
    static constexpr const char* isRunningYes = "com.tarq.cloud.is_running_yes";

    void post(const juce::String& name);
    void addListener(const juce::String& name, const void* owner, std::function<void()> callback);
    // Removes only this owner's callbacks for the name; the other owners keep hearing it.
    void removeListener(const juce::String& name, const void* owner);
    int getNumListeners(const juce::String& name) const;

private:
    struct Registry
    {
        std::mutex mutex;
        std::map<juce::String, std::vector<std::pair<const void*, std::shared_ptr<std::function<void()>>>>> entries;
        void deliver(const juce::String& name);
    };
    std::shared_ptr<Registry> registry;
    std::unique_ptr<LocalBroadcast> channel;
};
} // namespace Tarq
