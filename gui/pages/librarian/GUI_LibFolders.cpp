/*
 * Shows the librarian's folders as a grid with collapsible groups, each as list rows or icon
 * tiles. Rows come from the librarian through showRows; updateContent turns them into items by
 * putting "All Presets" first and a header before each group, so row and item indexes differ and
 * itemOfRow converts. A user's selection goes back to the librarian as row numbers in one
 * asynchronous update. Renaming, deleting, favourites, bookmark drops and archive imports are
 * checked here and carried out by the librarian, the database or a background thread, and
 * callbacks that may outlive the grid hold safe pointers.
 */
#include "gui/pages/librarian/GUI_LibFolders.h"

#include "gui/pages/librarian/GUI_Librarian.h"
#include "foundation/BackgroundThreads.h"
#include "gui/pages/librarian/LibrarianSearch.h"

#include "content/library/ExpansionImporter.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/toolkit/dialogs/FileDialog.h"

#include <optional>

namespace
{
// The index is also the group's bit in the expanded and icons masks, which are cut to eight bits,
// so it has to stay below 8. A group that is not in the list counts as index 0 and shares that
// group's bits.
int groupIndexOf(const juce::String& group)
{
    for (int i = 0; i < int(std::size(LibrarianSearch::groupNames)); ++i)
        if (group == LibrarianSearch::groupNames[i])
            return i;
    return 0;
}

const juce::String allPresetsKey = "all/All Presets";

// A typed folder name as a file name: the reserved characters go, and a name over 128 characters keeps a short
// ending after its last full stop.
juce::String legalFolderName(const juce::String& typed)
{
    auto name = typed.removeCharacters(LibrarianSearch::reservedNameCharacters);
    if (name.length() > 128)
    {
        const int dot = name.lastIndexOfChar('.');
        // An ending counts as such within the last 12 characters. For a name of 140 with its dot
        // at 135, the 5 characters from the dot are kept and the front is cut to 123, 128 in all.
        if (dot >= 0 && dot >= name.length() - 12)
        {
            const auto ending = name.substring(dot);
            name = name.substring(0, 128 - ending.length()) + ending;
        }
        else
            name = name.substring(0, 128);
    }
    // Trimmed last, so a name made of spaces and reserved characters comes out empty, which
    // commitRename refuses.
    return name.trim();
}

juce::Font roleFont(const juce::Component& c, int role, float fallbackHeight)
{
    // Under any other look-and-feel the role has no meaning, so a default font of the given height
    // is used.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel()))
        return lf->getFont(role);
    return juce::Font(fallbackHeight);
}

juce::Font weightFont(const juce::Component& c, int weight, float height)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel()))
        return lf->getFont(weight, height);
    return juce::Font(height, juce::Font::bold);
}

// Draws nothing: the wide click area of a header that expands or collapses it.
class InvisibleButton : public juce::Button
{
public:
    InvisibleButton() : juce::Button("expandExtra")
    {
        // It repeats what the expand button does, so it stays out of the keyboard focus order and
        // the accessibility tree.
        setWantsKeyboardFocus(false);
        setAccessible(false);
    }
    void paintButton(juce::Graphics&, bool, bool) override {}
};
} // namespace

// A group header: the group's name with its add, list, icons and expand buttons. A click on it selects nothing.
class GUI_LibFolders::GUI_GroupItem : public juce::Component
{
public:
    explicit GUI_GroupItem(GUI_LibFolders& o) : owner(o)
    {
        // The toggles show the group's state as setItem last set it; a click changes the masks in
        // the grid, and the rebuild brings the new state back.
        for (auto* b : {&expand, &add, &icons, &list})
            b->setClickingTogglesState(false);
        addAndMakeVisible(expand);
        addAndMakeVisible(expandExtra);
        addAndMakeVisible(add);
        addAndMakeVisible(icons);
        addAndMakeVisible(list);
        // The item is read at the moment of the click, so a header reused for another group acts
        // on the one it shows then.
        expand.onClick = [this] { owner.setGroupExpanded(item.name, !item.expanded); };
        expandExtra.onClick = expand.onClick;
        icons.onClick = [this] { owner.setGroupIcons(item.name, true); };
        list.onClick = [this] { owner.setGroupIcons(item.name, false); };
        add.onClick = [this] { addFolder(); };
        setSize(305, 50);
    }

    void setItem(int newIndex, const FolderGridItem& newItem)
    {
        index = newIndex;
        item = newItem;
        setTitle({});
        expand.setToggleState(item.expanded, juce::dontSendNotification);
        icons.setToggleState(item.icons, juce::dontSendNotification);
        list.setToggleState(!item.icons, juce::dontSendNotification);
        // These are the names buildAddMenu knows; a group added to one place needs the other as
        // well.
        add.setVisible(item.name == "User" || item.name == "Folders" || item.name == "3rd Party");
        repaint();
    }

    void addFolder()
    {
        auto menu = owner.buildAddMenu(item.name);
        menu.setLookAndFeel(&getLookAndFeel());
        // The menu's actions capture the grid without a safe pointer. The deletion check cancels
        // the menu when this button goes, and the button is destroyed together with the grid.
        menu.showMenuAsync(Tarq::PopupPlacement::menuOptions(add).withDeletionCheck(add));
    }

    void resized() override
    {
        expand.setBounds(290, 17, 16, 16);
        // At a width of 305 this covers 0..228, which includes the add button at 200. That one
        // still gets its clicks because it was added later and lies in front.
        expandExtra.setBounds(0, 0, getWidth() / 4 * 3, getHeight());
        add.setBounds(200, 17, 16, 16);
        icons.setBounds(260, 17, 16, 16);
        list.setBounds(230, 17, 16, 16);
    }

