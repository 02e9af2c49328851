#pragma once

#include "content/library/ContentDownloader.h"
#include "foundation/UndoManager.h"
#include "framework/Tolven.h"

#include <memory>
#include <string>

namespace Tarq
{
class Config;
class FileSystemWatcher;
class FilenameCachePool;
class MidiMapNameCache;
class PresetLibrary;
class Settings;

struct VersionInfo
{
    std::string version;
    std::string severity;
    bool valid = false;
};

// Process-wide set-up shared by all engines: the first engine instance starts the log, loads the
// settings and wires the content folders; the last one takes the process-wide parts down again.
class OSBase : public Tolven
{
public:
    explicit OSBase(const TolvenDescription* description);
    ~OSBase() override;

    // Called under engineSetupLock while engineInstanceCount is 0.
    void initLogging();
    void initShared();
    // The engine's constructor and destructor bracket their own set-up with these.
    void registerInstance();
    void unregisterInstance();
    // Counts this instance in when its caller ran the first-instance set-up itself (under the lock).
    void countInstance();

    VersionInfo readVersionInfo() const;
    bool isUpdateCheckDue(juce::Time now = juce::Time::getCurrentTime());
    bool isNewerVersionInstalled() const;

    std::shared_ptr<FileSystemWatcher> watcher;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Config> config;
    std::shared_ptr<FilenameCachePool> cachePool;
    std::shared_ptr<MidiMapNameCache> midiMapCache;
    std::shared_ptr<PresetLibrary> presetNameCache;
    // The engine's own background downloads (the editor's header listens to them); made for engines that
    // play, when the network layer is installed.
    std::shared_ptr<ContentDownloader> downloadManager;
    UndoManager undoManager;

private:
    bool registered = false;
};
} // namespace Tarq
