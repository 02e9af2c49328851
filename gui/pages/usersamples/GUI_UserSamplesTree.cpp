/*
 * Shows the user samples as a tree of library folders, sample folders and audio files, and turns
 * clicks on its rows into loads, renames and deletes. The rows are throwaway views of the disk:
 * rebuild() deletes and recreates them from the sample-name cache and the folders, carrying over
 * which ones were open, so row code that needs a rebuild posts it with rebuildSoon() instead of
 * calling it directly. Loading a row goes past the import gate, points the shared sample-editor
 * engine at the ".sample" file, loads it, then gives the same sample to the current oscillator and
 * calls onChanged. The engine's file and selection fields decide which rows are blue. Deletes run
 * later from a confirmation, so they carry copies of the paths rather than the row.
 */
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "foundation/TextUtilities.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "engine/samples/SampleUpdateTask.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/SampleNameCache.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Tarq
{
namespace Samples = OSHelpers::Samples;

namespace
{
// What a slot is given when it has no user sample, in the same "library/name" form that
// reference() builds. Both a new sample and the deletion of a playing one put it there.
constexpr const char* kEmptySample = "User Samples/---";

// Compares full paths without regard to case. Two default-constructed files both have an empty
// path and so compare equal, which is why rebuild() tests for an empty edited folder before it
// asks.
bool samePath(const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase(b.getFullPathName());
}

// Builds the name an oscillator slot stores for a sample, library first: a sample "Bass" in "User
// Samples" becomes "User Samples/Bass". commitRename() and deleteSample() compose the same form by
// hand to find the slots that use it.
juce::String reference(const juce::File& sampleFile)
{
    const auto [library, name] = Samples::splitUserSampleFile(sampleFile);
    return library + "/" + name;
}

bool isPopupClick(const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu();
}

// Every menu of the tree opens at the pointer inside the editor window, against the clicked row.
void showMenu(GUI_UserSamplesTree& tree, juce::PopupMenu menu, const juce::MouseEvent& e)
{
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(e.eventComponent)
                       .withMousePosition()
                       .withParentComponent(PopupPlacement::menuParentFor(tree));
    // The menu is shown asynchronously, so the clicked component can be deleted while it is open.
    // With the deletion check the menu is then dismissed without running an item.
    if (e.eventComponent != nullptr) options = options.withDeletionCheck(*e.eventComponent);
    menu.setLookAndFeel(&tree.getTreeView().getLookAndFeel());
    menu.showMenuAsync(options);
}

// The next rebuild runs after the row that asked for it has returned: a rebuild deletes every row.
void rebuildSoon(GUI_UserSamplesTree& tree)
{
    // The posted call runs on a later turn of the message loop, when the tree itself may be gone,
    // so it holds a SafePointer instead of a plain reference.
    juce::Component::SafePointer<GUI_UserSamplesTree> safe(&tree);
    juce::MessageManager::callAsync([safe] {
        if (safe != nullptr) safe->rebuild();
    });
}

// Asks before a delete (unless file operations go unconfirmed); on Delete runs the deletion with the tree,
// which may have been rebuilt meanwhile: the deletion holds no row.
void confirmDelete(GUI_UserSamplesTree& tree, const juce::String& name,
                   std::function<void(GUI_UserSamplesTree&)> deletion)
{
    // The answer can arrive long after the click. The deletion is kept by value and handed the
    // tree only if that still exists; a button other than 1 changes nothing.
    juce::Component::SafePointer<GUI_UserSamplesTree> safe(&tree);
    tree.editor.showMessage("plb_delete_sample", "button_delete", [safe, deletion](int button)
    {
        if (button == 1 && safe != nullptr) deletion(*safe);
    }, !tree.editor.confirmsFileOperations(), {{"name", name}});
}

// Samples by name without extension, folders likewise with "User Samples" first; natural order, case ignored.
struct ItemSorter
{
    // Gives the sort text of a row. "User Samples" is filed under "a", which as the shortest
    // possible start comes ahead of a folder such as "Analog" or "Bass".
    static juce::String key(juce::TreeViewItem* item)
    {
        if (auto* s = dynamic_cast<GUI_UserSamplesTree::UserSampleTreeViewItem*>(item))
            return s->folder.getFileNameWithoutExtension();
        if (auto* f = dynamic_cast<GUI_UserSamplesTree::FolderTreeViewItem*>(item))
            return f->name == Samples::kUserSamples ? juce::String("a") : f->name;
        return {};
    }
    // Two samples or two folders are compared by key, so that "Kick 2" comes before "Kick 10". A
    // pair of other or mixed kinds counts as equal.
    static int compareElements(juce::TreeViewItem* a, juce::TreeViewItem* b)
    {
        const bool samples = dynamic_cast<GUI_UserSamplesTree::UserSampleTreeViewItem*>(a) != nullptr
                             && dynamic_cast<GUI_UserSamplesTree::UserSampleTreeViewItem*>(b) != nullptr;
        const bool folders = dynamic_cast<GUI_UserSamplesTree::FolderTreeViewItem*>(a) != nullptr
                             && dynamic_cast<GUI_UserSamplesTree::FolderTreeViewItem*>(b) != nullptr;
        if (!samples && !folders) return 0;
        return key(a).compareNatural(key(b), false);
    }
};
} // namespace

// ---- tree ----

GUI_UserSamplesTree::GUI_UserSamplesTree(OrvelEditor& e)
    : editor(e), os(*e.engine), engine(e.engine->getSampleEditor())
{
    setName("tree");
    // The root is just a container, so the folders and the new-sample row appear as the top level.
    treeView.setRootItemVisible(false);
    treeView.setName("tree");
    treeView.setTitle("user samples");
    addAndMakeVisible(treeView);
    rebuild();
    // The audio-file rows' colours follow the editor's selection.
    auto& props = engine.getProps();
    for (void* field : {static_cast<void*>(&props.currentVariation), static_cast<void*>(&props.selectedSource),
                        static_cast<void*>(&props.currentZone)})
        editor.directMemory.addCallbackObject([this] { repaint(); }, this, field, 1, true);
    // The pool tells when the sample names have changed; actionListenerCallback() picks out that
    // message and rebuilds.
    if (os.cachePool != nullptr) os.cachePool->addActionListener(this);
}

GUI_UserSamplesTree::~GUI_UserSamplesTree()
{
    // Both registrations lead back to this object and must be withdrawn before it goes. The root
    // item is owned here and not by the tree view, so the view has to let go of it before it is
    // destroyed.
    if (os.cachePool != nullptr) os.cachePool->removeActionListener(this);
    editor.directMemory.removeOwner(this);
    treeView.setRootItem(nullptr);
}

void GUI_UserSamplesTree::actionListenerCallback(const juce::String& message)
{
    // The pool's messages carry a cache name; those for other caches leave the tree as it is.
    if (message == FilenameCachePool::messageFor("samples")) rebuild();
}

void GUI_UserSamplesTree::setOscillator(int, int osc)
{
    // Just remembers the target: rows pass it to loadOscillatorSample() when they are next loaded.
    // The layer is not used, and nothing is redrawn.
    oscillator = osc;
}

void GUI_UserSamplesTree::rebuild()
{
    // The root is made once and kept; a rebuild replaces what is below it.
    if (root == nullptr)
    {
        root = std::make_unique<TreeViewItemBase>(nullptr);
        treeView.setRootItem(root.get());
    }
    // Must be taken before the rows are cleared, since it is read from them. Passing true includes
    // the scroll position.
    const auto state = treeView.getOpennessState(true);
    // Deletes all the rows, so a row's own method must not reach this while it still has work to
    // do with its members.
    root->clearSubItems();

    // Stays an empty file when no sample is edited, and the comparisons below test for that before
    // they open a row.
    const auto edited = engine.hasFile() ? engine.getFile().getParentDirectory() : juce::File();
    const juce::StringArray folders = os.sampleNames != nullptr ? os.sampleNames->getFolderNames() : juce::StringArray();
    for (const auto& name : folders)
    {
        // A library without user samples gets no row at all.
        if (!os.sampleNames->hasUserSampleFiles(name)) continue;
        auto* folderRow = new FolderTreeViewItem(this, name);
        const auto dir = Samples::getSampleFolder(name);
        if (dir != juce::File())
            for (const auto& sub : dir.findChildFiles(juce::File::findDirectories, false, "*"))
            {
                // Subfolders whose names start with "&" or "#" are not offered as samples.
                if (sub.getFileName().startsWithChar('&') || sub.getFileName().startsWithChar('#')) continue;
                // Ownership passes to the folder row with addSubItem(), which is what lets
                // clearSubItems() delete it on the next rebuild.
                auto* sampleRow = new UserSampleTreeViewItem(this, sub);
                folderRow->addSubItem(sampleRow);
                if (edited != juce::File() && samePath(sub, edited)) sampleRow->setOpen(true);
            }
        folderRow->setOpen(true);
        if (folderRow->getNumSubItems() >= 2)
        {
            ItemSorter sorter;
            folderRow->sortSubItems(sorter);
        }
        root->addSubItem(folderRow);
    }
    if (root->getNumSubItems() >= 2)
    {
        ItemSorter sorter;
        root->sortSubItems(sorter);
    }
    // Inserted at index 0 after the sort, so it stays on top and never takes part in the
    // comparison.
    root->addSubItem(new NewSampleTreeViewItem(this), 0);
    // Rows are matched to the saved state by their unique names, so this has to wait until the new
    // rows are in place. It also brings back the selection.
    if (state != nullptr) treeView.restoreOpennessState(*state, true);
    // The stored state names open rows only: a folder listed for the first time opens, one the user closed
    // stays closed; the edited sample's row is always open.
    for (int f = 0; f < root->getNumSubItems(); ++f)
        if (auto* folderRow = dynamic_cast<FolderTreeViewItem*>(root->getSubItem(f)))
        {
            // listedFolders outlives the rows. A folder is forced open in the first rebuild that
            // lists it; from then on the restored state decides.
            if (!listedFolders.contains(folderRow->name))
            {
                listedFolders.add(folderRow->name);
                folderRow->setOpen(true);
            }
            for (int i = 0; i < folderRow->getNumSubItems(); ++i)
                if (auto* sampleRow = dynamic_cast<UserSampleTreeViewItem*>(folderRow->getSubItem(i));
                    sampleRow != nullptr && edited != juce::File() && samePath(sampleRow->folder, edited))
                    sampleRow->setOpen(true);
        }
}

// Opens the folder and the sample row of the edited sample and selects that row in place of the
// previous selection. When no file is set or the sample has no row, the tree is left untouched. It
// works on the existing rows, so a sample just created needs a rebuild first.
void GUI_UserSamplesTree::revealEditedSample()
{
    if (root == nullptr || !engine.hasFile()) return;
    const auto edited = engine.getFile().getParentDirectory();
    for (int f = 0; f < root->getNumSubItems(); ++f)
    {
        // The new-sample row sits among the folders and fails this cast.
        auto* folderRow = dynamic_cast<FolderTreeViewItem*>(root->getSubItem(f));
        if (folderRow == nullptr) continue;
        for (int s = 0; s < folderRow->getNumSubItems(); ++s)
            if (auto* sampleRow = dynamic_cast<UserSampleTreeViewItem*>(folderRow->getSubItem(s));
                sampleRow != nullptr && samePath(sampleRow->folder, edited))
            {
                folderRow->setOpen(true);
                sampleRow->setOpen(true);
                sampleRow->setSelected(true, true, juce::sendNotification);
                return;
            }
    }
}

juce::TreeViewItem* GUI_UserSamplesTree::findItem(const juce::String& uniqueName) const
{
    // Depth-first search that returns the first match and leaves out the root. Audio files are
    // found only below sample rows that have been opened, because their rows are not created
    // before that.
    std::function<juce::TreeViewItem*(juce::TreeViewItem*)> find = [&](juce::TreeViewItem* item) -> juce::TreeViewItem*
    {
        if (item != root.get() && item->getUniqueName() == uniqueName) return item;
        for (int i = 0; i < item->getNumSubItems(); ++i)
            if (auto* found = find(item->getSubItem(i))) return found;
        return nullptr;
    };
    return root != nullptr ? find(root.get()) : nullptr;
}

void zoomToZone(OrvelEditor& editor, SampleEditorEngine& engine, const SAMPLE_PRESET& zone)
{
    auto* source = engine.getSourceBuffer(zone.getSourceName());
    const double length = source != nullptr ? double(source->getNumSamples()) : double(zone.end);
    const float margin = float(zone.end - zone.start) * 0.05f;
    auto& props = engine.getProps();
    props.viewStart = std::max(double(float(zone.start) - margin), 0.0);
    props.viewEnd = std::min(double(float(zone.end) + margin), length);
    editor.directMemory.fieldChanged(&props.viewStart);
    editor.directMemory.fieldChanged(&props.viewEnd);
}

// ---- rows ----

void GUI_UserSamplesTree::TreeViewItemBase::paintOpenCloseButton(juce::Graphics& g, const juce::Rectangle<float>& area,
                                                                  juce::Colour, bool)
{
    // The invisible root is created without a tree, so there is no view to take colours from.
    if (tree == nullptr) return;
    g.setColour(Tarq::findSkinColour(tree->treeView, "text", juce::Colours::white));
    const auto box = juce::Rectangle<float>(6.0f, 6.0f).withPosition(area.getCentre() - juce::Point<float>(3.0f, 3.0f));
    g.fillPath(getIconImage(isOpen() ? "inline:itemOpen" : "inline:itemClosed", int(juce::RectanglePlacement::centred),
                            box, 0.0f));
}

// Common drawing for the row kinds. The text starts at x = h, which leaves a square for the icon:
// a row 200 wide and 20 high has its text from 20 to 198. Rows that aren't selected are drawn at
// half opacity, icon and text alike.
void GUI_UserSamplesTree::TreeViewItemBase::paintRow(juce::Graphics& g, int w, int h, const juce::String& icon,
                                                     juce::Rectangle<float> iconBox, const juce::String& text,
                                                     const juce::String& colourName)
{
    if (tree == nullptr) return;
    auto& view = tree->treeView;
    const bool on = isSelected();
    if (on)
    {
        g.setColour(Tarq::findSkinColour(view, "browserSelected", juce::Colour(0xff1b2129)));
        g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), 5.0f);
    }
    const auto colour = Tarq::findSkinColour(view, colourName, juce::Colours::white);
    const float alpha = on ? 1.0f : 0.5f;
    g.setColour(colour.withMultipliedAlpha(alpha));
    g.fillPath(getIconImage("inline:" + icon, int(juce::RectanglePlacement::centred), iconBox, 0.0f));
    auto* look = dynamic_cast<LookAndFeel*>(&view.getLookAndFeel());
    g.setFont(look != nullptr ? look->getFont(500, 12.0f) : juce::Font(12.0f));
    g.drawText(text, juce::Rectangle<int>(h, 0, w - h - 2, h), juce::Justification::centredLeft, true);
}

