#include "foundation/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Tarq
{
std::unique_ptr<FileLock> FileLock::tryLock(const juce::File& file)
{
    // flock() locks belong to the open file, not to the process: a second open in this process is refused too,
    // which fcntl() locks would not do.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock()
{
    ::close(fd);
}
} // namespace Tarq