    void lookAndFeelChanged() override
    {
        const auto text = findColour(0x2000004, true);
        const auto normal = text.withMultipliedAlpha(0.5f);
        for (auto* b : {&expand, &add, &icons, &list})
            b->setColours(normal, normal.brighter(0.4f), text);
    }
    // The colours are looked up through the parents, so they have to be read again once the header
    // is attached to the grid or moved.
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    void paint(juce::Graphics& g) override
    {
        const auto bg = findColour(0x200000D, true);
        juce::ColourGradient fade(bg, 0.0f, 0.0f, bg.withAlpha(0.0f), 0.0f, float(getHeight()), false);
        // The background holds its full strength for the upper 80 percent and fades out below, so
        // folders scrolling under a pinned header disappear gradually.
        fade.addColour(0.8, bg);
        g.setGradientFill(fade);
        g.fillRect(getLocalBounds());
        const auto text = owner.findColour(0x2000004, true);
        g.setColour(text);
        g.setFont(weightFont(*this, 600, 18.0f));
        g.drawText(item.name, juce::Rectangle<int>(20, 0, juce::jmax(getWidth() - 40, 0), getHeight()),
                   juce::Justification::centredLeft, true);
        g.setColour(text.withMultipliedAlpha(0.1f));
        g.fillRect(0, 0, getWidth(), juce::jmin(getHeight(), 1));
    }

    GUI_LibFolders& owner;
    FolderGridItem item;
    int index = -1;
    // Where layoutItems put the header before any pinning; updateStickyItems moves the holder away
    // from here and needs this to put it back.
    juce::Rectangle<int> homeBounds;
    Tarq::PathButton expand{"expand", "inline:chevronUp", "inline:chevronDown", 1, 0.1f};
    InvisibleButton expandExtra;
    Tarq::PathButton add{"add", "inline:plus", 1, 0.15f};
    Tarq::PathButton icons{"icons", "inline:icons", 1, 0.1f};
    Tarq::PathButton list{"list", "inline:list", 1, 0.1f};
};

GUI_LibFolders::GUI_LibFolders(GUI_Librarian& owner) : Tarq::GridView({}, nullptr), librarian(owner)
{
    setName("folders");
    setTitle("folders");
    setMultipleSelectionEnabled(true);
    setModel(this);
    // The spinner is created for a database whose first scan is still to finish; otherwise it is
    // never made visible.
    if (!librarian.getDatabase().isScanned())
    {
        spinner.setColour(Tarq::Spinner::foregroundColourId, juce::Colours::white.withAlpha(0.3f));
        spinner.setColour(Tarq::Spinner::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(spinner);
    }
}

GUI_LibFolders::~GUI_LibFolders()
{
    // The grid is its own model and its own async updater. Editor, pending update and model link
    // are released here, while the members their callbacks use still exist.
    renameEditor.reset();
    cancelPendingUpdate();
    setModel(nullptr);
}

void GUI_LibFolders::resized()
{
    GridView::resized();
    const int side = getWidth() / 3;
    spinner.setBounds(getLocalBounds().withSizeKeepingCentre(side, side));
}

void GUI_LibFolders::showRows(const juce::Array<FolderRow>& newRows, const juce::Array<int>& selectedRows)
{
    // While this is set, selectedItemsChanged stays quiet; otherwise the librarian would be told
    // about a selection it has just handed over.
    const juce::ScopedValueSetter<bool> quiet(showing, true);
    // A rebuild is needed for a changed key, count or group; the id takes no part in the
    // comparison.
    if (!sameRows(newRows, rows))
    {
        rows = newRows;
        updateContent();
    }
    juce::SparseSet<int> chosen;
    for (int row : selectedRows)
        if (const int item = itemOfRow(row); item >= 0)
            chosen.addRange({item, item + 1});
    // With no listed row selected, item 0 is highlighted, which is "All Presets".
    if (chosen.isEmpty())
        chosen.addRange({0, 1});
    if (chosen != getSelectedItems())
        setSelectedItems(chosen, juce::dontSendNotification);
    // A freshly imported expansion is chosen once the rescan has listed it.
    if (pendingFolder.isNotEmpty())
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getReference(i).key == pendingFolder)
            {
                pendingFolder.clear();
                // Posted rather than called, because showing is still true here and the selection
                // would not reach the librarian. The key is cleared beforehand, so the folder is
                // chosen a single time.
                juce::MessageManager::callAsync([safe = juce::Component::SafePointer<GUI_LibFolders>(this), i] {
                    if (safe != nullptr)
                        safe->selectRow(i);
                });
                break;
            }
}

// Rebuilds the item list from rows. Two rows of the group "Folders" become item 0 "All Presets",
// item 1 the header, and items 2 and 3 for rows 0 and 1. Pointers from getGridItem into the old
// list are invalid afterwards.
void GUI_LibFolders::updateContent()
{
    items.clear();
    int allCount = 0;
    // The history and the bookmark lists do not add to the total: folders of 10 and 5 presets with
    // a bookmark list of 3 show 15.
    for (const auto& row : rows)
        if (!row.key.startsWith(Tarq::PresetKeys::history) && !row.key.startsWith(Tarq::PresetKeys::bookmark))
            allCount += row.count;
    // The row -1 marks the one folder item with no row behind it; the code below tests for it
    // before using a row.
    items.add({allPresetsKey, {}, 1, allCount, -1, true, false});

    juce::StringArray seen;
    auto addGroup = [&](const juce::String& group) {
        const int g = groupIndexOf(group);
        // In a header the slot that holds the row of a folder carries the group index instead, so
        // row may be read as a row where kind is 1 and not otherwise.
        FolderGridItem header{{}, group, 0, 0, g, ((groups.expanded >> g) & 1) != 0, ((groups.icons >> g) & 1) != 0};
        if (!seen.contains(group))
        {
            items.add(header);
            seen.add(group);
        }
        // The header is returned for a group already listed too, because its folders take their
        // expanded and icons flags from it.
        return header;
    };
    // "Folders" always heads the groups below it, even with no folder of its own.
    const int folders = groupIndexOf("Folders");
    for (int r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows.getReference(r);
        // The test compares positions in the group list, so it relies on rows arriving in that
        // order.
        if (!seen.contains("Folders") && groupIndexOf(row.group) > folders)
            addGroup("Folders");
        const auto group = addGroup(row.group);
        items.add({row.key, {}, 1, row.count, r, group.expanded, group.icons});
    }
    GridView::updateContent();
}

int GUI_LibFolders::itemOfRow(int row) const
{
    if (row < 0)
        return -1;
    // The kind has to be tested along with the row, since a header's group index could equal the
    // row sought.
    for (int i = 0; i < items.size(); ++i)
        if (items.getReference(i).kind == 1 && items.getReference(i).row == row)
            return i;
    return -1;
}

const FolderGridItem* GUI_LibFolders::getGridItem(int index) const
{
    return juce::isPositiveAndBelow(index, items.size()) ? &items.getReference(index) : nullptr;
}

