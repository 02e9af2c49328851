/*
 * Shows the librarian's found presets as a table and turns clicks, keys, drags and menu choices on
 * its rows into calls on the librarian. No rows are stored here: painting, tooltips and actions
 * read the librarian's current results by row number, and a row counts as a preset when its key is
 * neither empty nor a separator's. Sort order, row height, scroll position and header layout go to
 * the librarian's settings. Renaming puts a text editor over the name cell, and deleting asks
 * first unless confirmation is switched off.
 */
#include "gui/pages/librarian/GUI_LibResults.h"

#include "gui/pages/librarian/GUI_Librarian.h"

#include "content/library/PresetPreviews.h"
#include "gui/editor/EditorText.h"
#include "foundation/TimeUtilities.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "tables/PresetCategories.h"
#include "tables/SharedTables.h"

using namespace Tarq;

namespace
{
// The position of a letter is its dot's index and picks its skin colour: "d" at 0 is drawn with
// "tag1", "n" at 5 with "tag6". Reordering the letters would change the colours of stored tags.
constexpr const char* tagLetters = "dbaswn";
using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
// Neither resizable nor sortable; the columns that use it also have equal minimum and maximum
// widths.
constexpr int fixedColumn = Flags::visible | Flags::draggable | Flags::appearsOnColumnMenu;
constexpr int sortableColumn = fixedColumn | Flags::resizable | Flags::sortable;
// Without the visible flag the column starts hidden, and without the column menu flag the user
// cannot switch it on there; setHistoryColumnVisible does that.
constexpr int historyFlags = Flags::resizable | Flags::draggable;

// Static, so that entryAt can return a reference even for a row outside the results. Its empty
// path makes isPresetRow answer false.
const PresetEntry& emptyEntry()
{
    static const PresetEntry entry{{}, ~std::uint64_t(0)};
    return entry;
}

bool isSeparatorKey(const juce::String& key)
{
    return key.startsWith(PresetKeys::separator);
}

// 56 % of the row height: the smallest row the mouse wheel allows, 25, gives 14, the largest, 40,
// gives 22.4.
float fontHeightFor(int rowHeight)
{
    return juce::jlimit(14.0f, 28.0f, 0.56f * float(rowHeight));
}
} // namespace

GUI_LibResults::GUI_LibResults(GUI_Librarian& owner) : juce::TableListBox("presets", nullptr), librarian(owner)
{
    setName("presets");
    setTitle("presets");
    setModel(this);
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    setOutlineThickness(0);
    setMultipleSelectionEnabled(true);
    getViewport()->setScrollBarThickness(8);

    auto& head = getHeader();
    // Columns keep the widths the user gave them instead of being scaled to fill the table.
    head.setStretchToFitActive(false);
    setHeaderHeight(35);
    // The three numbers are the width, the minimum and the maximum; a maximum of -1 sets no limit.
    head.addColumn("Like", likeColumn, 25, 25, 25, fixedColumn);
    head.addColumn("Icon", iconColumn, 25, 25, 25, fixedColumn);
    head.addColumn("Preset Name", nameColumn, 200, 50, -1, sortableColumn);
    head.addColumn("Type", typeColumn, 100, 50, 150, sortableColumn);
    head.addColumn("Expansion", expansionColumn, 150, 50, 250, sortableColumn);
    head.addColumn("History", historyColumn, 200, 50, -1, historyFlags);
    head.addColumn("Character", characterColumn, 72, 72, 72, fixedColumn);
    // Passing true includes the header's child components. This is how mouseUp learns that a
    // header drag or click has ended.
    head.addMouseListener(this, true);

    addMouseListener(&mouseHover, true);
    mouseHover.addChangeListener(this);
}

// Undoes the constructor's listener registrations while both ends of each still exist.
GUI_LibResults::~GUI_LibResults()
{
    mouseHover.removeChangeListener(this);
    removeMouseListener(&mouseHover);
    getHeader().removeMouseListener(this);
}

int GUI_LibResults::getNumRows()
{
    return librarian.getResults().size();
}

