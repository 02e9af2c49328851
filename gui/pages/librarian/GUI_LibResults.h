#pragma once

#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/toolkit/lists/GUI_Listbox.h"

class GUI_Librarian;

// The result list of the librarian: one row per found preset, separator rows as group captions.
class GUI_LibResults : public Tarq::GUI_Listbox
{
public:
    explicit GUI_LibResults(GUI_Librarian& owner);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    bool isRowSelectable(int row) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int row) override;

    // The preset name shown in the name column: the part after the last "/" without its category code.
    static juce::String getPresetDisplayName(const juce::String& key);

private:
    GUI_Librarian& librarian;
};