void GUI_LibFolders::selectRow(int row)
{
    // A row that is not listed leaves selection and scroll position as they are.
    if (const int item = itemOfRow(row); item >= 0)
    {
        selectItem(item);
        scrollToEnsureItemIsVisible(item);
    }
}

bool GUI_LibFolders::isItemSelectable(int item)
{
    return juce::isPositiveAndBelow(item, items.size()) && items.getReference(item).kind == 1;
}

// Gives the grid the component for an item, reusing the existing one if it is of the right kind.
// The existing component is owned by this call: it is either returned or deleted, as when a
// rebuild puts a header where a folder was.
juce::Component* GUI_LibFolders::refreshComponentForItem(int index, bool selected, juce::Component* existing)
{
    if (!juce::isPositiveAndBelow(index, items.size()))
    {
        delete existing;
        return nullptr;
    }
    const auto& item = items.getReference(index);
    if (item.kind == 0)
    {
        auto* header = dynamic_cast<GUI_GroupItem*>(existing);
        if (header == nullptr)
        {
            delete existing;
            header = new GUI_GroupItem(*this);
        }
        header->setItem(index, item);
        return header;
    }
    auto* folder = dynamic_cast<GUI_FolderItem*>(existing);
    if (folder == nullptr)
    {
        delete existing;
        folder = new GUI_FolderItem(*this);
        // Clicks go to the grid's item holder, which selects; only a rename editor inside takes them.
        folder->setInterceptsMouseClicks(false, true);
    }
    // Components are reused for other items, so the drop mark is set again from the stored index
    // each time.
    folder->dragOver = index == dragOverItem;
    folder->setItem(index, item, selected);
    return folder;
}

void GUI_LibFolders::GUI_FolderItem::setItem(int newIndex, const FolderGridItem& newItem, bool isSelected)
{
    index = newIndex;
    item = newItem;
    selected = isSelected;
    setTitle(owner.getItemTitle(index));
    // A folder in a collapsed group stays in the item list, which keeps the indexes stable, but
    // takes no space. "All Presets" has row -1 and so keeps the list shape.
    if (!item.expanded)
        setSize(0, 0);
    else if (item.icons && item.row >= 0)
        setSize(100, 142);
    else
        setSize(305, 45);
    repaint();
}

// Places the items from left to right and starts a new line when the next one does not fit. In a
// width of 310, tiles of 100 stand at x = 0, 100 and 200 and the fourth goes to the next line; a
// header of 305 fills a line by itself.
bool GUI_LibFolders::layoutItems()
{
    const int width = getViewport().getWidth() - getLookAndFeel().getDefaultScrollbarWidth();
    int x = 0, y = 0, lineBottom = 0;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* holder = getItemComponent(i);
        if (holder == nullptr)
            continue;
        const int w = holder->getWidth(), h = holder->getHeight();
        if (x + w > width)
        {
            y = lineBottom;
            x = 0;
            // Reset so that the height of the old line does not carry over into the new one.
            lineBottom = 0;
        }
        const bool header = items.getReference(i).kind == 0;
        // A header gets 8 pixels of air after the folders of the group above, but none directly
        // after another header.
        if (header && i > 0 && items.getReference(i - 1).kind == 1)
            y += 8;
        holder->setTopLeftPosition(x, y);
        x += w;
        lineBottom = juce::jmax(lineBottom, y + h);
        if (header)
            if (auto* group = dynamic_cast<GUI_GroupItem*>(getComponentForItem(i)))
                group->homeBounds = holder->getBounds();
    }
    return true;
}

// Keeps "All Presets" at the top of the visible area and the current group's header below it. All
// headers are first put back to their home places, because the last scroll may have left them
// pinned.
void GUI_LibFolders::updateStickyItems()
{
    juce::Array<juce::Component*> headers;
    juce::Array<juce::Rectangle<int>> homes;
    for (int i = 0; i < items.size(); ++i)
        if (auto* group = dynamic_cast<GUI_GroupItem*>(getComponentForItem(i)))
            if (auto* holder = getItemComponent(i))
            {
                holder->setBounds(group->homeBounds);
                holder->toFront(false);
                headers.add(holder);
                homes.add(group->homeBounds);
            }
    auto* all = getItemComponent(0);
    if (all == nullptr)
        return;
    all->setTopLeftPosition(0, 0);
    all->toFront(false);
    // With accessibleKeyboard on, nothing is pinned: the items stay where the layout put them.
    const auto* accessible = groups.accessibleKeyboard;
    if (accessible != nullptr && *accessible)
        return;

    const int scroll = getViewport().getViewPositionY();
    all->setTopLeftPosition(0, scroll);
    // The lower edge of the pinned "All Presets" item, in the coordinates of the scrolled content.
    const int pin = scroll + all->getHeight();
    // From the last header up: each one above the pin sticks to it, pushed up by the header that follows.
    std::optional<int> next;
    for (int i = headers.size(); --i >= 0;)
    {
        auto* holder = headers.getUnchecked(i);
        const auto home = homes.getReference(i);
        int y = home.getY();
        // With scroll 200 and an item height of 45, pin is 245. If headers 50 high have their
        // homes at 45 and 260, the second stays at 260 and the first would cover it at 245, so it
        // is pushed up to 210.
        if (home.getY() < pin)
            y = next.has_value() && pin + home.getHeight() > *next ? *next - home.getHeight() : pin;
        holder->setTopLeftPosition(home.getX(), y);
        // This is the moved position, not the home, so the header above is pushed by where this
        // one really stands.
        next = y;
    }
    // The pinned "All Presets" stays above the headers pushed under it.
    all->toFront(false);
}

void GUI_LibFolders::listWasScrolled()
{
    // Scrolling before the librarian is built, for instance during setup, must not overwrite the
    // stored position.
    if (librarian.isBuilt())
        librarian.getSettings().folderViewPosition = getViewport().getViewPositionY();
    updateStickyItems();
}

juce::String GUI_LibFolders::getItemTitle(int index)
{
    const auto* item = getGridItem(index);
    if (item == nullptr || item->kind == 0)
        return {};
    if (item->row < 0)
        return "All Presets";
    // Folder keys begin with a four-character prefix such as "dir/"; the name starts after it.
    return librarian.getDatabase().getFolderDisplayName(item->key.substring(4));
}

