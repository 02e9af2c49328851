#pragma once

#include "foundation/Paths.h"
#include "foundation/PresetLibrary.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace Tarq::test
{
// A fresh, empty folder under ORVEL_HOME for one test.
inline juce::File scratchFolder(const juce::String& name)
{
    auto f = Paths::cacheFolder().getChildFile("tests").getChildFile(name);
    f.deleteRecursively();
    f.createDirectory();
    return f;
}

// Moves every folder under a home of its own while it lives: test processes run in parallel and share
// ORVEL_HOME, so tests that write the content root's settings or preferences take one of these.
class ScopedHome
{
public:
    explicit ScopedHome(const juce::String& name)
    {
        if (const char* value = std::getenv("ORVEL_HOME"))
            previous = value;
        const auto home = Paths::homeOverride().getChildFile(name + "-" + juce::String(juce::Time::currentTimeMillis()));
        home.createDirectory();
        ::setenv("ORVEL_HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome() { ::setenv("ORVEL_HOME", previous.c_str(), 1); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::string previous;
};

// Answers for the preset database while it lives, then hands the process's own database back: the engine
// installs it once for the whole test process.
class ScopedPresetLibrary
{
public:
    explicit ScopedPresetLibrary(std::shared_ptr<PresetLibrary> library)
        : previous(PresetLibrary::setFactory([library] { return library; }))
    {
    }
    ~ScopedPresetLibrary() { PresetLibrary::setFactory(std::move(previous)); }
    ScopedPresetLibrary(const ScopedPresetLibrary&) = delete;
    ScopedPresetLibrary& operator=(const ScopedPresetLibrary&) = delete;

private:
    PresetLibrary::Factory previous;
};

// Keeps the action messages a broadcaster sends, in order.
struct ActionMessages : juce::ActionListener
{
    juce::StringArray list;
    void actionListenerCallback(const juce::String& message) override { list.add(message); }
    int count(const juce::String& message) const
    {
        int n = 0;
        for (const auto& m : list)
            n += m == message ? 1 : 0;
        return n;
    }
};

// Runs the message loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}
} // namespace Tarq::test