void GUI_UserSamplesTree::NewSampleTreeViewItem::paintItem(juce::Graphics& g, int w, int h)
{
    // Half the height is the centre of the icon square, here for a 12 by 12 icon. The row is blue
    // while no sample file is set, the state that choosing it leads to.
    const float c = float(h) / 2.0f;
    paintRow(g, w, h, "ombrel_plus", {c - 6.0f, c - 6.0f, 12.0f, 12.0f}, "<< New Sample >>",
             tree->engine.hasFile() ? "text" : "blue");
}

void GUI_UserSamplesTree::NewSampleTreeViewItem::itemDoubleClicked(const juce::MouseEvent&)
{
    // A null claim means the gate refused, and the model and the slot are left as they were.
    if (ImportGate::claimOrRefuse(tree->editor) == nullptr) return;
    // The model is emptied before the slot is changed and the views are told, so that they read
    // the empty model.
    tree->engine.clear();
    tree->os.loadOscillatorSample(tree->oscillator, kEmptySample);
    tree->editor.directMemory.updateAll();
    if (tree->onChanged) tree->onChanged();
}

void GUI_UserSamplesTree::FolderTreeViewItem::paintItem(juce::Graphics& g, int w, int h)
{
    const float c = float(h) / 2.0f;
    paintRow(g, w, h, "folder", {c - 6.5f, c - 6.5f, 13.0f, 13.0f}, name, "text");
}

