#include "engine/ProcessorStatusPoll.h"
#include "foundation/TextUtilities.h"

#include "engine/LoadProblems.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/FolderAccess.h"
#include "foundation/Paths.h"
#include "foundation/PresetLibrary.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "net/HostApplication.h"

#include <algorithm>
#include <cstring>

namespace Tarq
{
namespace
{
// Settings files kept aside since the user was last told: those this process kept, and those beside the instance's
// own settings that any process kept (a command-line render reads them too, and tells nobody). Taking them is
// the notice: its time goes into the settings, so no instance of any process tells them again.
std::vector<JsonFile::KeptFile> takeUntoldKeptFiles(OS& engine)
{
    auto kept = JsonFile::takeKeptFiles();
    const auto& settings = engine.settings;
    const juce::Time told(settings != nullptr ? settings->lastUnreadableNotice() : 0);
    juce::Array<juce::File> originals;
    if (engine.preferences != nullptr) originals.add(engine.preferences->getFile());
    if (settings != nullptr) originals.add(settings->getFile());
    for (const auto& original : originals)
        for (auto& found : JsonFile::findKeptFiles(original, told))
            if (std::none_of(kept.begin(), kept.end(), [&](const JsonFile::KeptFile& k) { return k.kept == found.kept; }))
                kept.push_back(std::move(found));
    std::stable_sort(kept.begin(), kept.end(),
                     [](const JsonFile::KeptFile& a, const JsonFile::KeptFile& b) { return a.keptAt < b.keptAt; });
    if (!kept.empty() && settings != nullptr)
    {
        settings->unreadableNotice = std::max(told, kept.back().keptAt).toMilliseconds();
        settings->save();
    }
    return kept;
}
} // namespace

StatusNotification pollStatusNotification(OrvelAudioProcessor& processor)
{
    auto& engine = processor.getEngine();
    StatusPollInputs in;
    in.sharedFolder = Paths::sharedDocumentsFolder().getChildFile("Tarq");
    in.folderAccessOk = [folder = in.sharedFolder] { return checkUserFolderAccess(folder); };
    in.takeKeptFiles = [&engine] { return takeUntoldKeptFiles(engine); };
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
