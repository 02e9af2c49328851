#pragma once

#include "content/library/PresetPath.h"
#include "gui/skin/SkinnedComponent.h"

#include <cstdint>

namespace Tarq
{
// What the editor shell asks of whichever librarian is on screen.
class GUI_LibrarianBase : public SkinnedComponent
{
public:
    ~GUI_LibrarianBase() override = default;

    virtual void updateResults() = 0;
    virtual void loadRandomPreset() = 0;
    virtual void loadPresetByOffset(int offset) = 0;
    virtual void selectFolderByOffset(int offset) = 0;
    virtual std::uint64_t getSelectedPresetId() = 0;
    virtual void selectPresetById(std::uint64_t id) = 0;
    // Selects the preset that plays (an undo went back to it) and keeps it as the view's selection, so the instance
    // started again from its state shows it too.
    virtual void showPlayingPreset(std::uint64_t id) = 0;
    virtual void focusResults() = 0;
    virtual void selectFolder(const juce::String& key) = 0;

    // Whether a preset file that just appeared is shown at once: only when it is the file of the sound that plays
    // (a preset saved in this editor). One another program writes only joins the lists, and the highlight stays
    // on the sound that plays, so the load key plays that sound again.
    static bool showsAddedPreset(const PresetPath& added, const juce::File& playing)
    {
        return playing != juce::File() && getUnderlyingPresetPath(added.path) == playing;
    }
};
} // namespace Tarq