// The reference points into the librarian's results, so it must not be kept across a new search;
// code that runs later, such as a menu action, needs a copy.
const PresetEntry& GUI_LibResults::entryAt(int row) const
{
    const auto& results = librarian.getResults();
    return juce::isPositiveAndBelow(row, results.size()) ? results.getReference(row) : emptyEntry();
}

// False as well for a row outside the results, so callers can pass -1 or an outdated row number
// without a range check of their own.
bool GUI_LibResults::isPresetRow(int row) const
{
    const auto& key = entryAt(row).path;
    return key.isNotEmpty() && !isSeparatorKey(key);
}

// Tests start itself first, then moves by step until a preset is found. With a separator at row 0
// and a preset at row 1, (0, 1) gives 1 and (0, -1) gives -1. A start outside the list also gives
// -1. The step must not be 0, or the loop would stay on a separator for ever.
int GUI_LibResults::findSelectableRow(int start, int step) const
{
    const int n = librarian.getResults().size();
    for (int row = start; row >= 0 && row < n; row += step)
        if (isPresetRow(row))
            return row;
    return -1;
}

juce::String GUI_LibResults::getPresetDisplayName(const juce::String& key)
{
    // The category shows in its own column; a name without one is shown whole.
    const auto name = LibrarianSearch::nameOf(key);
    return hasCategoryPrefix(name) ? name.substring(3) : name;
}

// Matches the first two letters of the name, in capitals, against table entries made of a code, a
// space and a text. For a name starting with "ba", an entry "BA Bass" would give "Bass". A shorter
// name or an unknown code gives an empty text.
juce::String GUI_LibResults::getTypeText(const juce::String& key)
{
    const auto code = LibrarianSearch::nameOf(getPresetNameFromKey(key)).substring(0, 2).toUpperCase();
    if (code.length() != 2)
        return {};
    for (const auto& entry : sharedTables().presetCategories)
        if (entry.startsWith(code + " "))
            return entry.substring(3);
    return {};
}

// Text for painting, tooltips and column sizing. Columns drawn as graphics (heart, icon, dots)
// fall to the default case and have none.
juce::String GUI_LibResults::getCellText(int row, int columnId) const
{
    if (!isPresetRow(row))
        return {};
    const auto& key = entryAt(row).path;
    switch (columnId)
    {
        case nameColumn: return getPresetDisplayName(key);
        case typeColumn: return getTypeText(key);
        // The key is resolved first, so the column names the folder of the preset behind the row
        // rather than the list the row stands in.
        case expansionColumn: return getPresetFolderDisplayName(getPresetFolderKey(resolvePresetPath({key, 0}).path));
        // The text is relative to the moment of the call, so it moves on with later repaints
        // although the key stays the same.
        case historyColumn:
            return key.startsWith(PresetKeys::history)
                       ? getRelativeTimeText(getHistoryTime(key), juce::Time::getCurrentTime(), 1)
                       : juce::String();
        default: return {};
    }
}

// The like is looked up by preset name, so rows whose keys yield the same name show the same
// heart.
juce::String GUI_LibResults::getHeartIcon(int row) const
{
    if (!isPresetRow(row))
        return {};
    return librarian.getDatabase().isLiked(getPresetNameFromKey(entryAt(row).path)) ? "inline:ombrel_solid_heart"
                                                                                      : "inline:emptyHeart";
}

// Dot i is lit when the stored tags contain letter i of tagLetters, in whatever order they were
// stored: tags "sd" light dots 0 and 3.
std::array<bool, 6> GUI_LibResults::getTagDots(int row) const
{
    std::array<bool, 6> dots{};
    if (!isPresetRow(row))
        return dots;
    const auto tags = librarian.getDatabase().getTags(getPresetNameFromKey(entryAt(row).path));
    for (int i = 0; i < 6; ++i)
        dots[size_t(i)] = tags.containsChar(tagLetters[i]);
    return dots;
}

