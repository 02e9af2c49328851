#pragma once

#include "gui/pages/mod/GUI_mod_MatrixEntry.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <array>
#include <memory>

class OrvelEditor;

// The modulation page's "Mod Matrix": one row per main modulation slot, bound to the slot's record. The
// source menu carries the current macro and group names; the destination menu is composed when it opens from
// the oscillators, layers and chains the sound uses, and its items map to short names by their texts. Dragging
// a row moves its slot there, the slots between moving up or down by one.
class GUI_mod_Matrix : public juce::Component
{
public:
    static constexpr int kRows = 24;

    explicit GUI_mod_Matrix(OrvelEditor& editor);
    ~GUI_mod_Matrix() override;

    // Both display maps again, from the destination lists in search order (layer and group names change them).
    void updateDestinations();
    // Every row's source menu again, and the dimming of the rows that are off.
    void refresh();
    // The destination menu of the moment, in the drop-down's token form.
    juce::String destinationMenu() const;
    // Live values of the slots' destinations onto the rows' depth bars.
    void updateLiveValues();

    // Makes the rows first..last read their slots again after their data moved.
    void refreshRows(int first, int last);

    GUI_mod_MatrixEntry& row(int i) { return *list.getEntry(i); }
    GUI_mod_MatrixList& getList() noexcept { return list; }
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void rebuildSourceMenu(int i);

    OrvelEditor& editor;
    juce::Label title{"Mod Matrix", "Mod Matrix"};
    GUI_mod_MatrixList list{kRows};
    bool refreshing = false;
    Tarq::GUI_DropdownMenu::TextMap toDisplay, fromDisplay;
};
