#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Tarq
{
class GUI_Lib_History;
}

// What the editor shell hands a librarian: a copy of the instance's librarian state and the callbacks through
// which the librarian reaches the editor. Every callback does nothing by default, so a librarian can be built
// and tested without an editor.
struct GUI_LibrarianSettings
{
    std::uint8_t splitMetaData = 0;
    std::int32_t sortColumnId = 4;
    bool sortForwards = true;
    // The result table's header (column order, widths, sort) as the framework writes it.
    juce::String headerState;
    bool* confirmFileOps = nullptr;
    // The live preference "/ui/singleClickPresetLoad": a click loads instead of previewing.
    const bool* singleClickPresetLoad = nullptr;
    bool expansionMenus = true;
    bool previewEnabled = false;
    char searchText[64] = {};
    std::int32_t resultRowHeight = 24;
    std::int8_t previewVolume = 100;
    std::int32_t folderViewPosition = -1;
    std::int32_t keptWord = 0;
    std::int32_t resultViewPosition = -1;
    std::uint32_t filterMask = 0;
    bool showHidden = false;
    std::uint64_t selectedPresetId = 0;
    std::uint64_t folderIds[1024] = {};
    std::uint16_t categoryCodes[128] = {};
    Tarq::GUI_Lib_History* history = nullptr;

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
};
