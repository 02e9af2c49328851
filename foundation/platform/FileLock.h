#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tarq
{
// An advisory lock on a file between processes, held while the object lives and dropped by the system when the
// process ends, however it ends. Two holders never have the same file at once, within one process as well.
class FileLock
{
public:
    // The lock when no other holder has it; null when one does or the file cannot be opened.
    static std::unique_ptr<FileLock> tryLock(const juce::File& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int descriptor) : fd(descriptor) {}
    int fd = -1;
};
} // namespace Tarq
