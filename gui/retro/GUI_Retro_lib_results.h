#pragma once

#include "content/library/PresetPath.h"
#include "gui/retro/GUI_RetroControls.h"
#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvelEditor;
namespace Tarq
{
class PresetNameCache;
}

namespace retro
{
class GUI_Retro_Librarian;

// The retro librarian's preset list: presets, category and date separators and history rows. Clicks preview
// or load, the Right arrow loads, a row's menu renames, deletes, bookmarks and shows its folder.
class GUI_Retro_lib_results : public Tarq::GUI_Listbox, public juce::ActionBroadcaster
{
  public:
    GUI_Retro_lib_results(OrvelEditor& editor, GUI_Retro_Librarian& librarian);
    ~GUI_Retro_lib_results() override;

    juce::Array<Tarq::PresetPath> rows;
    GUI_RetroHeaderButton_catAbc sortButton;

    void refreshRows() { repaintRows(); }
    int findRow(const Tarq::PresetPath& entry) const;
    void replaceKeyPrefix(const juce::String& oldFolderKey, const juce::String& newFolderKey);
    bool isSeparator(int row) const;

    // The rename field over the row, and the delete question for it.
    void renamePreset(int row);
    void commitRename();
    void deletePreset(int row);
    juce::PopupMenu buildRowMenu(int row);
    int getEditingRow() const { return editingRow; }
    Tarq::TextEditorEx& getRenameField() { return renameField; }

    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    juce::String getTooltipForRow(int row) override;
    void selectedRowsChanged(int lastRow) override;
    int getNumRows() override { return rows.size(); }
    juce::String getNameForRow(int row) override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    bool isRowSelectable(int row) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;

  private:
    bool singleClickLoads() const;
    void closeRenameField();

    OrvelEditor& editor;
    Tarq::PresetNameCache& db;
    GUI_Retro_Librarian& librarian;
    Tarq::TextEditorEx renameField{{}, 0};
    int editingRow = -1;
    Tarq::PresetPath renameEntry;
    juce::String renameCode;
};
} // namespace retro
