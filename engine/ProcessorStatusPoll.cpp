#include "engine/ProcessorStatusPoll.h"
#include "foundation/TextUtilities.h"

#include "engine/LoadProblems.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/FolderAccess.h"
#include "foundation/Paths.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "net/HostApplication.h"

#include <cstring>

namespace Tarq
{
StatusNotification pollStatusNotification(OrvelAudioProcessor& processor)
{
    auto& engine = processor.getEngine();
    StatusPollInputs in;
    in.sharedFolder = Paths::sharedDocumentsFolder().getChildFile("Tarq");
    in.folderAccessOk = [folder = in.sharedFolder] { return checkUserFolderAccess(folder); };
    in.takeKeptFiles = [] { return JsonFile::takeKeptFiles(); };
    in.updateReminderDue = [&engine] { return engine.isUpdateCheckDue(); };
    const auto info = engine.readVersionInfo();
    in.announcedVersion = info.valid ? juce::String(info.version) : juce::String();
    in.hostName = getHostApplicationName(detectHostApplication()).replace(" Bridge", "", true);
    in.libraryMissing = getLibraryFolder() == juce::File();
    in.busyLoading = engine.isBusyLoading();
    in.pluginOutOfDate = [&engine] { return engine.isNewerVersionInstalled(); };
    for (int i = 0; i < StatusPollInputs::kSlots; ++i)
    {
        in.loadStatus[size_t(i)] = engine.oscillators[i].loadStatus.load();
        in.samplePaths[size_t(i)] = LoadProblems::samplePath(engine, i);
    }
    in.oldFormat = engine.decodeErrors[2] != 0 || engine.decodeErrors[3] != 0;
    in.corrupted = engine.decodeErrors[1] != 0;
    in.futureFormat = engine.futureFormat != 0;
    in.requiredVersion = engine.decodedStateVersion;
    // The name field starts with the two-letter category and a blank.
    const auto& nameField = engine.preset.properties.name;
    auto name = textFromField(nameField, sizeof(nameField));
    if (name.length() > 3 && name[2] == ' ') name = name.substring(3);
    in.presetName = name;
    in.packNameForSampleFolder = [library = engine.presetNameCache](const juce::String& folder)
    { return library != nullptr ? library->getContentPackNameForSampleFolder(folder) : juce::String(); };
    return decideStatusNotification(in, processor.getStatusPollState());
}
} // namespace Tarq