juce::Font GUI_LibResults::cellFont(int height) const
{
    const float size = fontHeightFor(height);
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel()))
        return lf->getDefaultFont(size);
    return juce::Font(size);
}

void GUI_LibResults::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    const auto& key = entryAt(row).path;
    if (isSeparatorKey(key))
    {
        // The label of a separator row is its key without the first seven characters.
        const auto label = key.substring(7);
        g.setColour(findSkinColour(*this, "text").withMultipliedAlpha(0.5f));
        juce::Font font = cellFont(height).withHeight(12.0f);
        g.setFont(font);
        const int drawWidth = getVerticalScrollBar().isVisible() ? width - getOutlineThickness() : width;
        const int textWidth = font.getStringWidth(label);
        // Length of the line on either side of the label, leaving a gap of 10 pixels. A width of
        // 400 and a text of 100 give two lines of 140; a label too long for lines gives 0 instead
        // of a negative length.
        const float line = juce::jmax(0.0f, float(drawWidth - textWidth) / 2.0f - 10.0f);
        g.fillRect(juce::Rectangle<float>(0.0f, float(height) / 2.0f - 0.5f, line, 1.0f));
        g.fillRect(juce::Rectangle<float>(float(drawWidth) - line, float(height) / 2.0f - 0.5f, line, 1.0f));
        g.drawText(label, 0, 0, drawWidth, height, juce::Justification::centred, true);
        // Leaving here keeps the hover and selection background off separators.
        return;
    }
    if (key.isEmpty() || !isEnabled() || !(rowIsSelected || row == hoverRow))
        return;
    g.setColour(findSkinColour(*this, rowIsSelected ? "browserSelected" : "browserHover"));
    g.fillRoundedRectangle(0.0f, 0.0f, float(width - 10), float(height), 5.0f);
}

void GUI_LibResults::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected)
{
    if (!isPresetRow(row))
        return;
    const auto& key = entryAt(row).path;
    // Selected rows are drawn at full strength, others at 0.7. A history key without an entry
    // marker gets 0.5 even when selected.
    float alpha = rowIsSelected ? 1.0f : 0.7f;
    if (key.startsWith(PresetKeys::history) && !hasEntryMarker(key))
        alpha = 0.5f;
    const auto base = findSkinColour(*this, "text").withMultipliedAlpha(alpha);
    const float h = float(height);
    switch (columnId)
    {
        case likeColumn:
        {
            // Grows with the row: height 25 gives 12.5 and height 40 gives 17.
            const float side = juce::jlimit(12.5f, 20.0f, 0.3f * h + 5.0f);
            const auto area = juce::Rectangle<float>(side, side).withCentre({float(width) / 2.0f, h / 2.0f});
            g.setColour(base);
            g.fillPath(getIconImage(getHeartIcon(row), 0, area, 0.0f));
            return;
        }
        case iconColumn:
        {
            const float side = juce::jlimit(19.0f, 38.0f, 0.76f * h);
            const auto area = juce::Rectangle<float>(side, side).withCentre({float(width) / 2.0f, h / 2.0f});
            // The four characters removed are the key's prefix; the icon is looked up by the bare
            // folder name.
            const auto folder = getPresetFolderKey(resolvePresetPath({key, 0}).path).substring(4);
            icons->drawIcon(g, folder, area, rowIsSelected || row == hoverRow, base);
            return;
        }
        case characterColumn:
        {
            const auto dots = getTagDots(row);
            // Row height 25 gives a dot of 5 pixels and height 40 one of 7, the two limits.
            const float d = juce::jlimit(5.0f, 7.0f, 0.13333334f * h + 1.6666665f);
            for (int i = 0; i < 6; ++i)
            {
                // Six slots of 11 pixels take 66 of the column's 72. In a narrower cell the last
                // slot is cut to fit and the rest are left out.
                const int slotX = i * 11;
                if (slotX >= width)
                    break;
                const int slotW = juce::jmin(11, width - slotX);
                const auto tag = findSkinColour(*this, "tag" + juce::String(i + 1));
                auto colour = tag;
                if (!dots[size_t(i)])
                {
                    // An unlit dot stays visible as a faint form of its colour; the one picked by
                    // tagHighlight is brought halfway back to the full colour.
                    colour = tag.withMultipliedAlpha(0.2f).withMultipliedSaturation(0.5f);
                    if (tagHighlight == i)
                        colour = colour.interpolatedWith(tag, 0.5f);
                }
                g.setColour(colour);
                g.fillEllipse(juce::Rectangle<float>(d, d).withCentre({float(slotX) + float(slotW) / 2.0f, h / 2.0f}));
            }
            return;
        }
        default: break;
    }
    // The rename editor has a transparent background, so the old name would show through it.
    if (columnId == nameColumn && row == renamingRow)
        return;
    const auto font = cellFont(height);
    // The left inset follows the font: size 14 gives 2 pixels, size 28 gives 8.
    const float inset = juce::jlimit(2.0f, 8.0f, 0.42857146f * font.getHeight() - 4.0000005f);
    g.setColour(base);
    g.setFont(font);
    g.drawText(getCellText(row, columnId), juce::Rectangle<float>(inset, 0.0f, juce::jmax(0.0f, float(width) - inset), h),
               juce::Justification::centredLeft, true);
}

