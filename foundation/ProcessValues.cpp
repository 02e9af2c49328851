/*
 * Holds the process-wide folders as function-local statics, built on first use, so code that runs
 * during static initialisation elsewhere can already call the accessors. One mutex guards both
 * folders, and the getters return copies, so no caller keeps a reference to a value another thread
 * may replace.
 */
#include "foundation/ProcessValues.h"

#include <mutex>

namespace Tarq
{
namespace
{
std::mutex& folderMutex()
{
    static std::mutex m;
    return m;
}
juce::File& userFolderValue()
{
    static juce::File f;
    return f;
}
juce::File& libraryFolderValue()
{
    static juce::File f;
    return f;
}
} // namespace

int engineInstanceCount = 0;

juce::File getUserFolder()
{
    std::lock_guard<std::mutex> guard(folderMutex());
    return userFolderValue();
}

void setUserFolder(const juce::File& folder)
{
    std::lock_guard<std::mutex> guard(folderMutex());
    userFolderValue() = folder;
}

juce::File getLibraryFolder()
{
    std::lock_guard<std::mutex> guard(folderMutex());
    return libraryFolderValue();
}

void setLibraryFolder(const juce::File& folder)
{
    std::lock_guard<std::mutex> guard(folderMutex());
    libraryFolderValue() = folder;
}

juce::CriticalSection& engineSetupLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace Tarq