// Several changes in a row are gathered into one asynchronous update, so the librarian gets the
// final selection once.
void GUI_LibFolders::selectedItemsChanged(int)
{
    if (!showing)
        triggerAsyncUpdate();
}

void GUI_LibFolders::handleAsyncUpdate()
{
    juce::Array<int> selected;
    const auto& chosen = getSelectedItems();
    // "All Presets" stands for no folder selection, even together with other items.
    if (!chosen.contains(0))
        for (int i = 0; i < chosen.size(); ++i)
            if (const auto* item = getGridItem(chosen[i]); item != nullptr && item->kind == 1 && item->row >= 0)
                selected.add(item->row);
    librarian.setSelectedFolderRows(selected);
}

bool GUI_LibFolders::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'a' || key.getKeyCode() == 'A'))
    {
        // Every folder, but not "All Presets", the bookmark lists or the history.
        juce::SparseSet<int> chosen;
        for (int i = 0; i < items.size(); ++i)
        {
            const auto& item = items.getReference(i);
            if (item.kind == 1 && item.row >= 0 && !item.key.startsWith("all/") && !item.key.startsWith("fav/")
                && !item.key.startsWith("sep/") && !item.key.startsWith("his/"))
                chosen.addRange({i, i + 1});
        }
        // This sends the usual notification, so the librarian learns of the new selection through
        // selectedItemsChanged.
        setSelectedItems(chosen);
        return true;
    }
    return GridView::keyPressed(key);
}

// Takes over masks that come from outside. It leaves out groupsChanged, so the librarian is not
// refreshed and onChanged is not called in return.
void GUI_LibFolders::setGroupMasks(std::uint8_t expanded, std::uint8_t icons)
{
    if (expanded == groups.expanded && icons == groups.icons)
        return;
    groups.expanded = expanded;
    groups.icons = icons;
    updateContent();
}

void GUI_LibFolders::setGroupExpanded(const juce::String& group, bool expanded)
{
    // Index 2 gives the bit 4: masks of 3 become 7 when the group expands and go back to 3 when it
    // collapses.
    const auto bit = std::uint8_t(1u << groupIndexOf(group));
    groups.expanded = std::uint8_t(expanded ? groups.expanded | bit : groups.expanded & ~bit);
    groupsChanged(true);
}

void GUI_LibFolders::setGroupIcons(const juce::String& group, bool icons)
{
    const auto bit = std::uint8_t(1u << groupIndexOf(group));
    groups.icons = std::uint8_t(icons ? groups.icons | bit : groups.icons & ~bit);
    groupsChanged(false);
}

void GUI_LibFolders::groupsChanged(bool expandedChanged)
{
    updateContent();
    // Expanding or collapsing also makes the librarian store its state, recount the categories and
    // search again. Switching between icons and list changes the look alone and skips that.
    if (expandedChanged && librarian.isBuilt())
    {
        librarian.storeState();
        librarian.refreshCategories();
        librarian.findResults();
    }
    groups.onChanged();
}

// ---- painting

bool GUI_LibFolders::GUI_FolderItem::isHovered() const
{
    // The folder lets the mouse through to the holder around it, so the holder is asked; true
    // includes its children.
    const auto* holder = getParentComponent();
    return holder != nullptr && holder->isMouseOver(true);
}

void GUI_LibFolders::GUI_FolderItem::paint(juce::Graphics& g)
{
    const auto text = owner.findColour(0x2000004, true);
    // The row test keeps "All Presets" out, whose -1 is also the value of renamingRow when no
    // rename is running.
    const bool renaming = owner.renameEditor != nullptr && owner.renamingRow == item.row && item.row >= 0;
    // The first item is pinned above the others, so it needs an opaque background or the folders
    // passing below would show through.
    if (index == 0)
        g.fillAll(findColour(0x200000D, true));
    if (item.icons && item.row >= 0)
        paintTile(g, text, renaming);
    else
        paintList(g, text, renaming);
}

void GUI_LibFolders::GUI_FolderItem::paintGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    static const std::pair<const char*, const char*> glyphs[] = {{"all/", "inline:all"},
                                                                 {"usr/", "inline:ombrel_solidUserAstronaut"},
                                                                 {"fav/", "inline:ombrel_solid_bookmark"},
                                                                 {"his/", "inline:ombrel_history"}};
    // A key with none of these prefixes draws nothing here; "dir/" folders get their picture from
    // expansionIcons instead.
    for (const auto& [prefix, icon] : glyphs)
        if (item.key.startsWith(prefix))
        {
            g.setColour(colour);
            g.fillPath(Tarq::getIconImage(icon, 0, area, 0.0f));
            return;
        }
}

void GUI_LibFolders::GUI_FolderItem::paintList(juce::Graphics& g, juce::Colour text, bool renaming)
{
    const int w = getWidth(), h = getHeight();
    // The lowest 5 pixels stay free as the gap to the next row.
    const auto r = juce::Rectangle<int>(0, 0, w, h - 5).toFloat();
    const bool highlight = selected || isHovered();
    if (highlight)
        Tarq::fillRoundedRectangle(g, owner.findColour(selected ? 0x2000010 : 0x2000011, true), 15,
                                   text.withMultipliedAlpha(0.1f), r, 3.0f, 1.0f);
    if (dragOver)
    {
        g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
        g.fillRoundedRectangle(r, 3.0f);
    }
    const auto iconColour = text.withMultipliedAlpha(selected ? 1.0f : 0.5f);
    // In a row of 305 by 45, avail is 265, iw is 34 and ih is 40, which puts the icon box at x =
    // 20, y = 3.
    const int avail = juce::jmax(w - 40, 0), iw = juce::jmin(avail, 34), ih = juce::jmax(h - 5, 0);
    const auto box = juce::Rectangle<int>(iw / 2 + 3, ih / 2 - 17, 34, 34).toFloat();
    g.setColour(owner.findColour(0x2000017, true));
    g.fillRoundedRectangle(box, 4.0f);
    if (item.key.startsWith("dir/"))
        owner.expansionIcons->drawIcon(g, item.key.substring(4), box, highlight, iconColour);
    else
        paintGlyph(g, {box.getX() + 8, box.getY() + 8, 18, 18}, iconColour);

    // In the same row rest is 221 and cw is 41; the count box starts at x = 244 and the name gets
    // 64..244 to its left.
    const int gap = juce::jmin(avail - iw, 10), rest = avail - iw - gap, cw = juce::jmin(rest, 41);
    const auto countBox = juce::Rectangle<float>(float(avail) - 0.5f - float(cw) / 2.0f, float(ih / 2 - 10), 41, 20);
    const auto font = roleFont(owner, 12, 13.0f);
    g.setFont(font.withHeight(12.0f));
    g.setColour(text.withMultipliedAlpha(selected ? 1.0f : 0.5f));
    g.drawText(GUI_Count::format(item.count), countBox, juce::Justification::centred, false);
    g.setColour(text.withAlpha(0.1f));
    g.drawRoundedRectangle(countBox, 5.0f, 1.0f);

    // The rename editor lies over the name, so the text beneath it is left out.
    if (renaming)
        return;
    const auto name = owner.getItemTitle(index);
    const auto area = juce::Rectangle<int>(20 + iw + gap, 0, juce::jmax(rest - cw, 0), ih);
    const auto colour = text.withMultipliedAlpha(selected ? 1.0f : 0.7f);
    g.setFont(font);
    // Long names fade out before the count.
    if (float(area.getX()) + font.getStringWidthFloat(name) >= countBox.getX() - 5.0f)
        g.setGradientFill(juce::ColourGradient(colour, float(area.getRight() - 30), 0.0f, colour.withAlpha(0.0f),
                                               float(area.getRight()), 0.0f, false));
    else
        g.setColour(colour);
    g.drawText(name, area, juce::Justification::centredLeft, false);
}

