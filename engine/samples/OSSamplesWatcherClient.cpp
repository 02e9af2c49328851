/*
 * Ties one engine to the shared samples watcher for as long as this object lives. The watcher asks
 * here for slot names and sample folders, and sends back slots to reload and messages to pass on.
 */
#include "engine/samples/OSSamplesWatcherClient.h"

#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/TextUtilities.h"

namespace Tarq
{
OSSamplesWatcherClient::OSSamplesWatcherClient(OS& engine, bool compileOnChange)
    : os(engine), watcher(SamplesWatcher::getShared())
{
    watcher->addEngine(this, os.watcher.get());
    watcher->setActive(true, compileOnChange);
}

OSSamplesWatcherClient::~OSSamplesWatcherClient()
{
    // The watcher was given a pointer to this object, so it has to let go of it before the object
    // dies.
    watcher->removeEngine(this);
}

juce::String OSSamplesWatcherClient::getSlotSampleName(int slot)
{
    const auto& name = os.currentPreset->oscNames[slot].name;
    return textFromField(name, sizeof(name));
}

void OSSamplesWatcherClient::reloadSlot(int slot, const juce::String& sampleName)
{
    os.loadOscillatorSample(slot, sampleName.toRawUTF8());
}

void OSSamplesWatcherClient::sendActionMessage(const juce::String& message)
{
    os.processor.sendActionMessage(message);
}

juce::StringArray OSSamplesWatcherClient::getSampleFolderList()
{
    juce::StringArray folders{"OSC"};
    const auto samples = OSHelpers::Samples::getLibraryFolder().getChildFile("Samples");
    // Only the direct subfolders count, read from disk on each call.
    for (const auto& f : samples.findChildFiles(juce::File::findDirectories, false, "*"))
        folders.add(f.getFileName());
    return folders;
}
} // namespace Tarq
