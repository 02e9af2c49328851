#pragma once

#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/text/TextEditorEx.h"
#include "state/records/UserSampleRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OS;
class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The sample editor's browser column: "<< New Sample >>", then every content folder that holds user samples
// with its samples, and under an opened sample the audio files in its folder. A double click loads the row
// into the edited oscillator; the context menus rename and delete samples and audio files. Rows are rebuilt
// when the sample cache announces a new list or the page asks; the open rows, selection and scroll survive.
class GUI_UserSamplesTree : public SkinnedComponent, public juce::ActionListener
{
  public:
    class TreeViewItemBase : public juce::TreeViewItem
    {
      public:
        explicit TreeViewItemBase(GUI_UserSamplesTree* owner) : tree(owner) {}
        bool mightContainSubItems() override { return false; }
        juce::String getUniqueName() const override { return "root"; }
        void paintOpenCloseButton(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour, bool) override;

      protected:
        // The row's icon in a box, then its text from x on; full strength when selected, half otherwise.
        void paintRow(juce::Graphics& g, int width, int height, const juce::String& icon,
                      juce::Rectangle<float> iconBox, const juce::String& text, const juce::String& colourName);

        GUI_UserSamplesTree* tree;
    };

    class NewSampleTreeViewItem;
    class FolderTreeViewItem;
    class UserSampleTreeViewItem;
    class AudioFileTreeViewItem;

    explicit GUI_UserSamplesTree(OrvelEditor& editor);
    ~GUI_UserSamplesTree() override;

    void rebuild();
    // Opens and selects the row of the sample the engine edits.
    void revealEditedSample();
    void setOscillator(int layer, int oscillator);
    int getOscillator() const noexcept { return oscillator; }
    void actionListenerCallback(const juce::String& message) override;
    void paint(juce::Graphics&) override {}
    void resized() override { treeView.setBounds(getLocalBounds()); }

    juce::TreeView& getTreeView() noexcept { return treeView; }
    // Finds a row by its unique name (a sample folder's or audio file's full path, a folder name).
    juce::TreeViewItem* findItem(const juce::String& uniqueName) const;

    OrvelEditor& editor;
    OS& os;
    SampleEditorEngine& engine;
    // After a row changed the edited sample's zones or selection (the page shows them again).
    std::function<void()> onChanged;

  private:
    std::unique_ptr<TreeViewItemBase> root;
    juce::TreeView treeView;
    juce::StringArray listedFolders;
    int oscillator = 0;
};

class GUI_UserSamplesTree::NewSampleTreeViewItem : public TreeViewItemBase
{
  public:
    using TreeViewItemBase::TreeViewItemBase;
    juce::String getUniqueName() const override { return "New Sample"; }
    void paintItem(juce::Graphics&, int width, int height) override;
    void itemDoubleClicked(const juce::MouseEvent&) override;
    juce::String getAccessibilityName() override { return "New Sample"; }
};

class GUI_UserSamplesTree::FolderTreeViewItem : public TreeViewItemBase
{
  public:
    FolderTreeViewItem(GUI_UserSamplesTree* owner, const juce::String& folderName)
        : TreeViewItemBase(owner), name(folderName)
    {
    }
    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return name; }
    void paintItem(juce::Graphics&, int width, int height) override;
    juce::String getAccessibilityName() override { return name; }

    const juce::String name;
};

class GUI_UserSamplesTree::UserSampleTreeViewItem : public TreeViewItemBase
{
  public:
    UserSampleTreeViewItem(GUI_UserSamplesTree* owner, const juce::File& sampleFolder);
    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return folder.getFullPathName(); }
    void itemOpennessChanged(bool isNowOpen) override;
    std::unique_ptr<juce::Component> createItemComponent() override;
    void paintItem(juce::Graphics&, int width, int height) override;
    void itemClicked(const juce::MouseEvent&) override;
    void itemDoubleClicked(const juce::MouseEvent&) override;
    juce::String getAccessibilityName() override { return folder.getFileName(); }

    // "Rename..." and "Delete...".
    juce::PopupMenu createMenu();
    void renameSample();
    // Shows the name editor in the row; Return runs commit, a lost focus drops the rename.
    void startRename(std::function<void()> commit);
    void deleteSample();
    void load();

    const juce::File folder;
    TextEditorEx renameEditor;

  private:
    struct RowComponent;
    void commitRename();
    bool childrenLoaded = false;
    juce::Component::SafePointer<juce::Component> row;
};

class GUI_UserSamplesTree::AudioFileTreeViewItem : public TreeViewItemBase
{
  public:
    AudioFileTreeViewItem(GUI_UserSamplesTree* owner, const juce::File& audioFile)
        : TreeViewItemBase(owner), file(audioFile)
    {
    }
    juce::String getUniqueName() const override { return file.getFullPathName(); }
    void paintItem(juce::Graphics&, int width, int height) override;
    void itemClicked(const juce::MouseEvent&) override;
    void itemDoubleClicked(const juce::MouseEvent&) override;
    juce::String getAccessibilityName() override { return file.getFileName(); }

    // "blue" for the file the editor works on (the selected source file, else the current zone's), "text"
    // otherwise.
    juce::String getTextColourName() const;
    // "Delete...", enabled for files of the edited sample only.
    juce::PopupMenu createMenu();
    void deleteSample();
    // Shows the last zone that uses the file (highest variation first), else the file itself whole.
    static void selectSourceFile(OrvelEditor& editor, SampleEditorEngine& engine, const juce::File& file);

    const juce::File file;
};

// Sets the engine's view range to the zone with a margin of 5 % of its length on each side, within its source.
void zoomToZone(OrvelEditor& editor, SampleEditorEngine& engine, const SAMPLE_PRESET& zone);
} // namespace Tarq