void GUI_LibFolders::GUI_FolderItem::paintTile(juce::Graphics& g, juce::Colour text, bool renaming)
{
    // In a tile of 100 by 142, side is 96: the picture square is 90 wide at 5, 5, and the name
    // gets the 36 pixels from y = 101 on.
    const int iw = juce::jmax(getWidth() - 4, 0), ih = juce::jmax(getHeight() - 4, 0), side = juce::jmin(iw, ih);
    const auto s = juce::Rectangle<int>(5, 5, juce::jmax(iw - 6, 0), juce::jmax(side - 6, 0)).toFloat();
    const bool hover = isHovered();
    if (selected || hover)
        Tarq::fillRoundedRectangle(g, owner.findColour(selected ? 0x2000014 : 0x2000010, true), 15,
                                   text.withMultipliedAlpha(0.1f), juce::Rectangle<int>(2, 2, iw, ih).toFloat(), 7.0f,
                                   1.0f);
    if (dragOver)
    {
        g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
        g.fillRoundedRectangle(juce::Rectangle<int>(2, 2, iw, ih).toFloat(), 7.0f);
    }
    g.setColour(owner.findColour(0x200000E, true));
    g.fillRoundedRectangle(s, 4.0f);
    const auto iconColour = text.withMultipliedAlpha(selected ? 1.0f : 0.5f);
    if (item.key.startsWith("dir/"))
        owner.expansionIcons->drawIcon(g, item.key.substring(4),
                                      {13.0f, 13.0f, juce::jmax(s.getWidth() - 16, 0.0f), juce::jmax(s.getHeight() - 16, 0.0f)},
                                      selected || hover, iconColour);
    else
        paintGlyph(g,
                   {s.getX() + 0.225f * s.getHeight(), s.getY() + 0.225f * s.getHeight(),
                    juce::jmax(s.getWidth() - 0.45f * s.getHeight(), 0.0f), juce::jmax(0.55f * s.getHeight(), 0.0f)},
                   iconColour);
    if (renaming)
        return;
    g.setColour(text);
    g.setFont(roleFont(owner, 0, 13.0f));
    juce::AttributedString wrapped(owner.getItemTitle(index));
    wrapped.setJustification(juce::Justification::centredTop);
    wrapped.setColour(text);
    wrapped.setFont(roleFont(owner, 0, 13.0f));
    wrapped.setLineSpacing(0.1f * roleFont(owner, 0, 13.0f).getHeight());
    wrapped.draw(g, juce::Rectangle<int>(10, 5 + side, juce::jmax(iw - 16, 0), juce::jmax(ih - side - 6, 0)).toFloat());
}

void GUI_LibFolders::itemClicked(int index, const juce::MouseEvent& e)
{
    const auto* item = getGridItem(index);
    // Headers and "All Presets" have no context menu, and a plain click is left to the grid's
    // selection.
    if (!e.mods.isPopupMenu() || item == nullptr || item->kind != 1 || item->row < 0)
        return;
    auto menu = buildMenu(item->row);
    menu.setLookAndFeel(&getLookAndFeel());
    auto* target = getComponentForItem(index);
    auto options =
        juce::PopupMenu::Options().withMousePosition().withParentComponent(Tarq::PopupPlacement::menuParentFor(*this));
    // Ties the menu to the clicked item: it is cancelled when that component is deleted, before
    // its actions could reach a grid that is gone.
    if (target != nullptr) options = options.withDeletionCheck(*target);
    menu.showMenuAsync(options);
}

// Builds the context menu of one folder from the prefix of its key, whether it belongs to an
// expansion, and the settings. The actions keep the row number and look the folder up again when
// they run. A row that no longer exists gives an empty menu.
juce::PopupMenu GUI_LibFolders::buildMenu(int row)
{
    juce::PopupMenu menu;
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return menu;
    const auto key = rows.getReference(row).key;
    const int count = rows.getReference(row).count;
    auto& db = librarian.getDatabase();
    using namespace Tarq::PresetKeys;
    // The history is not a folder of the user's making: it can be cleared and nothing else.
    if (key.startsWith(history))
    {
        menu.addItem(juce::translate("lib_exp_clear"), [this] { clearHistory(); });
        return menu;
    }
    const bool inExpansion = db.isInExpansionFolder(key);
    if (librarian.getSettings().expansionMenus)
    {
        menu.addItem(juce::translate("lib_exp_new"), [this] { newFolder(); });
        menu.addItem(juce::translate("lib_exp_new_exp"), [this] { newExpansion(); });
        if (!inExpansion && !key.startsWith(user))
            menu.addItem(juce::translate("lib_exp_rename"), [this, row] { startRename(row); });
        menu.addSeparator();
    }
    menu.addItem(juce::translate("lib_folder_new_bookmarks"), [this] { newBookmarkList(); });
    if (key.startsWith(bookmark))
        menu.addItem(juce::translate("lib_folder_rename"), [this, row] { startRename(row); });
    if (key.startsWith(library))
    {
        // The state is read now and captured, so the action does what its label says.
        const bool favourite = db.isFavoriteFolder(key);
        menu.addItem(juce::translate(favourite ? "lib_folder_unfav" : "lib_folder_fav"),
                     [this, row, favourite] { setFavorite(row, !favourite); });
    }
    menu.addSeparator();
    // Folders of an installed expansion are not the user's to delete; the user's own folder only empties.
    if (key.startsWith(user) || key.startsWith(bookmark) || !inExpansion)
        menu.addItem(juce::translate(count != 0 ? "menu_delete_elip" : "menu_delete"),
                     !key.startsWith(user) || count != 0, false, [this, row] { deleteFolder(row); });
    // The hook gets the finished menu, so whatever it adds comes after the entries above.
    librarian.getSettings().onExpansionPopupMenu(menu);
    return menu;
}

