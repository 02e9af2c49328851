#pragma once

#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"
#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <array>

class GUI_Librarian;

// The result table of the librarian: one row per found preset with its like heart, pack icon, name, type,
// expansion, last use and character tags; separator rows as group captions. The table is its own model.
class GUI_LibResults : public juce::TableListBox,
                       public juce::TableListBoxModel,
                       public juce::ActionBroadcaster,
                       private juce::Timer,
                       private juce::ChangeListener
{
public:
    enum ColumnIds
    {
        likeColumn = 1,
        expansionColumn = 2,
        typeColumn = 3,
        nameColumn = 4,
        characterColumn = 5,
        historyColumn = 6,
        iconColumn = 7
    };

    explicit GUI_LibResults(GUI_Librarian& owner);
    ~GUI_LibResults() override;

    // Model of the list and of the table (same signatures, one override serves both).
    int getNumRows() override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listWasScrolled() override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::String getCellTooltip(int row, int columnId) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int columnId) override;

    bool keyPressed(const juce::KeyPress&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

    // The header as stored in "/ui/librarian-header-order"; a text that is not a header state is ignored.
    // True when the restored header names a sort column.
    juce::String getHeaderState() const { return getHeader().toString(); }
    bool restoreHeaderState(const juce::String& state);
    // Shows the stored sort column on the header without sorting again.
    void showSortColumn(int columnId, bool forwards);
    void setHistoryColumnVisible(bool visible);

    // What a row's cells show; paintCell draws exactly these.
    juce::String getCellText(int row, int columnId) const;
    // "inline:ombrel_solid_heart" for a liked preset, else "inline:emptyHeart"; empty for other rows.
    juce::String getHeartIcon(int row) const;
    // The six character tags in bar order, true where the preset has the tag.
    std::array<bool, 6> getTagDots(int row) const;
    // First row from start moving by step that is not a separator; -1 when the walk leaves the list.
    int findSelectableRow(int start, int step) const;
    bool isPresetRow(int row) const;
    void selectAndCentreRow(int row);
    void centreSelectedRow();
    // The area of a cell in table coordinates (for tests and the rename field).
    juce::Rectangle<int> getCellArea(int row, int columnId) const;

    // Inline rename of a row's name: the editor covers the name cell until it commits or loses focus.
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

    // Preference "/ui/defaultPreset" (a preset key) for the menu's "Load as default preset", and what saves it.
    juce::String* defaultPreset = nullptr;
    std::function<void()> onDefaultPresetChanged;

    // The preset name shown in the name column: the part after the last "/" without its category code.
    static juce::String getPresetDisplayName(const juce::String& key);
    // The category's name for a preset key ("Pad" for "PD Warm"), empty for an unknown code.
    static juce::String getTypeText(const juce::String& key);

    // Index 0-5 of the tag button under the mouse in the tag bar, -1 for none.
    int tagHighlight = -1;

private:
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void endRename();
    void showPresetMenu(int row);
    const PresetEntry& entryAt(int row) const;
    juce::Font cellFont(int height) const;

    GUI_Librarian& librarian;
    Tarq::GUI_ListBoxMouseMoveHover mouseHover{*this};
    std::shared_ptr<Tarq::ExpansionIcons> icons = SharedInstance<Tarq::ExpansionIcons>::get();
    std::unique_ptr<Tarq::TextEditorEx> renameEditor;
    int renamingRow = -1;
    int hoverRow = -1;
    juce::SparseSet<int> previousSelection;
};
