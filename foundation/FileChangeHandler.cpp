/*
 * Rebuilds the content list that a changed file belongs to. The lower-cased file name is compared
 * with the two tag tables first, then the parent folder's name, then the library's Skins folder,
 * and the first match decides. The kind of event is ignored, so a removal is handled like a write.
 */
#include "foundation/FileChangeHandler.h"

#include "foundation/ContentNameCaches.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SharedInstance.h"

FileChangeHandler::~FileChangeHandler()
{
    attach(nullptr);
}

// The watcher is not owned: detach with null before it is destroyed, because the stored pointer is
// used again by the next attach and by the destructor.
void FileChangeHandler::attach(Tarq::FileSystemWatcher* newWatcher)
{
    if (watcher != nullptr)
        watcher->removeListener(this);
    watcher = newWatcher;
    if (watcher != nullptr)
        watcher->addListener(this);
}

void FileChangeHandler::fileChanged(const juce::File& file, Tarq::FileSystemWatcher::FileSystemEvent)
{
    const auto fileName = file.getFileName().toLowerCase();
    if (fileName == "tags.csv")
        Tarq::PresetLibrary::getInstance()->loadTags();
    else if (fileName == "user_tags.csv")
        Tarq::PresetLibrary::getInstance()->loadUserTags();
    else if (file.getParentDirectory().getFileName() == "FX Presets")
    {
        const auto cache = SharedInstance<FXNameCache>::get();
        cache->clear();
        cache->scan();
    }
    else if (const auto library = Tarq::getLibraryFolder();
             library != juce::File() && file.isAChildOf(library.getChildFile("Skins")))
    {
        for (const auto& cache : {std::shared_ptr<Tarq::SkinNameCache>(SharedInstance<SkinNameCacheMain>::get()),
                                  std::shared_ptr<Tarq::SkinNameCache>(SharedInstance<SkinNameCacheRetro>::get())})
        {
            cache->clear();
            cache->scan();
        }
    }
}
