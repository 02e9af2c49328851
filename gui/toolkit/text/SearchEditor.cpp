/*
 * Lays out and paints a text field framed with an icon, and extends it to a search field whose
 * earlier terms open below it. Focus changes and edits both lead to rebuildHistory(), which
 * filters the terms, makes one row for each and grows the component; closeHistory() shrinks it
 * back. While the list is open, getFieldHeight() reports the stored row height, so field, icon and
 * button stay in the top strip. Rows are deleted at every rebuild, so callbacks that outlast a
 * click hold weak pointers to the search field.
 */
#include "gui/toolkit/text/SearchEditor.h"

namespace Tarq
{
IconTextEditor::IconTextEditor(const juce::String& icon) : iconName(icon)
{
    editor.clearFocusOnlyWhileEditing();
    editor.setWantsKeyboardFocus(true);
    editor.noOutline = true;
    editor.addListener(this);
    editor.onFocusChange = [this](bool, FocusChangeType) { repaint(); };
    getProperties().set("borderWidth", 0.0);
    // Added first, so the editor is child 0. The code below takes child 1 to be the extra button,
    // and a subclass has to add that button before any other child.
    addAndMakeVisible(editor);
}

IconTextEditor::~IconTextEditor() { editor.removeListener(this); }

void IconTextEditor::textEditorTextChanged(juce::TextEditor&)
{
    if (getNumChildComponents() > 1) getChildComponent(1)->repaint();
}

void IconTextEditor::resized()
{
    const int f = getFieldHeight(), W = getWidth();
    // With a field 200 wide and 30 high, the editor starts at x = 30 and is 170 wide without a
    // button. With one it is 140 wide, and the button is a 26 by 26 square at x = 170.
    if (getNumChildComponents() < 2)
        editor.setBounds(f, 2, juce::jmax(W - f, 0), juce::jmax(f - 4, 0));
    else
    {
        editor.setBounds(f, 2, juce::jmax(W - 2 * f, 0), juce::jmax(f - 4, 0));
        getChildComponent(1)->setBounds(W - f, 2, juce::jmax(f - 4, 0), juce::jmax(f - 4, 0));
    }
}

void IconTextEditor::paint(juce::Graphics& g)
{
    const float f = float(getFieldHeight());
    // A negative roundness is a radius in pixels, a positive one a share of half the field height:
    // -4 gives 4, and 1 at height 30 gives 15. Using the field height keeps the radius unchanged
    // when the list opens.
    const float c = roundness < 0 ? -roundness : f * 0.5f * roundness;
    const auto b = getLocalBounds().toFloat();
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId, false));
    g.fillRoundedRectangle(b, c);
    if (editor.isEnabled() && editor.hasKeyboardFocus(true) && !editor.isReadOnly())
    {
        // The constructor sets this property to 0, so the outline has no thickness until an owner
        // raises it; the 1.0 applies only if the property is missing. The half-width inset keeps
        // the stroke inside the bounds.
        const float bw = float(getProperties().getWithDefault("borderWidth", 1.0));
        g.setColour(editor.findColour(juce::TextEditor::focusedOutlineColourId, true));
        g.drawRoundedRectangle(b.getX() + bw / 2, b.getY() + bw / 2, juce::jmax(0.0f, b.getWidth() - bw),
                               juce::jmax(0.0f, b.getHeight() - bw), c - bw / 2, bw);
    }
    const float s = 0.8f * editor.getFont().getHeight();
    g.setColour(editor.findColour(juce::TextEditor::textColourId, true));
    g.fillPath(getIconImage(iconName, 0, {(f - s) * 0.5f + 0.33f * c, (f - s) * 0.5f, s, s}, 0.0f));
}

