#pragma once

#include "gui/pages/librarian/FolderRow.h"
#include "gui/toolkit/lists/GridView.h"

class GUI_Librarian;

// The folder grid of the librarian: "All Presets" first, then one item per folder row. The selection is the
// librarian's; the grid shows it and reports the user's changes once per message-loop turn.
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

    static constexpr int itemHeight = 26;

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
    void deleteFolder(int row);
    void toggleFavorite(int row);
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

private:
    class FolderItem : public juce::Component
    {
    public:
        void paint(juce::Graphics&) override;
        juce::String name, group;
        int count = -1;
        bool selected = false, dragOver = false;
    };

    int getNumItems() override { return rows.size() + 1; }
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
    bool showing = false, fileDragOver = false;
    int dragOverItem = -1;
    juce::String pendingFolder;
    std::unique_ptr<juce::TextEditor> renameEditor;
    int renamingRow = -1;
};