// Only history rows have a tooltip, the same for whichever column is under the mouse: expansion,
// name and the time of use on three lines.
juce::String GUI_LibResults::getCellTooltip(int row, int)
{
    const auto& key = entryAt(row).path;
    if (!isPresetRow(row) || !key.startsWith(PresetKeys::history))
        return {};
    // The day is padded with a space when it has one digit, so "Mar  5" is reduced to "Mar 5".
    const auto when = getHistoryTime(key).formatted("%a %b %e, %Y - %X").replace("  ", " ");
    return getCellText(row, expansionColumn) + "\n" + LibrarianSearch::nameOf(key) + "\n#" + when;
}

void GUI_LibResults::cellClicked(int row, int columnId, const juce::MouseEvent& e)
{
    if (!isPresetRow(row))
        return;
    // The heart toggles without touching the selection, so liking a preset neither previews nor
    // loads it from here.
    if (columnId == likeColumn)
    {
        librarian.getDatabase().toggleLike(getPresetNameFromKey(entryAt(row).path));
        updateContent();
        repaint();
        sendActionMessage("likeChanged");
        return;
    }
    // Reduces the selection to this row before the menu or the librarian acts on it. The first
    // true stops the list from scrolling, as the row is already under the mouse.
    selectRow(row, true, true);
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
        showPresetMenu(row);
    else
        librarian.clickResultRow(row);
}

void GUI_LibResults::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    librarian.loadResultRow(row);
}

void GUI_LibResults::showPresetMenu(int row)
{
    auto options =
        juce::PopupMenu::Options().withMousePosition().withParentComponent(PopupPlacement::menuParentFor(*this));
    // The row's area replaces the mouse position as the menu's anchor. A row scrolled out of view
    // has no component, and then the mouse position stands.
    if (auto* rowComponent = getComponentForRowNumber(row)) options = options.withTargetComponent(rowComponent);
    auto menu = buildPresetMenu(row);
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(options);
}

// Also reached when showSortColumn sets the order from code. The early return for an order the
// settings already hold keeps that from starting another search.
void GUI_LibResults::sortOrderChanged(int columnId, bool forwards)
{
    auto& s = librarian.getSettings();
    if (columnId == s.sortColumnId && forwards == s.sortForwards)
        return;
    s.sortColumnId = columnId;
    s.sortForwards = forwards;
    // The librarian's handler searches again in the new order.
    librarian.actionListenerCallback("sortOrder_changed");
}

void GUI_LibResults::showSortColumn(int columnId, bool forwards)
{
    // Passing false counts hidden columns too; an unknown id is ignored.
    if (getHeader().getIndexOfColumnId(columnId, false) >= 0)
        getHeader().setSortColumnId(columnId, forwards);
}

