/*
 * Finds an asset by name in the machine-wide assets folder and, except in loadAssetFile, falls
 * back to the copy embedded in the program, handing out its bytes or a decoded picture. Only
 * getAssetData goes through the process-wide cache; the other loads read again on each call. What
 * getAssetData returns points into that cache, so it must not be used once the cleaner has emptied
 * it at shutdown.
 */
#include "foundation/Assets.h"

#include "foundation/EmbeddedResources.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/platform/ImageDecoder.h"

#include <unordered_map>

namespace Tarq
{
namespace
{
struct AssetCache
{
    // Guards the cleaner pointer as well as the map.
    juce::CriticalSection lock;
    // Adding entries does not move the existing ones in this map, so pointers handed out earlier
    // stay valid while it grows.
    std::unordered_map<juce::String, juce::MemoryBlock> data;
    global::CacheCleaner* cleaner = nullptr;
};

AssetCache& cache()
{
    static AssetCache instance;
    return instance;
}

// Asset names are the program's own; one that climbs out of the assets folder is refused.
bool isSafeAssetName(const juce::String& name)
{
    // A leading "/" matters as much as "..": getChildFile takes an absolute path as it is and
    // would leave the folder.
    if (!name.contains("..") && !name.startsWithChar('/') && !name.containsChar('\\')) return true;
    Logging::logMessage("Refused asset name: " + name, LogLevel::error);
    return false;
}

juce::MemoryBlock readAsset(const juce::String& name)
{
    if (!isSafeAssetName(name)) return {};
    const auto file = getAssetLocation(name);
    if (file.existsAsFile())
    {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        return block;
    }
    const auto [data, size] = getEmbeddedAsset(name);
    if (data != nullptr) return juce::MemoryBlock(data, size_t(size));
    Logging::logMessage("Resource not found: " + name, LogLevel::error);
    return {};
}
} // namespace

juce::File getAssetLocation(const juce::String& name)
{
    return Paths::machineDataFolder().getChildFile("Tarq").getChildFile("orvel").getChildFile("Assets").getChildFile(name);
}

juce::File getAssetFile(const juce::String& name)
{
    const auto file = getAssetLocation(name);
    if (!file.existsAsFile()) Logging::logMessage("Resource not found: " + name, LogLevel::error);
    return file;
}

std::pair<const char*, int> getEmbeddedAsset(const juce::String& name)
{
    // "svg/main-menu/librarian.svg" is carried as "main-menu_librarian.svg".
    int size = 0;
    // The first folder is dropped, so assets that differ only there share one embedded copy, and a
    // name without "/" becomes empty.
    const char* data = findEmbeddedFile(name.fromFirstOccurrenceOf("/", false, false).replaceCharacter('/', '_'), size);
    if (data == nullptr || size <= 0) return {nullptr, 0};
    return {data, size};
}

std::pair<const void*, int> getAssetData(const juce::String& name)
{
    auto& c = cache();
    const juce::ScopedLock sl(c.lock);
    // The cleaner registers itself with the framework, which deletes it at shutdown.
    if (c.cleaner == nullptr) c.cleaner = new global::CacheCleaner();
    auto it = c.data.find(name);
    // Reading under the lock makes a second thread that wants the same name wait instead of
    // reading it again.
    if (it == c.data.end()) it = c.data.emplace(name, readAsset(name)).first;
    return {it->second.getData(), int(it->second.getSize())};
}

juce::MemoryBlock loadAssetBlock(const juce::String& name) { return readAsset(name); }

juce::MemoryBlock loadAssetFile(const juce::String& name)
{
    juce::MemoryBlock block;
    if (!isSafeAssetName(name)) return block;
    if (const auto file = getAssetFile(name); file.existsAsFile()) file.loadFileAsData(block);
    return block;
}

namespace global
{
CacheCleaner::~CacheCleaner()
{
    auto& c = cache();
    const juce::ScopedLock sl(c.lock);
    c.data.clear();
    c.cleaner = nullptr;
}
} // namespace global
juce::Image loadAssetImage(const juce::String& name)
{
    const auto file = getAssetLocation(name);
    if (file.existsAsFile()) return ImageDecoder::decodeFile(file);
    const auto [data, size] = getEmbeddedAsset(name);
    return data != nullptr && size > 0 ? ImageDecoder::decode(data, size_t(size), name) : juce::Image();
}
} // namespace Tarq