SearchEditor::HistoryRow::HistoryRow(SearchEditor& o, const juce::String& t) : owner(o), term(t)
{
    // Neither the button nor the row accepts keyboard focus, so a click on them leaves it in the
    // editor.
    deleteButton.setWantsKeyboardFocus(false);
    addChildComponent(deleteButton);
    setWantsKeyboardFocus(false);
    setRepaintsOnMouseActivity(true);
    juce::Component::SafePointer<SearchEditor> field(&owner);
    const auto forgotten = term;
    deleteButton.onClick = [field, forgotten]
    {
        if (field == nullptr) return;
        if (field->onDeleteHistoryItem) field->onDeleteHistoryItem(forgotten);
        // Rebuilding deletes this row and its button: leave the click first.
        juce::MessageManager::callAsync([field] { if (field != nullptr) field->rebuildHistory(); });
    };
}

void SearchEditor::HistoryRow::setHovered(bool h)
{
    if (h == hovered) return;
    hovered = h;
    deleteButton.setVisible(h);
    repaint();
}

void SearchEditor::HistoryRow::mouseDown(const juce::MouseEvent&)
{
    owner.editor.setText(term, true);
    juce::Component::SafePointer<SearchEditor> field(&owner);
    // setText() posts its change notice, and handling that rebuilds the open list. The delay lets
    // the notice go first, and also keeps this row alive until its mouse handler has returned,
    // since closing deletes it.
    juce::Timer::callAfterDelay(10, [field] { if (field != nullptr) field->closeHistory(); });
}

void SearchEditor::HistoryRow::resized()
{
    auto b = getLocalBounds().withTrimmedRight(30);
    const int side = juce::jmin(b.getHeight(), b.getWidth());
    // In a row 200 wide and 30 high, the 30-pixel square ending at x = 170 shrinks to 22 and moves
    // right by 15, so the button spans x = 159 to 181.
    deleteButton.setBounds(b.removeFromRight(side).reduced(4).translated(15, 0));
}

void SearchEditor::HistoryRow::paint(juce::Graphics& g)
{
    const auto t = owner.editor.findColour(juce::TextEditor::textColourId, true);
    const float h = float(getHeight());
    const float c = owner.roundness * h;
    if (hovered || selected)
    {
        juce::Graphics::ScopedSaveState save(g);
        juce::Path clip;
        // The owner's outline, moved into this row's coordinates, so that the highlight of the
        // last row follows the frame's rounded bottom corners.
        clip.addRoundedRectangle(owner.getLocalBounds().toFloat().translated(0, -float(getY())), c / 2);
        g.reduceClipRegion(clip);
        g.setColour(t.withAlpha(0.15f));
        g.fillRect(getLocalBounds());
    }
    const float p = 0.2f * h + 0.05f * c;
    g.setColour(t.withMultipliedAlpha(0.5f));
    g.fillPath(getIconImage(Icons::clock, 0, {0.165f * c + p, p, juce::jmax(h - 2 * p, 0.0f), juce::jmax(h - 2 * p, 0.0f)}, 0.0f));
    g.setColour(t);
    g.setFont(owner.editor.getFont());
    g.drawText(term, getLocalBounds().reduced(2).withTrimmedLeft(35), juce::Justification::centredLeft, false);
}

SearchEditor::SearchEditor(juce::String icon) : IconTextEditor(icon)
{
    editor.setTitle("Search");
    editor.onKeyPress = [this](const juce::KeyPress& k) { return handleHistoryKey(k); };
    roundness = 1.0f;
    clearButton.setColour(PathButton::backgroundHoverColourId, juce::Colours::transparentBlack);
    // Added hidden but still child 1, so the layout keeps its room at the right even while the
    // field is empty.
    addChildComponent(clearButton);
    clearButton.onClick = [this] { editor.setText("", true); };
    // The open list belongs to the area in which a press does not end editing; with the editor's
    // own bounds, pressing a row would drop the focus.
    editor.clickOutsideArea = [this] { return getScreenBounds(); };
    editor.addMouseListener(this, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    repaint();
}

SearchEditor::~SearchEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    editor.removeMouseListener(this);
    rows.clear();
}

