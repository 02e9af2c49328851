#pragma once

#include "gui/retro/RetroFolderActions.h"
#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace retro
{
class GUI_Retro_Librarian;

// The retro librarian's folder list: "[ All ]", user folders, history, bookmark lists and the library's
// sections. Its rows are the librarian's; it draws them, forwards selections, offers the folder menus and the
// inline rename field, and takes presets dragged from the result list onto bookmark lists.
class GUI_Retro_lib_folders : public Tarq::GUI_Listbox, public juce::DragAndDropTarget
{
  public:
    explicit GUI_Retro_lib_folders(GUI_Retro_Librarian& librarian);
    ~GUI_Retro_lib_folders() override;

    juce::Array<RetroFolderRow> rows;

    // Opens the rename field over the row.
    void renameFolder(int row);
    // Asks first when the folder holds presets, then has the librarian delete it.
    void deleteFolder(int row);
    void clearHistory();
    int newFolder();
    int newBookmarkList();
    juce::String makeUniqueFolderKey(const juce::String& base) const;
    int findRow(const juce::String& key) const;
    bool isSeparator(int row) const;
    int getEditRow() const { return editRow; }
    Tarq::TextEditorEx& getNameEditor() { return nameEditor; }
    // The menu a popup click on the row shows (what the list offers for it).
    juce::PopupMenu buildRowMenu(int row);
    // The bookmark list a drop at the point lands on; 0 when there is none.
    int getDropTargetRow(juce::Point<int> position) const;
    bool rowAcceptsDrop(int row, const juce::String& description) const;

    void paintOverChildren(juce::Graphics&) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    int getNumRows() override { return rows.size(); }
    juce::String getNameForRow(int row) override;
    bool isRowSelectable(int row) override { return !isSeparator(row); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRow) override;

    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragMove(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;

  private:
    void showMenu(juce::PopupMenu menu, const juce::MouseEvent& e);
    void closeNameEditor(int row);

    GUI_Retro_Librarian& librarian;
    int dropRow = -1;
    int editRow = -1;
    Tarq::TextEditorEx nameEditor{{}, 0};
    juce::String dragDescription;
};
} // namespace retro
