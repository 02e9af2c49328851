#pragma once

#include "foundation/FilenameCache.h"
#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <functional>

namespace Tarq
{
// The flat list of one kind of component preset (effects, racks, arpeggiator patterns ...) as a folder cache
// lists them. The user's own files can be renamed and deleted from the row menu; factory files cannot.
class GUI_PresetListbox : public GUI_Listbox
{
public:
    GUI_PresetListbox(FilenameCache& cache, int maxRenameLength = 32);
    ~GUI_PresetListbox() override;

    // Takes the cache's current list; rescan asks the cache to look at the folders again first.
    void refresh();
    void rescan();
    juce::File getFile(int row) const;
    bool isUserFile(int row) const;

    int getNumRows() override { return files.size(); }
    juce::String getNameForRow(int row) override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;

    // "Rename..." and "Delete..." for a user's file; empty for a factory file or no row.
    juce::PopupMenu buildRowMenu(int row);
    void renamePreset(int row);
    // True when the file got the name; an empty or illegal name, or one that another file already has, is
    // refused with the "plb_rename_error" message ("plb_rename_exists" for a name another file has) and changes
    // nothing.
    bool commitRename(int row, const juce::String& typed);
    void deletePreset(int row);
    juce::String getDisplayName(int row) const;

    std::function<void(const juce::String&, const juce::String&)> onRenamed;
    std::function<void(const juce::String&)> onDeleted;
    std::function<juce::String(const juce::String&)> toDisplayName, toFileName;
    // Shows a message of the built-in table by key ("plb_rename_error"). Unset, the editor the list sits in
    // shows it.
    std::function<void(const juce::String& key)> onMessage;
    // Off, a delete runs at once. On, the editor the list sits in asks "plb_delete" with its dialog (or answers
    // at once when its "Confirm file operations" is off); outside an editor nothing is deleted.
    bool confirmFileOps = true;

private:
    FilenameCache& cache;
    juce::StringArray files;
    void closeRename();

    std::unique_ptr<Tarq::TextEditorEx> renameField;
    int maxRenameLength;
};
} // namespace Tarq
