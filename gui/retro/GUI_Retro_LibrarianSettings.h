#pragma once

#include "content/library/PresetPath.h"
#include "state/records/InstanceRecords.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace retro
{
// The retro librarian's copy of its remembered view and the callbacks through which it reaches the panel.
// Every callback does nothing by default, so a librarian can be built and tested without a panel.
struct GUI_Retro_LibrarianSettings
{
    std::uint8_t splitMetaData = 0;
    std::uint8_t sortByName = 0;
    bool* fileOpFlags = nullptr; // the byte of "/files/confirm-file-ops" first
    std::uint8_t fromRetroPanel = 1;
    std::uint8_t defaultPreview = 0;
    std::uint8_t viewBlock1[64] = {};
    std::uint8_t previewVolume = 0;
    std::int32_t listPosition = -1;
    std::int32_t listValue = 0;
    std::int32_t otherListPosition = -1;
    std::uint8_t viewValue[4] = {};
    std::uint8_t viewValue64[8] = {};
    std::uint8_t viewBlock2[8192] = {};
    std::uint8_t viewBlock3[256] = {};

    std::function<void(const juce::File&)> onLoadPreset = [](const juce::File&) {};
    std::function<void(const juce::String&)> onPreviewStart = [](const juce::String&) {};
    std::function<void()> onPreviewStop = [] {};
    std::function<void()> onSortChanged = [] {};
    std::function<void(juce::PopupMenu&)> onExpansionPopupMenu = [](juce::PopupMenu&) {};
    std::function<void()> onSettingsChanged = [] {};
    std::function<void()> onViewChanged = [] {};
    std::function<void()> onSetDefaultPreviewVolume = [] {};
    // The file of the sound that plays; none when it came from no file.
    std::function<juce::File()> playingPresetFile = [] { return juce::File(); };

    // True when confirmations are asked; without the preferences' flags they are.
    bool confirmFileOps() const { return fileOpFlags == nullptr || *fileOpFlags; }
};

// The state fields from the instance records (the preference-backed flags are the caller's).
void readRetroView(GUI_Retro_LibrarianSettings& settings, const INSTANCE_RETRO_LIBRARIAN_PRESET& record,
                   const INSTANCE_SOUND_PRESET& sound);
// Copies the view fields back into the librarian record; bytes the settings do not carry stay as they are.
void writeRetroView(const GUI_Retro_LibrarianSettings& settings, INSTANCE_RETRO_LIBRARIAN_PRESET& record);
// The sound record's default-preview flag and preview volume.
void writeDefaultPreview(const GUI_Retro_LibrarianSettings& settings, INSTANCE_SOUND_PRESET& sound);
void writePreviewVolume(const GUI_Retro_LibrarianSettings& settings, INSTANCE_SOUND_PRESET& sound);

// The sort-order button: flip the flag, re-sort every librarian, then store the preference.
void toggleSortOrder(GUI_Retro_LibrarianSettings& settings);

// Folder entries ("dir/Pads") by their display names in natural, case-insensitive order.
int compareFolderDisplayNames(const Tarq::PresetPath& a, const Tarq::PresetPath& b);
} // namespace retro
