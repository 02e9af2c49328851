#include "foundation/platform/FileSystemWatcher.h"

#include "foundation/TextUtilities.h"

#include <map>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace Tarq
{
namespace
{
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                           | IN_DELETE_SELF | IN_ONLYDIR;
constexpr int kMaxWatches = 4096;
} // namespace

class FileSystemWatcher::Impl : public juce::Thread
{
public:
    explicit Impl(juce::AsyncUpdater& u) : juce::Thread("FileSystemWatcher"), updater(u)
    {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            startThread(juce::Thread::Priority::low);
    }

    ~Impl() override
    {
        signalThreadShouldExit();
        stopThread(-1);
        if (fd >= 0)
            ::close(fd);
    }

    struct Event
    {
        juce::File file;
        juce::File folder;
        FileSystemEvent kind;
    };

    void addFolder(const juce::File& folder)
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (fd < 0 || !folder.isDirectory() || roots.contains(folder))
            return;
        roots.add(folder);
        watchTree(folder, 0);
    }

    void removeFolder(const juce::File& folder)
    {
        std::lock_guard<std::mutex> guard(mutex);
        roots.removeAllInstancesOf(folder);
        for (auto it = watches.begin(); it != watches.end();)
        {
            if (!isUnderRoot(it->second))
            {
                ::inotify_rm_watch(fd, it->first);
                it = watches.erase(it);
            }
            else
                ++it;
        }
    }

    juce::Array<juce::File> getRoots() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return roots;
    }

    std::vector<Event> takeEvents()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::exchange(pending, {});
    }

private:
    bool isUnderRoot(const juce::File& f) const
    {
        for (const auto& r : roots)
            if (f == r || f.isAChildOf(r))
                return true;
        return false;
    }

    int depthBelowRoot(const juce::File& f) const
    {
        for (const auto& r : roots)
            if (f == r || f.isAChildOf(r))
            {
                int depth = 0;
                for (auto p = f; p != r; p = p.getParentDirectory())
                    ++depth;
                return depth;
            }
        return kMaxDepth + 1;
    }

    void watchTree(const juce::File& folder, int depth)
    {
        if (depth > kMaxDepth || int(watches.size()) >= kMaxWatches || folder.isSymbolicLink())
            return;
        const int wd = ::inotify_add_watch(fd, folder.getFullPathName().toRawUTF8(), kMask);
        if (wd < 0)
            return;
        watches[wd] = folder;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findDirectories))
            watchTree(entry.getFile(), depth + 1);
    }

    void run() override
    {
        alignas(inotify_event) char buffer[16384];
        while (!threadShouldExit())
        {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const auto n = ::read(fd, buffer, sizeof(buffer));
            if (n <= 0)
                continue;
            bool any = false;
            {
                std::lock_guard<std::mutex> guard(mutex);
                for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= n;)
                {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + offset);
                    offset += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
                    if (offset > n)
                        break;
                    const auto it = watches.find(e->wd);
                    if (it == watches.end())
                        continue;
                    const auto folder = it->second;
                    if ((e->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0)
                    {
                        watches.erase(it);
                        continue;
                    }
                    if (e->len == 0)
                        continue;
                    const auto file = folder.getChildFile(textFromField(e->name, e->len));
                    FileSystemEvent kind = fileUpdated;
                    if (e->mask & IN_CREATE)
                        kind = fileCreated;
                    else if (e->mask & IN_DELETE)
                        kind = fileDeleted;
                    else if (e->mask & IN_MOVED_FROM)
                        kind = fileRenamedOldName;
                    else if (e->mask & IN_MOVED_TO)
                        kind = fileRenamedNewName;
                    if ((e->mask & IN_ISDIR) && (kind == fileCreated || kind == fileRenamedNewName))
                        watchTree(file, depthBelowRoot(file));
                    // A file being written sends many modifications: one per batch is enough.
                    bool duplicate = false;
                    for (const auto& q : pending)
                        duplicate = duplicate || (q.file == file && q.kind == kind);
                    if (!duplicate)
                        pending.push_back({file, folder, kind});
                    any = true;
                }
            }
            if (any)
                updater.triggerAsyncUpdate();
        }
    }

    juce::AsyncUpdater& updater;
    int fd = -1;
    mutable std::mutex mutex;
    juce::Array<juce::File> roots;
    std::map<int, juce::File> watches;
    std::vector<Event> pending;
};

FileSystemWatcher::FileSystemWatcher() : impl(std::make_unique<Impl>(static_cast<juce::AsyncUpdater&>(*this))) {}

FileSystemWatcher::~FileSystemWatcher()
{
    impl.reset();
    cancelPendingUpdate();
}

void FileSystemWatcher::addFolder(const juce::File& folder)
{
    impl->addFolder(folder);
}

void FileSystemWatcher::removeFolder(const juce::File& folder)
{
    impl->removeFolder(folder);
}

void FileSystemWatcher::removeAllFolders()
{
    for (const auto& f : impl->getRoots())
        impl->removeFolder(f);
}

juce::Array<juce::File> FileSystemWatcher::getWatchedFolders() const
{
    return impl->getRoots();
}

void FileSystemWatcher::addListener(Listener* listener)
{
    listeners.add(listener);
}

void FileSystemWatcher::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void FileSystemWatcher::handleAsyncUpdate()
{
    juce::Array<juce::File> folders;
    for (const auto& e : impl->takeEvents())
    {
        folders.addIfNotAlreadyThere(e.folder);
        listeners.call([&](Listener& l) { l.fileChanged(e.file, e.kind); });
    }
    for (const auto& f : folders)
        listeners.call([&](Listener& l) { l.folderChanged(f); });
}
} // namespace Tarq
