#pragma once

#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/toolkit/lists/GUI_Listbox.h"

class GUI_Librarian;

// The result list of the librarian: one row per found preset, separator rows as group captions.
class GUI_LibResults : public Tarq::GUI_Listbox, private Tarq::GUI_ListboxListener
{
public:
    explicit GUI_LibResults(GUI_Librarian& owner);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    bool isRowSelectable(int row) override;
    void selectedRowsChanged(int lastRowSelected) override;
    // A double click or Return on a row loads it.
    void listboxActivated(Tarq::GUI_Listbox&, int row) override;
    bool keyPressed(const juce::KeyPress&) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listWasScrolled() override;

    // Inline rename of a row's name: the editor covers the row until it commits or loses focus.
    void startRename(int row);
    // Renames the row to the typed text; a refused name keeps the editor and reports the rule.
    bool commitRename(int row, const juce::String& typed);
    bool isRenaming() const { return renameEditor != nullptr; }
    // Shows "Rename Preset" and its text; the page frame routes it to the editor's message dialog.
    std::function<void(const juce::String& title, const juce::String& body)> onNameRefused;

    // The row menu: rename, delete, hide, bookmarks, folder.
    juce::PopupMenu buildPresetMenu(int row);
    void deletePreset(int row);
    // The editor's message dialog by table key ("lib_delete") with placeholders; answers the pressed button.
    std::function<void(const juce::String& key, const juce::StringPairArray& values, std::function<void(int)>)>
        showMessage;

    void resized() override;

    // Preference "/ui/defaultPreset" (a preset key) for the menu's "Load as default preset", and what saves it.
    juce::String* defaultPreset = nullptr;
    std::function<void()> onDefaultPresetChanged;

    // The preset name shown in the name column: the part after the last "/" without its category code.
    static juce::String getPresetDisplayName(const juce::String& key);

private:
    void endRename();

    GUI_Librarian& librarian;
    std::unique_ptr<juce::TextEditor> renameEditor;
    int renamingRow = -1;
};