// Answers whether the header now has a sort column, so the caller can tell when it must choose
// one. Text that does not start like XML leaves the header untouched.
bool GUI_LibResults::restoreHeaderState(const juce::String& state)
{
    auto& head = getHeader();
    if (!state.trimStart().startsWith("<"))
        return false;
    head.restoreFromString(state);
    // Whatever the stored header says, findResults decides whether the history column shows.
    setHistoryColumnVisible(false);
    return head.getSortColumnId() != 0;
}

void GUI_LibResults::setHistoryColumnVisible(bool visible)
{
    if (getHeader().isColumnVisible(historyColumn) != visible)
        getHeader().setColumnVisible(historyColumn, visible);
}

// Width of the widest cell text in the current row font, rounded up, plus 20: a widest text of
// 87.2 gives 108. With no rows it returns 0, which makes the table keep the column as it is.
int GUI_LibResults::getColumnAutoSizeWidth(int columnId)
{
    const int n = getNumRows();
    if (n == 0)
        return 0;
    if (columnId == likeColumn || columnId == iconColumn)
        return getHeader().getColumnWidth(columnId);
    if (columnId == characterColumn)
        return 72;
    const auto font = cellFont(getRowHeight());
    int widest = 0;
    for (int row = 0; row < n; ++row)
        if (isPresetRow(row) && (columnId != historyColumn || entryAt(row).path.startsWith(PresetKeys::history)))
            widest = juce::jmax(widest, int(std::ceil(font.getStringWidthFloat(getCellText(row, columnId)))));
    return widest + 20;
}

// The preset keys in quotes, joined by commas; separators inside the selection are dropped. If
// nothing remains, the void value keeps the table from starting a drag.
juce::var GUI_LibResults::getDragSourceDescription(const juce::SparseSet<int>& rows)
{
    juce::StringArray keys;
    for (int i = 0; i < rows.size(); ++i)
        if (isPresetRow(rows[i]))
            keys.add("\"" + entryAt(rows[i]).path + "\"");
    return keys.isEmpty() ? juce::var() : juce::var(keys.joinIntoString(","));
}

void GUI_LibResults::selectedRowsChanged(int lastSelected)
{
    // Separator rows cannot be chosen: a click on one puts the previous selection back.
    if (lastSelected >= 0 && !isPresetRow(lastSelected) && getNumSelectedRows() == 1)
    {
        // Restoring without a notification keeps this method from being called again, and the
        // librarian does not hear of the click.
        setSelectedRows(previousSelection, juce::dontSendNotification);
        return;
    }
    // Recorded only for accepted selections, so there is a valid one to go back to. A range may
    // still contain separators, which is why users of the selection check isPresetRow.
    previousSelection = getSelectedRows();
    librarian.resultSelectionChanged();
}

void GUI_LibResults::listWasScrolled()
{
    // Scrolling that happens while the librarian is still being built must not overwrite the
    // stored position.
    if (librarian.isBuilt())
        librarian.getSettings().resultViewPosition = getViewport()->getViewPositionY();
}

