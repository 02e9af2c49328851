#pragma once

#include "content/samples/SamplesWatcher.h"

#include <memory>

class OS;

namespace Tarq
{
// Joins one engine to the process's sample folder watcher for as long as it lives: its oscillators are
// reloaded when their user samples change, and it hears of changed sample folders.
class OSSamplesWatcherClient : public SamplesWatcher::Engine
{
  public:
    OSSamplesWatcherClient(OS& engine, bool compileOnChange);
    ~OSSamplesWatcherClient() override;

    juce::String getSlotSampleName(int slot) override;
    void reloadSlot(int slot, const juce::String& sampleName) override;
    void sendActionMessage(const juce::String& message) override;
    juce::StringArray getSampleFolderList() override;

  private:
    OS& os;
    std::shared_ptr<SamplesWatcher> watcher;
};
} // namespace Tarq