// ---- user-sample rows ----

struct GUI_UserSamplesTree::UserSampleTreeViewItem::RowComponent : juce::Component
{
    // Hosts the name editor only; clicks go on to the tree view's own row.
    RowComponent() { setInterceptsMouseClicks(false, true); }
};

GUI_UserSamplesTree::UserSampleTreeViewItem::UserSampleTreeViewItem(GUI_UserSamplesTree* owner, const juce::File& f)
    : TreeViewItemBase(owner), folder(f)
{
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::itemOpennessChanged(bool isNowOpen)
{
    // The audio files are listed when the row is first opened, which spares a rebuild from reading
    // each sample's folder. The flag keeps a second opening from adding them twice; files added
    // later appear once a rebuild has made a new row.
    if (!isNowOpen || childrenLoaded) return;
    childrenLoaded = true;
    auto files = folder.findChildFiles(juce::File::findFiles, false,
                                       tree->engine.getFormatManager().getWildcardForAllFormats());
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b)
              { return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0; });
    for (const auto& file : files)
        if (!file.hasFileExtension("sample")) addSubItem(new AudioFileTreeViewItem(tree, file));
}

std::unique_ptr<juce::Component> GUI_UserSamplesTree::UserSampleTreeViewItem::createItemComponent()
{
    // The tree view takes ownership of the component; row merely remembers where startRename() has
    // to put the name editor.
    auto made = std::make_unique<RowComponent>();
    row = made.get();
    return made;
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::paintItem(juce::Graphics& g, int w, int h)
{
    const float c = float(h) / 2.0f;
    const bool edited = tree->engine.hasFile() && samePath(folder, tree->engine.getFile().getParentDirectory());
    paintRow(g, w, h, "ombrel_solidUser", {c - 8.0f, c - 8.0f, 16.0f, 16.0f}, folder.getFileNameWithoutExtension(),
             edited ? "blue" : "text");
}

juce::PopupMenu GUI_UserSamplesTree::UserSampleTreeViewItem::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem(juce::translate("menu_rename"), [this] { renameSample(); });
    menu.addItem(juce::translate("menu_delete_elip"), [this] { deleteSample(); });
    return menu;
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::itemClicked(const juce::MouseEvent& e)
{
    if (isPopupClick(e)) showMenu(*tree, createMenu(), e);
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::itemDoubleClicked(const juce::MouseEvent&)
{
    load();
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::load()
{
    // A sample's file has the name of its folder, as in "Bass/Bass.sample". If it is missing, the
    // double click does nothing.
    const auto file = folder.getChildFile(folder.getFileName() + ".sample");
    if (!file.existsAsFile()) return;
    // An import writes the model on its own thread until it ends.
    if (ImportGate::claimOrRefuse(tree->editor) == nullptr) return;
    // Opening the row also lists its audio files, through itemOpennessChanged().
    setOpen(true);
    tree->engine.setFile(file);
    tree->engine.load(true);
    tree->os.loadOscillatorSample(tree->oscillator, reference(file).toRawUTF8());
    tree->editor.getFront().updateAll();
    if (tree->onChanged) tree->onChanged();
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::renameSample()
{
    startRename([this] { commitRename(); });
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::startRename(std::function<void()> commit)
{
    // Without a row component there is nowhere to put the editor, and no rename starts.
    if (row == nullptr) return;
    renameEditor.setText(folder.getFileName(), juce::dontSendNotification);
    renameEditor.setFontFollowsHeight(false);
    if (auto* look = dynamic_cast<LookAndFeel*>(&tree->treeView.getLookAndFeel()))
        renameEditor.applyFontToAllText(look->getFont(0));
    renameEditor.setBounds(row->getLocalBounds());
    row->addAndMakeVisible(renameEditor);
    renameEditor.clearFocusOnlyWhileEditing();
    renameEditor.grabKeyboardFocus();
    auto* view = &tree->treeView;
    // Closing the editor can itself cause a focus loss and so call this again; the parent check
    // leaves the second call nothing to remove.
    const auto end = [this, view]
    {
        if (auto* parent = renameEditor.getParentComponent()) parent->removeChildComponent(&renameEditor);
        view->grabKeyboardFocus();
    };
    // Leaving the field drops the typed name; Return is what commits it.
    renameEditor.onFocusLost = end;
    // The editor is closed before the commit, which may open a dialog. Its text survives the
    // removal, and commitRename() reads it from there.
    renameEditor.onReturnKey = [end, commit]
    {
        end();
        commit();
    };
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::commitRename()
{
    auto& ed = tree->editor;
    // The name is refused rather than silently altered: "Kick/1" would become "Kick1", the two
    // differ, and the dialog appears with nothing renamed.
    const auto typed = renameEditor.getText().trim();
    const auto legal = juce::File::createLegalFileName(typed).trim();
    if (typed != legal)
    {
        ed.showDialog("Rename Preset",
                          "Preset names can not contain any of the following characters:\n\n\" , ; : < > * ^ | ? \\ /",
                          "OK", nullptr);
        return;
    }
    const auto old = folder.getFileName();
    // An empty or unchanged name ends here without a message.
    if (legal.isEmpty() || legal == old) return;
    const auto parent = folder.getParentDirectory();
    const auto library = parent.getFileName();
    const auto moved = parent.getChildFile(legal);
    // The folder moves first. If that fails, no file, engine path or slot has been touched yet, so
    // refreshing the views is enough.
    if (!folder.moveFileTo(moved))
    {
        ed.directMemory.updateAll();
        return;
    }
    // The file inside must follow the folder's name, since load() looks for it under that name.
    // Renaming "Bass" to "Sub" first gives "Sub/Bass.sample", then "Sub/Sub.sample".
    moved.getChildFile(old + ".sample").moveFileTo(moved.getChildFile(legal + ".sample"));
    // folder still holds the old path, which is what the engine's file is compared with. An edited
    // sample gets its new path without being loaded again.
    auto& sampleEngine = tree->engine;
    if (samePath(sampleEngine.getFile(), folder.getChildFile(old + ".sample")))
        sampleEngine.setFile(moved.getChildFile(legal + ".sample"));
    // The slots playing it are found as the edit runs, in the sound a load may have left meanwhile.
    OscillatorHelpers::replaceSampleName(tree->os, library + "/" + old, library + "/" + legal);
    ed.directMemory.updateAll();
    // The row still names the old folder.
    rebuildSoon(*tree);
}

void GUI_UserSamplesTree::UserSampleTreeViewItem::deleteSample()
{
    // Copied for the confirmation, because a rebuild may delete this row before the user answers.
    const auto sampleFolder = folder;
    confirmDelete(*tree, sampleFolder.getFileName(), [sampleFolder](GUI_UserSamplesTree& owner)
    {
        auto* safe = &owner;
        auto& sampleEngine = safe->engine;
        auto& engineOs = safe->os;
        const auto name = sampleFolder.getFileName();
        const auto file = sampleFolder.getChildFile(name + ".sample");
        const auto library = Samples::splitUserSampleFile(file).first;
        // If the deleted sample is the edited one, the model is emptied while its file still
        // exists, so the editor no longer refers to it.
        if (samePath(sampleEngine.getFile(), file)) sampleEngine.clear();
        // The slots playing it are found as the edit runs, in the sound a load may have left meanwhile.
        const bool changed = OscillatorHelpers::replaceSampleName(engineOs, library + "/" + name, kEmptySample);
        // Comes after the slots have been switched to the empty sample. Passing false keeps the
        // deletion from following symbolic links out of the folder.
        sampleFolder.deleteRecursively(false);
        if (changed) safe->editor.getFront().updateAll();
        if (safe->onChanged) safe->onChanged();
        if (engineOs.sampleNames != nullptr)
        {
            // The tree takes its folders from this cache, so the library is marked for a rescan
            // before the rebuild is posted.
            engineOs.sampleNames->requestRescan(library);
            engineOs.sampleNames->scan();
        }
        rebuildSoon(*safe);
    });
}

// ---- audio-file rows ----

juce::String GUI_UserSamplesTree::AudioFileTreeViewItem::getTextColourName() const
{
    // At most one kind of selection counts. Files of other samples are plain. With a source
    // selected, that file is blue; otherwise it is the file used by the current zone. With
    // selectedSource at 2, the third source file is blue whatever the current zone is.
    auto& sampleEngine = tree->engine;
    if (!sampleEngine.hasFile() || !samePath(file.getParentDirectory(), sampleEngine.getFile().getParentDirectory())) return "text";
    const auto name = file.getFileName();
    const auto& props = sampleEngine.getProps();
    if (props.selectedSource >= 0)
    {
        const auto files = sampleEngine.getSourceFiles();
        // An index past the end of the list yields an empty name, which no file row matches.
        const auto chosen = props.selectedSource < files.size() ? files[props.selectedSource].getFileName() : juce::String();
        return chosen == name ? "blue" : "text";
    }
    // The variation is clamped before it is used as an index, and the zone is checked against that
    // variation's count, so an empty variation colours nothing.
    const int v = juce::jlimit(0, UserSampleRecords::kMaxVariations - 1, int(props.currentVariation));
    if (props.currentZone >= sampleEngine.getVariation(v).prop.zoneCount) return "text";
    return sampleEngine.getZone(v, props.currentZone).getSourceName() == name ? "blue" : "text";
}

void GUI_UserSamplesTree::AudioFileTreeViewItem::paintItem(juce::Graphics& g, int w, int h)
{
    const float c = float(h) / 2.0f;
    paintRow(g, w, h, "waveform", {c - 8.0f, c - 8.0f, 16.0f, 16.0f}, file.getFileName(), getTextColourName());
}

juce::PopupMenu GUI_UserSamplesTree::AudioFileTreeViewItem::createMenu()
{
    juce::PopupMenu menu;
    const auto& sampleEngine = tree->engine;
    // Deleting a file also removes zones from the edited model, so the item is greyed out for
    // files that lie outside the edited sample's folder.
    const bool own = sampleEngine.hasFile() && file.isAChildOf(sampleEngine.getFile().getParentDirectory());
    menu.addItem(juce::translate("menu_delete_elip"), own, false, [this] { deleteSample(); });
    return menu;
}

void GUI_UserSamplesTree::AudioFileTreeViewItem::itemClicked(const juce::MouseEvent& e)
{
    if (isPopupClick(e)) showMenu(*tree, createMenu(), e);
}

void GUI_UserSamplesTree::AudioFileTreeViewItem::deleteSample()
{
    const auto audio = file;
    confirmDelete(*tree, audio.getFileName(), [audio](GUI_UserSamplesTree& owner)
    {
        auto* safe = &owner;
        auto& sampleEngine = safe->engine;
        // Another sample may have been loaded while the question was open. If the file is no
        // longer among the engine's sources, neither zones nor file are touched.
        bool listed = false;
        for (const auto& f : sampleEngine.getSourceFiles())
            listed = listed || samePath(f, audio);
        if (!listed) return;
        // Zones refer to their audio by file name without a folder, so that is what is compared.
        const auto name = audio.getFileName();
        // A removal moves the variation's last zone into the freed place: walk backwards.
        for (int v = UserSampleRecords::kMaxVariations - 1; v >= 0; --v)
            for (int z = int(sampleEngine.getVariation(v).prop.zoneCount) - 1; z >= 0; --z)
                if (sampleEngine.getZone(v, z).getSourceName() == name) sampleEngine.removeZone(v, z);
        ::OSHelpers::Samples::updateSampleSlot(safe->os, safe->getOscillator());
        // The file goes last, once the zones that name it have been removed and the slot has been
        // updated.
        audio.deleteFile();
        safe->editor.directMemory.updateAll();
        if (safe->onChanged) safe->onChanged();
        rebuildSoon(*safe);
    });
}

void GUI_UserSamplesTree::AudioFileTreeViewItem::itemDoubleClicked(const juce::MouseEvent&)
{
    auto& sampleEngine = tree->engine;
    const auto parent = file.getParentDirectory();
    const auto sampleFile = parent.getChildFile(parent.getFileName() + ".sample");
    // A file of the sample already being edited skips the load, so edits in the model are kept and
    // just the selection moves. For another sample, that one is loaded first, because the
    // selection is looked up in the engine's model.
    if (!samePath(sampleFile, sampleEngine.getFile()) && sampleFile.existsAsFile())
    {
        if (ImportGate::claimOrRefuse(tree->editor) == nullptr) return;
        sampleEngine.setFile(sampleFile);
        sampleEngine.load(true);
        tree->os.loadOscillatorSample(tree->oscillator, reference(sampleFile).toRawUTF8());
        tree->editor.getFront().updateAll();
    }
    selectSourceFile(tree->editor, sampleEngine, file);
    if (tree->onChanged) tree->onChanged();
}

void GUI_UserSamplesTree::AudioFileTreeViewItem::selectSourceFile(OrvelEditor& editor, SampleEditorEngine& engine,
                                                                   const juce::File& audio)
{
    // Selects the zone that uses the file, or the file itself when no zone does. The search runs
    // from the last variation and zone downwards, so with zones 0 and 3 of the same variation
    // using it, zone 3 is chosen.
    const auto name = audio.getFileName();
    auto& props = engine.getProps();
    for (int v = UserSampleRecords::kMaxVariations - 1; v >= 0; --v)
        for (int z = int(engine.getVariation(v).prop.zoneCount) - 1; z >= 0; --z)
            if (engine.getZone(v, z).getSourceName() == name)
            {
                // -1 means that no source file is selected by itself, which makes
                // getTextColourName() go by the current zone.
                props.selectedSource = -1;
                props.currentVariation = u8(v);
                props.currentZone = u16(z);
                editor.directMemory.fieldChanged(&props.currentVariation);
                editor.directMemory.fieldChanged(&props.currentZone);
                zoomToZone(editor, engine, engine.getZone(v, z));
                return;
            }
    const auto files = engine.getSourceFiles();
    int index = -1;
    for (int i = 0; i < files.size() && index < 0; ++i)
        if (samePath(files[i], audio)) index = i;
    // The file is neither used by a zone nor a source of the edited sample, so selection and view
    // stay as they are.
    if (index < 0) return;
    props.selectedSource = i16(index);
    editor.directMemory.fieldChanged(&props.selectedSource);
    auto* buffer = engine.getSourceBuffer(name);
    // With no zone to fit, the view covers the whole file, or 0 to 100 if its buffer isn't
    // available.
    props.viewStart = 0.0;
    props.viewEnd = buffer != nullptr ? double(buffer->getNumSamples()) : 100.0;
    editor.directMemory.fieldChanged(&props.viewStart);
    editor.directMemory.fieldChanged(&props.viewEnd);
}
} // namespace Tarq