bool GUI_LibResults::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::returnKey)
    {
        librarian.loadResultRow(getSelectedRow());
        return true;
    }
    // Kept for the comparison at the end: a key that leaves the last selected row unchanged, such
    // as down on the last preset, does not start the preview again. With no selection it is -1, so
    // the down key begins at row 0.
    const int before = getLastRowSelected();
    const int current = before;
    const int last = getNumRows() - 1;
    // A view of 400 pixels with rows of 25 gives 16 rows a page. Both minimums guard against a
    // view or row without height.
    const int perPage = juce::jmax(1, getViewport()->getViewHeight() / juce::jmax(1, getRowHeight()));
    int target = -1;
    bool handled = true;
    if (code == juce::KeyPress::upKey)
        target = findSelectableRow(current - 1, -1);
    else if (code == juce::KeyPress::downKey)
        target = findSelectableRow(current + 1, 1);
    else if (code == juce::KeyPress::pageUpKey)
    {
        // Paging searches back towards the current row, so skipping a separator shortens the jump.
        // With 16 rows a page, page up from row 20 tries 4, then 5; page down tries 36, then 35.
        const int start = current - perPage;
        target = findSelectableRow(start < 1 ? 0 : start, 1);
    }
    else if (code == juce::KeyPress::pageDownKey)
        target = findSelectableRow(juce::jmin(current + perPage, last), -1);
    else if (code == juce::KeyPress::homeKey)
        target = findSelectableRow(0, 1);
    else if (code == juce::KeyPress::endKey)
        target = findSelectableRow(last, -1);
    else
        handled = juce::TableListBox::keyPressed(key);
    // When no preset lies in that direction the selection stays as it is, but the key still counts
    // as handled.
    if (target >= 0)
    {
        selectRow(target, false, true);
        scrollToEnsureRowIsOnscreen(target);
    }
    // Walking the list auditions each preset it lands on, unless a click loads.
    if (!librarian.isSingleClickPresetLoad() && getLastRowSelected() != before)
        librarian.previewSelectedPreset();
    return handled;
}

void GUI_LibResults::mouseUp(const juce::MouseEvent& e)
{
    auto& head = getHeader();
    // Header events arrive here through the listener added in the constructor. Another release
    // within 100 ms restarts the wait, so quick changes are stored once.
    if (e.originalComponent == &head || head.isParentOf(e.originalComponent))
        startTimer(100);
    juce::TableListBox::mouseUp(e);
}

void GUI_LibResults::timerCallback()
{
    // Makes the timer fire once per start; it would otherwise repeat every 100 ms.
    stopTimer();
    librarian.getSettings().headerState = getHeaderState();
    librarian.getSettings().onViewChanged();
}

void GUI_LibResults::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // With the command modifier (Ctrl on Windows and Linux) the wheel changes the row height by
    // one pixel a step, from 25 to 40; otherwise it scrolls. At a limit nothing is stored or
    // reported.
    if (!e.mods.isCommandDown())
        return juce::TableListBox::mouseWheelMove(e, wheel);
    if (!isEnabled() || wheel.deltaY == 0.0f)
        return;
    auto& s = librarian.getSettings();
    const int height = juce::jlimit(25, 40, int(s.resultRowHeight) + (wheel.deltaY > 0.0f ? 1 : -1));
    if (height == s.resultRowHeight)
        return;
    s.resultRowHeight = height;
    setRowHeight(height);
    s.onSettingsChanged();
}

void GUI_LibResults::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Both rows need a repaint, the old one to lose the highlight and the new one to gain it; -1
    // stands for no row.
    const int previous = hoverRow;
    hoverRow = mouseHover.hoveredRow;
    if (previous >= 0)
        repaintRow(previous);
    if (hoverRow >= 0)
        repaintRow(hoverRow);
}

void GUI_LibResults::selectAndCentreRow(int row)
{
    const int n = getNumRows();
    if (n == 0)
    {
        selectRow(0);
        return;
    }
    selectRow(row, true, true);
    auto* view = getViewport();
    const int rowH = juce::jmax(1, getRowHeight());
    const int half = (view->getViewHeight() / rowH) / 2;
    const bool above = row * rowH < view->getViewPositionY() + view->getViewHeight() / 2;
    // Scrolling half a page past the row brings the row itself near the middle. With a view of 400
    // and rows of 25, half is 8: coming from the top, row 50 makes row 58 the last one visible,
    // which puts row 50 at 175 pixels from the top. Near the ends of the list the clamp lets the
    // row sit off centre.
    scrollToEnsureRowIsOnscreen(juce::jlimit(0, n - 1, above ? row - half : row + half));
}

void GUI_LibResults::centreSelectedRow()
{
    const int row = getSelectedRow();
    if (row < 0 || getNumRows() == 0)
        return;
    selectAndCentreRow(row);
}

