/*
 * Fetches the shared caches, reloads the preset library's user lists and starts its scan, then
 * points the name caches at the user's folders. The filename pool is refreshed last, once the
 * folders are set.
 */
#include "engine/UserContentCaches.h"

#include "foundation/ContentNameCaches.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "foundation/SharedInstance.h"

void refreshUserContentCaches()
{
    // The handles stay in locals to the end, as the loop below works on raw pointers taken from
    // them.
    const auto presets = Tarq::PresetLibrary::getInstance();
    const auto arps = SharedInstance<ArpNameCache>::get();
    const auto tgs = SharedInstance<TgNameCache>::get();
    const auto fxs = SharedInstance<FXNameCache>::get();
    const auto racks = SharedInstance<FXRackNameCache>::get();
    const auto oscs = SharedInstance<OSCNameCache>::get();
    const auto midiMaps = SharedInstance<Tarq::MidiMapNameCache>::get();
    const auto samples = SharedInstance<SampleNameCache>::get();
    const auto pool = SharedInstance<Tarq::FilenameCachePool>::get();

    presets->loadUserLists();
    presets->startScan(false);

    // Without a user folder both paths stay empty Files, so no child path is built on an empty
    // one.
    const auto user = Tarq::getUserFolder();
    const auto userPresets = user != juce::File() ? user.getChildFile("User presets") : juce::File();
    const auto userSamples = user != juce::File() ? user.getChildFile("User Samples") : juce::File();
    // Position 0 keeps the factory folder; position 1 is replaced, so a second editor adds nothing twice.
    for (Tarq::FilenameCache* cache : std::initializer_list<Tarq::FilenameCache*>{
             arps.get(), tgs.get(), oscs.get(), fxs.get(), racks.get(), midiMaps.get()})
        cache->setFolder(1, userPresets);
    // Samples have a folder of their own, so this cache stays out of the loop.
    samples->setFolder(1, userSamples);
    samples->loadFavoriteSamples();
    pool->refresh();
}
