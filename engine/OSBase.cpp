/*
 * Ties each plug-in instance to state shared by the whole process: settings, config, the preset
 * cache, the folder watcher and the log. A count of registered instances, guarded by
 * engineSetupLock, decides when that state is set up and torn down: registerInstance does the
 * setup when the count is zero, and the destructor does the teardown when it finds zero again. The
 * remaining methods read a version file and the loaded settings to decide whether an update check
 * is due.
 */
#include "engine/OSBase.h"

#include "foundation/Config.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/SharedInstance.h"
#include "foundation/VersionNumbers.h"
#include "foundation/platform/FileSystemWatcher.h"
#include "net/CrashUploads.h"

namespace Tarq
{
OSBase::OSBase(const TolvenDescription* plugInDescription)
    : Tolven(plugInDescription),
      watcher(SharedInstance<FileSystemWatcher>::get()),
      settings(SharedInstance<Settings>::get()),
      config(SharedInstance<Config>::get()),
      cachePool(SharedInstance<FilenameCachePool>::get()),
      midiMapCache(SharedInstance<MidiMapNameCache>::get()),
      presetNameCache(PresetLibrary::getInstance())
{
}

OSBase::~OSBase()
{
    // Takes and releases the setup lock itself, so another instance may register before the guard
    // below is acquired. The count is therefore tested afresh under that guard.
    unregisterInstance();
    const juce::ScopedLock guard(engineSetupLock());
    if (engineInstanceCount == 0)
    {
        presetNameCache->attachWatcher(nullptr);
        // The reporter is the process's: an upload pass outlives every instance but the last.
        CrashUploads::endReporter();
        watcher->removeAllFolders();
        setLibraryFolder({});
        if (auto* log = Logging::getInstance()) log->closeWindow();
        // JUCE does not own the current logger, so the pointer is cleared here, but only if it is
        // still ours; a logger installed by other code stays in place.
        if (juce::Logger::getCurrentLogger() == Logging::getInstance())
            juce::Logger::setCurrentLogger(nullptr);
    }
}

// Repeat calls on one object change nothing, because registered ensures it is counted once. The
// lock is held through the whole setup, so a second instance arriving meanwhile waits and then
// finds the shared state ready.
void OSBase::registerInstance()
{
    const juce::ScopedLock guard(engineSetupLock());
    if (registered)
        return;
    if (engineInstanceCount == 0)
    {
        initLogging();
        initShared();
    }
    ++engineInstanceCount;
    registered = true;
}

// Counts the instance without running any setup. While it is counted, a registerInstance call on
// another object sees a non-zero count and skips the setup too.
void OSBase::countInstance()
{
    const juce::ScopedLock guard(engineSetupLock());
    if (registered)
        return;
    ++engineInstanceCount;
    registered = true;
}

void OSBase::unregisterInstance()
{
    const juce::ScopedLock guard(engineSetupLock());
    if (!registered)
        return;
    --engineInstanceCount;
    registered = false;
}

void OSBase::initLogging()
{
    auto* logger = Logging::getInstance();
    const auto folder = Paths::logFolder();
    folder.createDirectory();
    logger->setLogDirectory(folder);
    logger->setCreator(juce::String(productName) + " " + productVersion);
    juce::Logger::setCurrentLogger(logger);
    // The content root is created with ordinary permissions; nothing is opened up to other users.
    Paths::contentRootFolder().createDirectory();
}

// Order matters: settings are loaded first because the library folder, user identity and user
// folder used below all come from them.
void OSBase::initShared()
{
    const auto root = Paths::contentRootFolder();
    settings->load(root);
    config->load(root);
    const auto library = settings->getText("/library_folder", {});
    // A relative or empty setting becomes an empty File, which also leaves the presets folder
    // empty and keeps the library from being watched at the end.
    setLibraryFolder(juce::File::isAbsolutePath(library) ? juce::File(library) : juce::File());
    presetNameCache->setPresetsFolder(getLibraryFolder() == juce::File() ? juce::File()
                                                                          : getLibraryFolder().getChildFile("Presets"));
    // Before the first parse of the content properties: packs in development show only to content developers.
    presetNameCache->setUser(settings->userId, settings->contentDeveloper, settings->userName);
    presetNameCache->initTables();
    presetNameCache->attachWatcher(watcher.get());
    presetNameCache->setProduct(juce::String(productName).toLowerCase(), productCode);
    presetNameCache->loadUserTags();
    presetNameCache->refreshTags();
    presetNameCache->refreshContentProperties();
    setUserFolder(settings->userFolder);
    settings->userFolder.createDirectory();
    presetNameCache->loadUserTags();
    if (root.createDirectory().wasOk() && root.isDirectory())
        watcher->addFolder(root);
    if (settings->userFolder.isDirectory())
        watcher->addFolder(settings->userFolder);
    if (getLibraryFolder().isDirectory())
        watcher->addFolder(getLibraryFolder());
}

VersionInfo OSBase::readVersionInfo() const
{
    VersionInfo info;
    const auto root = Paths::contentRootFolder();
    if (root == juce::File())
        return info;
    const auto file = root.getChildFile("version_" + juce::String(productCode) + ".json");
    if (!file.existsAsFile())
        return info;
    // With exceptions turned off, malformed JSON yields a discarded value, which the next test
    // catches along with any root that is not an object.
    const auto parsed = nlohmann::json::parse(file.loadFileAsString().toStdString(), nullptr, false, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return info;
    const auto text = [&](const char* key, const char* fallback) {
        const auto it = parsed.find(key);
        return it != parsed.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
    };
    info.version = text("version", productVersion);
    if (compareVersions(productVersion, info.version) <= 0)
        return info;
    info.severity = text("severity", "low");
    // Set only once every test has passed. Earlier returns may already have filled in version, so
    // callers must look at valid first.
    info.valid = true;
    return info;
}

// A true result also saves now as the last check, so asking uses up the answer. With severity
// "high" and a check recorded at 10:00 on Monday, calls return false until 10:00 on Tuesday; that
// call returns true and starts a new day's wait.
bool OSBase::isUpdateCheckDue(juce::Time now)
{
    const auto info = readVersionInfo();
    if (!info.valid)
        return false;
    juce::RelativeTime interval = juce::RelativeTime::days(30);
    if (info.severity == "critical")
        interval = juce::RelativeTime::hours(1);
    else if (info.severity == "high")
        interval = juce::RelativeTime::days(1);
    else if (info.severity == "medium")
        interval = juce::RelativeTime::days(7);
    // An empty setting gives the 1970 epoch, so the first check is due at once whatever the
    // interval.
    const auto last = settings->lastUpdateCheck.empty()
                          ? juce::Time()
                          : juce::Time::fromISO8601(juce::String(settings->lastUpdateCheck));
    if (now < last + interval)
        return false;
    settings->lastUpdateCheck = now.toISO8601(true).toStdString();
    settings->save();
    return true;
}

bool OSBase::isNewerVersionInstalled() const
{
    // A missing entry comes back as the empty default and yields false without a comparison.
    const auto installed = settings->getString("/version", "");
    return !installed.empty() && compareVersions(productVersion, installed) > 0;
}
} // namespace Tarq