// Builds the menu of a header's add button. "Folders" without expansionMenus, and groups not named
// here, give an empty menu.
juce::PopupMenu GUI_LibFolders::buildAddMenu(const juce::String& group)
{
    juce::PopupMenu menu;
    if (group == "Folders" && librarian.getSettings().expansionMenus)
    {
        menu.addItem(juce::translate("lib_exp_new"), [this] { newFolder(); });
        menu.addItem(juce::translate("lib_exp_import"), [this] { importExpansion(); });
    }
    else if (group == "3rd Party")
    {
        menu.addItem(juce::translate("lib_exp_new_exp"), [this] { newExpansion(); });
        menu.addItem(juce::translate("lib_exp_import"), [this] { importExpansion(); });
    }
    else if (group == "User")
        menu.addItem(juce::translate("lib_folder_new_bookmarks"), [this] { newBookmarkList(); });
    return menu;
}

// Finds a free key by numbering: with "dir/New folder" taken it tries "dir/New folder (2)", then
// "(3)". A library key also counts as taken when its folder exists on disk, even if the database
// does not list it.
juce::String GUI_LibFolders::makeUniqueKey(const juce::String& base) const
{
    auto& db = librarian.getDatabase();
    auto taken = [&db](const juce::String& key) {
        return db.getFolders().contains(key)
               || (key.startsWith(Tarq::PresetKeys::library) && presetKeyToFile(key).exists());
    };
    auto key = base;
    for (int n = 2; taken(key); ++n)
        key = base + " (" + juce::String(n) + ")";
    return key;
}

int GUI_LibFolders::newFolder()
{
    // The provisional name goes straight into the rename editor; a cancelled rename keeps it. A
    // negative row means that nothing was created.
    const int row = librarian.createFolder(makeUniqueKey("dir/New folder"));
    if (row >= 0)
        startRename(row);
    return row;
}

int GUI_LibFolders::newExpansion()
{
    // An expansion is a folder that carries an info file; an empty one is enough to mark it.
    const auto key = makeUniqueKey("dir/New folder");
    if (!isFolderName(key.substring(4)))
        return -1;
    const auto dir = presetKeyToFile(key);
    // Folder and info file have to exist before the librarian is told about the key; if either
    // fails, no row is created.
    if (!dir.createDirectory() || !dir.getChildFile("info.json").replaceWithText("{}"))
        return -1;
    const int row = librarian.createFolder(key);
    if (row >= 0)
        startRename(row);
    return row;
}

int GUI_LibFolders::newBookmarkList()
{
    const int row = librarian.createFolder(makeUniqueKey("fav/New bookmarks"));
    if (row >= 0)
        startRename(row);
    return row;
}

// Opens a text editor over the folder's name. It is a child of the folder's own component, so a
// row without a component, such as one that is not listed, cannot be renamed.
void GUI_LibFolders::startRename(int row)
{
    const int index = itemOfRow(row);
    auto* item = dynamic_cast<GUI_FolderItem*>(getComponentForItem(index));
    if (item == nullptr)
        return;
    // Closes an editor still open on another folder. This also sets renamingRow to -1, so the new
    // row must be stored afterwards.
    endRename();
    renamingRow = row;
    renameEditor = std::make_unique<Tarq::TextEditorEx>();
    renameEditor->clearFocusOnlyWhileEditing();
    renameEditor->setFontFollowsHeight(false);
    // The same limit legalFolderName applies to the result.
    renameEditor->setInputRestrictions(128);
    // The name comes from the key and not from the display name, because commitRename builds the
    // new key from this text and compares it with the old one.
    renameEditor->setText(rows.getReference(row).key.substring(4), juce::dontSendNotification);
    renameEditor->getProperties().set("borderWidth", 0.0);
    renameEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    const bool tile = item->item.icons;
    const auto font = roleFont(*this, tile ? 0 : 12, 13.0f);
    renameEditor->setFont(font);
    renameEditor->applyFontToAllText(font);
    renameEditor->setJustification(tile ? juce::Justification::centred : juce::Justification::centredLeft);
    renameEditor->onReturnKey = [this] {
        // endRename destroys this callback: nothing it captured is read after that call.
        auto* self = this;
        // Row and text are copied first, since endRename resets the row and gives the editor away.
        const int current = renamingRow;
        const auto text = renameEditor->getText();
        self->endRename();
        self->commitRename(current, text);
    };
    renameEditor->onEscapeKey = [this] { endRename(); };
    // Leaving the field renames nothing: the grid shows the folder as it was.
    renameEditor->onFocusLost = [this, row] {
        // Posted, because removing the editor in endRename can take its focus as well. After
        // Return or Escape the editor is already gone when this runs, and it does nothing.
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<GUI_LibFolders>(this), row] {
            if (safe == nullptr || safe->renameEditor == nullptr)
                return;
            safe->endRename();
            if (safe->isShowing())
                safe->grabKeyboardFocus();
            safe->updateContent();
            // Selection is cleared and set again by row, since the rebuild above may have changed
            // the item indexes.
            safe->deselectAllItems();
            safe->selectRow(row);
        });
    };
    item->addAndMakeVisible(*renameEditor);
    // The field lies where paintTile or paintList would have drawn the name: below the picture in
    // a tile, from x = 64 in a list row.
    if (tile)
        renameEditor->setBounds(6, 95, item->getWidth() - 10, 26);
    else
        renameEditor->setBounds(64, 1, 170, item->getHeight() - 6);
    if (renameEditor->isShowing())
        renameEditor->grabKeyboardFocus();
    item->repaint();
}

