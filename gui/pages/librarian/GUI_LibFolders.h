#pragma once

#include "gui/pages/librarian/FolderRow.h"
#include "gui/toolkit/dialogs/Spinner.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lists/GridView.h"
#include "gui/toolkit/text/TextEditorEx.h"

class GUI_Librarian;

// One item of the folder grid: "All Presets", a group header or a folder row.
struct FolderGridItem
{
    juce::String key, name;
    int kind = 1; // 1 a folder (or "All Presets"), 0 a group header
    int count = 0;
    int row = -1; // folder: index into the rows; header: the group index; "All Presets": -1
    bool expanded = true, icons = false;
};

// How the folder groups show (bit n for group n): expanded, and as icon tiles. The editor keeps both with the
// instance and as the user's defaults.
struct FolderGroups
{
    std::uint8_t expanded = 255, icons = 0;
    // The live preference "/ui/accessibleKeyboard": nothing stays pinned while the folders scroll.
    const bool* accessibleKeyboard = nullptr;
    // A group was collapsed, expanded or switched between list and tiles.
    std::function<void()> onChanged = [] {};
};

// The folder grid of the librarian: "All Presets", then for each folder group a header and the group's
// folders, as list rows or icon tiles. "All Presets" and the header of the group in view stay pinned at the
// top while the grid scrolls. The selection is the librarian's; the grid shows it and reports the user's
// changes once per message-loop turn.
class GUI_LibFolders : public Tarq::GridView,
                       public juce::DragAndDropTarget,
                       public juce::FileDragAndDropTarget,
                       private Tarq::GridViewModel,
                       private juce::AsyncUpdater
{
public:
    explicit GUI_LibFolders(GUI_Librarian& owner);
    ~GUI_LibFolders() override;

    // Rebuilds the items when the rows changed and selects the librarian's folder rows (or "All Presets").
    void showRows(const juce::Array<FolderRow>& rows, const juce::Array<int>& selectedRows);

    // The grid item that shows a folder row, -1 when there is none.
    int itemOfRow(int row) const;
    const FolderGridItem* getGridItem(int index) const;
    int getNumGridItems() const { return items.size(); }
    // Selects the item of a row alone, with scrolling.
    void selectRow(int row);

    // Group headers: collapse or expand a group, show it as tiles or as a list. Both are kept with the
    // instance and become the user's defaults.
    void setGroupExpanded(const juce::String& group, bool expanded);
    void setGroupIcons(const juce::String& group, bool icons);
    // The add button's menu of a header ("User", "Folders" and "3rd Party" have one).
    juce::PopupMenu buildAddMenu(const juce::String& group);

    FolderGroups groups;
    // Takes stored group masks (a restored instance) and shows them.
    void setGroupMasks(std::uint8_t expanded, std::uint8_t icons);

    void updateContent() override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    Tarq::Spinner& getSpinner() { return spinner; }

    class GUI_GroupItem;

    // Folder operations of the item menus.
    juce::PopupMenu buildMenu(int row);
    juce::String makeUniqueKey(const juce::String& base) const;
    int newFolder();
    int newBookmarkList();
    // A new folder holding an "info.json" of "{}", which makes it an expansion.
    int newExpansion();
    void startRename(int row);
    bool commitRename(int row, const juce::String& typed);
    bool isRenaming() const { return renameEditor != nullptr; }
    juce::TextEditor* getRenameEditor() const { return renameEditor.get(); }
    void deleteFolder(int row);
    // Adds or removes the folder and every selected folder as favourites.
    void setFavorite(int row, bool favourite);
    void clearHistory();

    // The editor's message dialog: title, body, buttons ("Cancel | Delete"), answer with the pressed index.
    std::function<void(const juce::String&, const juce::String&, const juce::String&, std::function<void(int)>)>
        showDialog;
    // Opens the editor's progress dialog and answers what moves its bar; 1 closes it.
    std::function<std::function<void(float)>(const juce::String& title)> openProgress;

    // Presets dragged from the result table onto a bookmark list are bookmarked there.
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragMove(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;
    // Expansion archives dropped on the grid are imported; a drag with any other file is refused whole.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray&, int, int) override;
    void fileDragExit(const juce::StringArray&) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Asks for archives and imports each; importExpansion(file) installs one on a thread of its own behind a
    // progress dialog, rescans the library and selects the new folder.
    void importExpansion();
    void importExpansion(const juce::File& archive);
    // The grid item under a point of the grid, -1 for none.
    int getItemAt(juce::Point<int> position) const;

    void paintOverChildren(juce::Graphics&) override;

    class GUI_FolderItem : public juce::Component
    {
    public:
        explicit GUI_FolderItem(GUI_LibFolders& o) : owner(o) {}
        void setItem(int index, const FolderGridItem&, bool selected);
        void paint(juce::Graphics&) override;
        bool isHovered() const;

        GUI_LibFolders& owner;
        FolderGridItem item;
        int index = -1;
        bool selected = false, dragOver = false;

    private:
        void paintList(juce::Graphics&, juce::Colour text, bool renaming);
        void paintTile(juce::Graphics&, juce::Colour text, bool renaming);
        void paintGlyph(juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);
    };

private:
    int getNumItems() override { return items.size(); }
    bool isItemSelectable(int item) override;
    void listWasScrolled() override;
    bool layoutItems() override;
    void itemsLaidOut() override { updateStickyItems(); }
    void updateStickyItems();
    void groupsChanged(bool expandedChanged);
    juce::Component* refreshComponentForItem(int item, bool selected, juce::Component* existing) override;
    juce::String getItemTitle(int item) override;
    void selectedItemsChanged(int) override;
    void handleAsyncUpdate() override;
    void itemClicked(int item, const juce::MouseEvent&) override;
    void endRename();

    // The bookmark list a result drag would land on, -1 when it would not be taken.
    int bookmarkTargetFor(const SourceDetails&) const;
    void setDragOverItem(int item);
    void importFinished(const juce::String& error, const juce::String& expansion,
                        const juce::StringArray& required, const juce::String& notes);

    GUI_Librarian& librarian;
    juce::Array<FolderRow> rows;
    juce::Array<FolderGridItem> items;
    std::shared_ptr<Tarq::ExpansionIcons> expansionIcons = SharedInstance<Tarq::ExpansionIcons>::get();
    Tarq::Spinner spinner;
    bool showing = false, fileDragOver = false;
    int dragOverItem = -1;
    juce::String pendingFolder;
    std::unique_ptr<Tarq::TextEditorEx> renameEditor;
    int renamingRow = -1;
};
