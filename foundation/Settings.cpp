/*
 * Maps the JSON settings document to typed fields and back. A read fills the fields, composes them
 * straight back into the document and remembers the result in synced. A save composes the fields
 * again, merges what differs from synced over the file's present content and writes the outcome,
 * so edits to the fields reach the file when save runs.
 */
#include "foundation/Settings.h"

#include "foundation/FileUtilities.h"
#include "foundation/Paths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace Tarq
{
namespace
{
constexpr auto kUnreadableNotice = "/unreadableSettingsNotice";
} // namespace

// Lower-casing has to come first, since capitals would otherwise be removed: "Host 12 (x64)"
// becomes "hostx". Digits are dropped too, so a new version number in the description keeps the
// same key.
juce::String Settings::getHostKey()
{
    const auto description = juce::String(juce::PluginHostType().getHostDescription()).toLowerCase();
    return description.retainCharacters("abcdefghijklmnopqrstuvwxyz");
}

juce::File Settings::getFallbackFolder()
{
    return Paths::contentRootFolder();
}

void Settings::load(const juce::File& folder)
{
    JsonFile::load(folder == juce::File() ? juce::File() : folder.getChildFile("settings.json"));
}

void Settings::read()
{
    JsonFile::read();
    readFields();
    // Writes the defaults of absent keys into the document before it becomes synced; otherwise the
    // next save would take them for changes made here and put them over another process's values.
    composeFields();
    synced = document;
}

void Settings::readFields()
{
    const auto fallback = getFallbackFolder();
    const auto stored = getText("/user_folder", fallback.getFullPathName());
    // A relative path is not resolved against the working directory, which depends on the host;
    // the fallback is used instead.
    userFolder = juce::File::isAbsolutePath(stored) ? juce::File(stored) : fallback;
    unavailableUserFolder.clear();
    // Creation is tried only on a mounted volume, so that no folder appears where an unplugged
    // drive would be.
    if (isVolumeAvailable(userFolder) && !userFolder.isDirectory())
        userFolder.createDirectory();
    if (!userFolder.isDirectory())
    {
        // A folder on an unplugged drive stays the user's choice; only this run uses the fallback.
        if (!isVolumeAvailable(userFolder) && userFolder != fallback)
            unavailableUserFolder = userFolder.getFullPathName();
        userFolder = fallback;
    }
    lastUpdateCheck = getString("/last-update-check", "");
    hardwareAcceleration = getBool("/ui/hardwareAcceleration", true);
    limitAnimations = getBool("/ui/limitAnimations", false);
    defaultFontSize = std::uint8_t(getByte("/ui/default-font-size", 20));
    defaultScale = getFloat(("/ui/default-scale-" + getHostKey()).toRawUTF8(), -1.0f);
    // -1 means that no scale is stored: a host without its own value starts from the general one,
    // and if that is absent too, -1 remains.
    if (defaultScale == -1.0f)
        defaultScale = getFloat("/ui/default-scale", -1.0f);
    lastCrashUpload = getInt64("/lastCrashUpload", 0);
    crashUploaderLastRun = getInt64("/crashUploaderLastRun", 0);
    unreadableNotice = getInt64(kUnreadableNotice, 0);
    userId = getInt("/account/id", 0);
    userName = getText("/account/name", {});
    contentDeveloper = getBool("/account/content-developer", false);
}

void Settings::composeFields()
{
    // Holds just while the fallback is still in use. If the user picks another folder during the
    // run, that choice is written instead of the unavailable one.
    const bool keepStored = unavailableUserFolder.isNotEmpty() && userFolder == getFallbackFolder();
    setText("/user_folder", keepStored ? unavailableUserFolder : userFolder.getFullPathName());
    setString("/last-update-check", lastUpdateCheck);
    setByte("/ui/default-font-size", char(defaultFontSize));
    setFloat("/ui/default-scale", defaultScale);
    setFloat("/ui/default-scale-" + getHostKey(), defaultScale);
    setBool("/ui/hardwareAcceleration", hardwareAcceleration);
    setBool("/ui/limitAnimations", limitAnimations);
    setInt64("/lastCrashUpload", lastCrashUpload);
    setInt64("/crashUploaderLastRun", crashUploaderLastRun);
    setInt64(kUnreadableNotice, unreadableNotice);
}

std::int64_t Settings::lastUnreadableNotice() const
{
    // Read as it is, never kept aside from here: the next load or save of this copy does that.
    JsonFile stored(Unreadable::leave);
    stored.load(file);
    return std::max(unreadableNotice, stored.getInt64(kUnreadableNotice, 0));
}

bool Settings::save()
{
    composeFields();
    // Another instance, the standalone or the account layer may have written the file since: only what changed
    // here goes over theirs.
    const auto mine = document;
    const auto stored = readStored();
    if (!stored.empty()) document = mergeChanges(mine, synced, stored);
    // On failure synced stays as it was, so the changes still count as unsaved at the next
    // attempt.
    if (!JsonFile::save()) return false;
    // The merge brought in values from elsewhere. The fields must take them over, or the next
    // composeFields would write the old field values back as if they had been changed here.
    if (document != mine)
    {
        readFields();
        composeFields();
    }
    synced = document;
    return true;
}
} // namespace Tarq