// Takes the editor away without renaming. It may be called when none is open.
void GUI_LibFolders::endRename()
{
    renamingRow = -1;
    if (renameEditor == nullptr)
        return;
    // The editor may be the one calling: it goes once its callback has returned.
    std::shared_ptr<juce::TextEditor> closing(renameEditor.release());
    if (auto* parent = closing->getParentComponent())
    {
        parent->removeChildComponent(closing.get());
        parent->repaint();
    }
    closing->onReturnKey = closing->onEscapeKey = closing->onFocusLost = nullptr;
    // The empty callback holds the last reference, so the editor is deleted by the message loop
    // after the current event.
    juce::MessageManager::callAsync([closing] {});
}

bool GUI_LibFolders::commitRename(int row, const juce::String& typed)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return false;
    // The legal file-name form of what was typed; a name that leaves nothing renames nothing.
    const auto name = legalFolderName(typed);
    if (name.isEmpty())
        return false;
    const auto oldKey = rows.getReference(row).key;
    // The prefix is kept, so a folder stays of its kind: "dir/Old" and "New" give "dir/New".
    const auto newKey = oldKey.substring(0, 4) + name;
    // An unchanged name is not passed on and counts as not renamed; a negative row from the
    // librarian means that it failed.
    return newKey != oldKey && librarian.renameFolder(oldKey, newKey) >= 0;
}

// Deletes a folder, after a question if it holds presets and confirmation is on. An empty folder
// goes at once.
void GUI_LibFolders::deleteFolder(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return;
    const auto key = rows.getReference(row).key;
    const int count = rows.getReference(row).count;
    // The key is captured instead of the row, because the rows may have been rebuilt by the time
    // the dialog is answered. Button 1 is the one that deletes.
    auto done = [safe = juce::Component::SafePointer<GUI_LibFolders>(this), key](int button) {
        if (button == 1 && safe != nullptr)
            safe->librarian.removeFolderAndFiles(key);
    };
    if (count == 0)
        return done(1);
    // Without this setting the question is asked; it is skipped when the setting exists and is
    // off.
    const auto* confirm = librarian.getSettings().confirmFileOps;
    if (confirm != nullptr && !*confirm)
        return done(1);
    // With confirmation due but no dialog to ask through, nothing is deleted.
    if (!showDialog)
        return;
    const auto name = key.substring(4);
    if (key.startsWith(Tarq::PresetKeys::bookmark))
        showDialog("Delete bookmarks",
                   "Are you sure you want to delete the bookmarks *" + name + "* containing " + juce::String(count)
                       + " entries?",
                   "Cancel | Delete", done);
    else
    {
        // The folder's samples go with it: the question counts them too.
        const auto samples = Tarq::getLibraryFolder().getChildFile("Samples").getChildFile(name);
        int sampleCount = 0;
        // The name is checked before the search, so the count stays within a proper subfolder of
        // "Samples".
        if (samples.isDirectory() && isFolderName(name))
            for (const auto& entry : juce::RangedDirectoryIterator(samples, true, "*.sample", juce::File::findFiles,
                                                                   juce::File::FollowSymlinks::no))
            {
                juce::ignoreUnused(entry);
                ++sampleCount;
            }
        showDialog("Delete folder",
                   "Are you sure you want to delete the folder *" + name + "* containing " + juce::String(count)
                       + " presets and " + juce::String(sampleCount) + " samples?",
                   "Cancel | Delete", done);
    }
}

void GUI_LibFolders::setFavorite(int row, bool favourite)
{
    // The clicked folder and every other selected one.
    juce::StringArray keys;
    if (juce::isPositiveAndBelow(row, rows.size()))
        keys.add(rows.getReference(row).key);
    const auto& chosen = getSelectedItems();
    for (int i = 0; i < chosen.size(); ++i)
        if (const auto* item = getGridItem(chosen[i]); item != nullptr && item->kind == 1 && item->row >= 0)
            keys.addIfNotAlreadyThere(item->key);
    librarian.setFavoriteFolders(keys, favourite);
}

void GUI_LibFolders::clearHistory()
{
    auto clear = [safe = juce::Component::SafePointer<GUI_LibFolders>(this)](int button) {
        if (button == 1 && safe != nullptr)
            safe->librarian.clearHistory();
    };
    const auto* confirm = librarian.getSettings().confirmFileOps;
    // With confirmation switched off the history is cleared at once. If it is on but there is no
    // dialog, 0 is passed and the history stays.
    if ((confirm != nullptr && !*confirm) || !showDialog)
        return clear(confirm != nullptr && !*confirm ? 1 : 0);
    showDialog("Clear history", "Are you sure you want to clear all items from the history?", "Cancel | Clear", clear);
}

// ---- drops

int GUI_LibFolders::getItemAt(juce::Point<int> position) const
{
    // The pinned items lie over the folders scrolling under them.
    for (const bool pinned : {true, false})
        for (int i = 0; i < items.size(); ++i)
            if ((i == 0 || items.getReference(i).kind == 0) == pinned)
                if (auto* item = getItemComponent(i); item != nullptr && item->isVisible() && !item->getBounds().isEmpty())
                    if (getLocalArea(item->getParentComponent(), item->getBounds()).contains(position))
                        return i;
    return -1;
}

namespace
{
// The first key of a result drag: a comma-separated list of quoted keys.
juce::String firstDraggedKey(const juce::var& description)
{
    // Commas inside quotes do not split: "dir/A, B/x","dir/C/y" yields dir/A, B/x. An empty
    // description yields an empty string.
    const auto keys = juce::StringArray::fromTokens(description.toString(), ",", "\"");
    return keys.isEmpty() ? juce::String() : keys[0].trim().unquoted();
}
} // namespace

// The one test for hovering and dropping: the item index of a bookmark list that can take the
// dragged preset, or -1. The drag must start in this librarian's own result table, and when
// several presets are dragged the first one decides.
int GUI_LibFolders::bookmarkTargetFor(const SourceDetails& details) const
{
    if (dynamic_cast<GUI_LibResults*>(details.sourceComponent.get()) != &librarian.getResultTable())
        return -1;
    const int item = getItemAt(details.localPosition);
    const auto* target = getGridItem(item);
    if (target == nullptr || target->kind != 1 || !juce::isPositiveAndBelow(target->row, rows.size()))
        return -1;
    const auto& listKey = target->key;
    if (!listKey.startsWith(Tarq::PresetKeys::bookmark))
        return -1;
    const auto key = firstDraggedKey(details.description);
    // Four characters are the prefix alone, with no preset behind it.
    if (key.length() <= 4)
        return -1;
    const auto preset = getPresetNameFromKey(resolvePresetPath({key, 0}).path);
    // Bookmarks are looked up as list name, slash and preset name, the form itemDropped adds them
    // in; a preset already in the list makes it no target.
    return librarian.getDatabase().isBookmarked(listKey.substring(4) + "/" + preset) ? -1 : item;
}

