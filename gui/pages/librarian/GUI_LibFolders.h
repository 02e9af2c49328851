#pragma once

#include "gui/pages/librarian/FolderRow.h"
#include "gui/toolkit/lists/GridView.h"

class GUI_Librarian;

// The folder grid of the librarian: "All Presets" first, then one item per folder row. The selection is the
// librarian's; the grid shows it and reports the user's changes once per message-loop turn.
class GUI_LibFolders : public Tarq::GridView, private Tarq::GridViewModel, private juce::AsyncUpdater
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
    void startRename(int row);
    bool commitRename(int row, const juce::String& typed);
    bool isRenaming() const { return renameEditor != nullptr; }
    void deleteFolder(int row);
    void toggleFavorite(int row);
    void clearHistory();

    // The editor's message dialog: title, body, buttons ("Cancel | Delete"), answer with the pressed index.
    std::function<void(const juce::String&, const juce::String&, const juce::String&, std::function<void(int)>)>
        showDialog;

private:
    class FolderItem : public juce::Component
    {
    public:
        void paint(juce::Graphics&) override;
        juce::String name, group;
        int count = -1;
        bool selected = false;
    };

    int getNumItems() override { return rows.size() + 1; }
    juce::Component* refreshComponentForItem(int item, bool selected, juce::Component* existing) override;
    juce::String getItemTitle(int item) override;
    void selectedItemsChanged(int) override;
    void handleAsyncUpdate() override;
    void itemClicked(int item, const juce::MouseEvent&) override;
    void endRename();

    GUI_Librarian& librarian;
    juce::Array<FolderRow> rows;
    bool showing = false;
    std::unique_ptr<juce::TextEditor> renameEditor;
    int renamingRow = -1;
};