// Joins the row's vertical position, with scrolling taken into account, to the column's horizontal
// one. The column index counts visible columns, as getColumnPosition expects.
juce::Rectangle<int> GUI_LibResults::getCellArea(int row, int columnId) const
{
    const auto rowArea = getRowPosition(row, true);
    const auto column = getHeader().getColumnPosition(getHeader().getIndexOfColumnId(columnId, true));
    return {column.getX(), rowArea.getY(), column.getWidth(), rowArea.getHeight()};
}

void GUI_LibResults::startRename(int row)
{
    if (!isPresetRow(row))
        return;
    // Must be set before resized() runs, which places the editor by this row.
    renamingRow = row;
    renameEditor = std::make_unique<Tarq::TextEditorEx>("rename");
    renameEditor->clearFocusOnlyWhileEditing();
    renameEditor->setInputRestrictions(0);
    renameEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    renameEditor->setText(getPresetDisplayName(entryAt(row).path), juce::dontSendNotification);
    renameEditor->onReturnKey = [this] {
        const int renamed = renamingRow;
        // A refused name leaves the editor open for another try.
        if (commitRename(renamed, renameEditor->getText()))
            endRename();
    };
    renameEditor->onEscapeKey = [this] { endRename(); };
    // Losing focus drops the typed text, as Escape does. The call is put off to a later message so
    // that the editor is not destroyed while it is still giving up focus, and the safe pointer
    // covers a table deleted in between.
    renameEditor->onFocusLost = [this] { juce::MessageManager::callAsync([safe = juce::Component::SafePointer(this)] {
                                             if (safe != nullptr)
                                                 safe->endRename();
                                         }); };
    addAndMakeVisible(*renameEditor);
    resized();
    if (isShowing())
        renameEditor->grabKeyboardFocus();
    repaint();
}

// True means the editor can close: the preset was renamed or its name had not changed. An empty
// new key means the text cannot be used as a name; the editor then gets the text in its legal
// form, and the message appears unless nothing was typed.
bool GUI_LibResults::commitRename(int row, const juce::String& typed)
{
    if (!isPresetRow(row))
        return false;
    const auto text = typed.trim();
    const auto oldKey = entryAt(row).path;
    const auto newKey = LibrarianSearch::composeRenamedKey(oldKey, text);
    if (newKey.isEmpty())
    {
        if (renameEditor != nullptr)
            renameEditor->setText(LibrarianSearch::legalFileName(text).trim(), juce::dontSendNotification);
        if (onNameRefused && text.isNotEmpty())
            onNameRefused("Rename Preset", "Preset names can not contain any of the following characters:\n\n"
                                           "\" , ; : < > * ^ | ? \\ /");
        return false;
    }
    return newKey == oldKey || librarian.renamePreset(oldKey, newKey);
}

void GUI_LibResults::endRename()
{
    renameEditor.reset();
    renamingRow = -1;
    repaint();
}

void GUI_LibResults::resized()
{
    juce::TableListBox::resized();
    if (renameEditor != nullptr)
    {
        const auto cell = getCellArea(renamingRow, nameColumn);
        // Two pixels taller than the cell at the top and at the bottom: a cell of 25 gets an
        // editor of 29.
        renameEditor->setBounds(cell.translated(2, -2).withHeight(cell.getHeight() + 4));
    }
}