// Moves the drop mark, repainting just the folder that loses it and the one that gains it; -1
// removes it.
void GUI_LibFolders::setDragOverItem(int item)
{
    if (item == dragOverItem)
        return;
    auto mark = [this](int index, bool on) {
        if (auto* folder = dynamic_cast<GUI_FolderItem*>(getComponentForItem(index)))
        {
            folder->dragOver = on;
            folder->repaint();
        }
    };
    mark(dragOverItem, false);
    dragOverItem = item;
    mark(dragOverItem, true);
}

bool GUI_LibFolders::isInterestedInDragSource(const SourceDetails& details)
{
    return bookmarkTargetFor(details) >= 0;
}

void GUI_LibFolders::itemDragEnter(const SourceDetails& details)
{
    setDragOverItem(bookmarkTargetFor(details));
}

void GUI_LibFolders::itemDragMove(const SourceDetails& details)
{
    // The target is worked out again for each move, since the pointer may go from a bookmark list
    // to a folder that takes no drops.
    setDragOverItem(bookmarkTargetFor(details));
}

void GUI_LibFolders::itemDragExit(const SourceDetails&)
{
    setDragOverItem(-1);
}

void GUI_LibFolders::itemDropped(const SourceDetails& details)
{
    // Tested once more at the drop itself, with the position where the button was released.
    const int item = bookmarkTargetFor(details);
    setDragOverItem(-1);
    if (item < 0)
        return;
    const auto list = items.getReference(item).key.substring(4);
    const auto key = firstDraggedKey(details.description);
    librarian.addBookmark(list + "/" + getPresetNameFromKey(resolvePresetPath({key, 0}).path));
    repaint();
}

bool GUI_LibFolders::isInterestedInFileDrag(const juce::StringArray& files)
{
    // A single file of another type refuses the whole drag.
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension(".ovx"))
            return false;
    return true;
}

void GUI_LibFolders::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void GUI_LibFolders::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void GUI_LibFolders::filesDropped(const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    repaint();
    for (const auto& path : files)
        if (juce::File(path).hasFileExtension(".ovx"))
            importExpansion(juce::File(path));
}

void GUI_LibFolders::paintOverChildren(juce::Graphics& g)
{
    // The highlight is drawn after the children, because the items would otherwise cover it.
    GridView::paintOverChildren(g);
    if (!fileDragOver)
        return;
    g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

// ---- expansion import

void GUI_LibFolders::importExpansion()
{
    Tarq::FileDialog::open(*this,
                           {"Import Expansion",
                            Tarq::Paths::downloadsFolder(),
                            "*.ovx",
                            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::canSelectMultipleItems},
                           [this](const juce::Array<juce::File>& archives)
                           {
                               // Each archive gets an import thread of its own, with its own
                               // progress bar and result.
                               for (const auto& archive : archives)
                                   importExpansion(archive);
                           });
}

void GUI_LibFolders::importExpansion(const juce::File& archive)
{
    // The bar is shared with the thread's posted callbacks; the grid may be gone before the last one runs.
    auto bar = std::make_shared<std::function<void(float)>>();
    auto progress = [bar, safe = juce::Component::SafePointer<GUI_LibFolders>(this)](float p) {
        // The bar is opened by the first report at 0 or below, and later reports reuse it. If none
        // could be opened, the import runs on without one.
        if (p <= 0.0f && !*bar && safe != nullptr && safe->openProgress)
            *bar = safe->openProgress("Import Expansion");
        if (*bar)
            (*bar)(p);
    };
    auto completion = [bar, safe = juce::Component::SafePointer<GUI_LibFolders>(this)](const Tarq::ImportResult& r) {
        // Sent after a failure too, so the bar reaches its end in either case.
        if (*bar)
            (*bar)(1.0f);
        if (safe != nullptr)
            safe->importFinished(r.result.failed() ? r.result.getErrorMessage() : juce::String(), r.expansion,
                                 r.requiredExpansions, r.notes);
    };
    // The thread gets copies of the archive path and both callbacks, and no plain pointer to the
    // grid.
    Tarq::BackgroundThreads::forProcess().launch(
        "ExpansionImport", [archive, progress, completion](juce::Thread&) { Tarq::importExpansion(archive, progress, completion); });
}

// Handles the end of an import, where an empty error text means success. A failure shows its
// message and leaves the folders as they were.
void GUI_LibFolders::importFinished(const juce::String& error, const juce::String& expansion,
                                    const juce::StringArray& required, const juce::String& notes)
{
    if (error.isNotEmpty())
    {
        if (showDialog)
            showDialog("Import Failed", error, "OK", nullptr);
        return;
    }
    auto& db = librarian.getDatabase();
    // Set before the rescan begins, so that showRows finds the key waiting when the new folder is
    // first listed.
    pendingFolder = juce::String(Tarq::PresetKeys::library) + expansion;
    db.startScan(true);
    juce::StringArray missing;
    const auto samples = Tarq::getLibraryFolder().getChildFile("Samples");
    // A required expansion is reported when the database knows its sample folder and that folder
    // is not on disk; an id the database does not know is passed over.
    for (const auto& id : required)
        if (const auto pack = db.getContentName(id); pack.has_value() && pack->sampleFolder.isNotEmpty()
                                                    && !samples.getChildFile(pack->sampleFolder).isDirectory())
            missing.add(id);
    if (showDialog)
    {
        // Missing expansions take precedence: the notes of the archive are shown when nothing is
        // missing.
        if (!missing.isEmpty())
            showDialog("Missing Expansions",
                       "This expansion requires the following expansions which are not installed: *"
                           + missing.joinIntoString(", ") + "*.",
                       "OK", nullptr);
        else if (notes.isNotEmpty())
            showDialog("Expansion Imported", notes, "OK", nullptr);
    }
    librarian.refreshFolders();
}