void SearchEditor::rebuildHistory()
{
    if (!getHistory) return;
    auto terms = getHistory();
    const auto text = editor.getText();
    // Filtering comes before the limit of ten, so the limit counts matches. The loop runs
    // backwards because removing an entry shifts those after it. Empty text keeps every term.
    if (text.isNotEmpty())
        for (int i = terms.size(); --i >= 0;)
            if (!terms[i].containsIgnoreCase(text)) terms.remove(i);
    while (terms.size() > 10)
        terms.remove(terms.size() - 1);
    rows.clear();
    for (const auto& term : terms)
        addAndMakeVisible(rows.add(new HistoryRow(*this, term)));
    // Only on opening: saving again during a rebuild would store historyBackground as the colour
    // to restore.
    if (!historyOpen)
    {
        savedBackground = editor.findColour(juce::TextEditor::backgroundColourId);
        editor.setColour(juce::TextEditor::backgroundColourId, historyBackground);
    }
    // Must be set before setSize(), whose resized() call would otherwise take the whole new height
    // as the field height. Three rows of 30 make the component 120 high.
    historyOpen = true;
    updateSelection();
    setSize(getWidth(), (rows.size() + 1) * rowHeight);
    // setSize() does nothing when the number of rows is unchanged, and the new rows would then
    // have no bounds.
    resized();
}

void SearchEditor::closeHistory()
{
    if (!historyOpen) return;
    historyOpen = false;
    rows.clear();
    setSize(getWidth(), rowHeight);
    editor.setColour(juce::TextEditor::backgroundColourId, savedBackground);
}

void SearchEditor::resized()
{
    IconTextEditor::resized();
    if (rows.isEmpty()) return;
    auto area = getLocalBounds();
    area.removeFromTop(juce::jmin(area.getHeight(), rowHeight));
    for (auto* row : rows)
        row->setBounds(area.removeFromTop(juce::jmin(area.getHeight(), rowHeight)));
}

void SearchEditor::globalFocusChanged(juce::Component*)
{
    if (!showHistory) return;
    if (hasKeyboardFocus(true) && !historyOpen)
    {
        // Taken once, while the list is closed, because an open component's height includes the
        // rows.
        if (rowHeight == 0) rowHeight = getHeight();
        rebuildHistory();
    }
    else if (!hasKeyboardFocus(true) && historyOpen)
        closeHistory();
}

void SearchEditor::textEditorTextChanged(juce::TextEditor& e)
{
    clearButton.setVisible(editor.getText().isNotEmpty());
    IconTextEditor::textEditorTextChanged(e);
    if (showHistory && getHistory)
    {
        if (rowHeight == 0) rowHeight = getHeight();
        rebuildHistory();
    }
    // An index into the previous list means nothing after filtering, so typing drops the
    // selection.
    selectedRow = -1;
    updateSelection();
}

void SearchEditor::updateSelection()
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->selected != (i == selectedRow))
        {
            rows[i]->selected = i == selectedRow;
            rows[i]->repaint();
        }
}

bool SearchEditor::handleHistoryKey(const juce::KeyPress& key)
{
    if (!showHistory || key.getModifiers().isAnyModifierKeyDown()) return false;
    const int n = rows.size();
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        // Wraps round: with three rows Down goes from -1 to 0, 1, 2 and back to 0, and Up from -1
        // or 0 goes to 2. The key is consumed even without rows.
        selectedRow = n > 0 ? (selectedRow + 1 >= n ? 0 : selectedRow + 1) : -1;
        updateSelection();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        selectedRow = n > 0 ? (selectedRow <= 0 ? n - 1 : selectedRow - 1) : -1;
        updateSelection();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // With no row selected, Return goes on to the editor's own handling.
        if (selectedRow < 0 || selectedRow >= n) return false;
        editor.setText(rows[selectedRow]->term, true);
        closeHistory();
        return true;
    }
    return false;
}
} // namespace Tarq