juce::PopupMenu GUI_LibResults::buildPresetMenu(int row)
{
    juce::PopupMenu menu;
    if (!isPresetRow(row))
        return menu;
    const auto key = entryAt(row).path;
    const auto name = getPresetNameFromKey(key);
    auto& db = librarian.getDatabase();
    menu.addItem(juce::translate("menu_rename"), [this, row] { startRename(row); });
    menu.addItem(juce::translate("menu_delete_elip"), [this, row] { deletePreset(row); });
    menu.addSeparator();
    const bool hidden = db.isHidden(name);
    menu.addItem(hidden ? "Unhide" : "Hide", [this, name, hidden] {
        // Hiding can take the row out of the list, so the selection first moves to the next
        // preset, just as the down key would move it. The action holds the name and therefore
        // still hides the preset the menu was opened for.
        keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        librarian.getDatabase().setHidden(name, !hidden);
        librarian.hiddenChanged();
    });
    if (!key.startsWith(PresetKeys::bookmark))
    {
        menu.addSeparator();
        juce::PopupMenu lists;
        const auto resolved = resolvePresetPath({key, 0}).path.substring(4);
        for (const auto& folder : librarian.getFolderRows())
            if (folder.key.startsWith(PresetKeys::bookmark))
            {
                // A bookmark entry is the list's name, a slash and the preset's path without its
                // prefix: list "Live" and preset "Pads/Soft" give "Live/Pads/Soft". Lists that
                // already hold the entry are shown disabled.
                const auto entry = folder.key.substring(4) + "/" + resolved;
                lists.addItem(folder.key.substring(4), !db.isBookmarked(entry), false,
                              [this, entry] { librarian.addBookmark(entry); });
            }
        menu.addSubMenu("Add to bookmarks", lists);
    }
    else
    {
        const auto list = key.substring(4).upToFirstOccurrenceOf("/", false, false);
        menu.addItem("Remove from bookmarks [ " + list + " ]",
                     [this, entry = key.substring(4)] { librarian.removeFromBookmarks(entry); });
    }
    menu.addSeparator();
    // A copy, because the action runs after the menu has closed, when a reference into the results
    // may no longer hold.
    const PresetEntry entry = entryAt(row);
    const auto resolved = resolvePresetPath(entry).path;
    // In a bookmark key the list's name comes before the folder, so "Live/Pads/Soft" gives "Pads"
    // here.
    const auto folder = key.startsWith(PresetKeys::bookmark)
                            ? key.substring(4).fromFirstOccurrenceOf("/", false, false).upToFirstOccurrenceOf("/", false, false)
                            : getPresetFolderDisplayName(getPresetFolderKey(resolved));
    menu.addItem("Select folder [ " + folder + " ]", [this, entry] { librarian.showPresetInFolder(entry, true); });
    menu.addItem(EditorText::showInFileManagerText(), [resolved] { getUnderlyingPresetPath(resolved).revealToUser(); });
    if (defaultPreset != nullptr)
    {
        const bool isDefault = *defaultPreset == resolved;
        menu.addItem("Load as default preset", true, isDefault, [this, resolved, isDefault] {
            if (defaultPreset == nullptr)
                return;
            *defaultPreset = isDefault ? juce::String() : resolved;
            if (onDefaultPresetChanged)
                onDefaultPresetChanged();
        });
    }
    return menu;
}

void GUI_LibResults::deletePreset(int row)
{
    if (!isPresetRow(row))
        return;
    // Resolved before the question is asked, so the answer applies to this preset even if the rows
    // change while the dialog is open.
    const auto resolved = resolvePresetPath(entryAt(row));
    juce::Component::SafePointer<GUI_LibResults> safe(this);
    auto done = [safe, resolved](int button) {
        if (button != 1)
            return;
        const auto file = getUnderlyingPresetPath(resolved.path);
        // If the file cannot be deleted, the preview and the database stay as they are.
        if (!file.deleteFile())
            return;
        if (auto* previews = PresetPreviews::getInstance())
            previews->deletePreview(resolved);
        // The lists follow at once rather than when the folder watcher reports it.
        if (safe != nullptr)
            safe->librarian.getDatabase().fileChanged(file, FileSystemWatcher::fileDeleted);
    };
    const auto* confirm = librarian.getSettings().confirmFileOps;
    // Without confirmation the same function runs at once with 1, the index of the confirming
    // button. A missing setting counts as wanting the question.
    if (confirm != nullptr && !*confirm)
        return done(1);
    // With no dialog to ask through, nothing is deleted.
    if (!showMessage)
        return;
    juce::StringPairArray values;
    values.set("{name}", LibrarianSearch::nameOf(resolved.path));
    values.set("{folder}", getPresetFolderName(resolved.path));
    showMessage("lib_delete", values, done);
}
