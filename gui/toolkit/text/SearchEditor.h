/*
 * Declares a framed text field and the search field built on it. The base class paints the frame
 * and places its editor through the virtual getFieldHeight(), which lets SearchEditor grow
 * downwards for its history rows without stretching the field. The owner supplies the terms and
 * handles deletions through two callbacks, and setShowHistory() must switch the list on before
 * focus or typing opens it.
 */
#pragma once

#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <functional>

namespace Tarq
{
// A frame holding one text field: rounded background, focus outline, an icon at the left and room for
// one extra button at the right.
class IconTextEditor : public juce::Component, public juce::TextEditor::Listener
{
  public:
    explicit IconTextEditor(const juce::String& iconName);
    ~IconTextEditor() override;

    virtual int getFieldHeight() { return getHeight(); }
    void textEditorTextChanged(juce::TextEditor&) override;
    void mouseDown(const juce::MouseEvent&) override { editor.grabKeyboardFocus(); }
    void resized() override;
    void paint(juce::Graphics&) override;

    TextEditorEx editor;
    float roundness = 0.0f;
    juce::String iconName;
};

// A search field with a clear button and a list of earlier terms that opens under it while it has focus.
class SearchEditor : public IconTextEditor, private juce::FocusChangeListener
{
  public:
    class HistoryRow : public juce::Component
    {
      public:
        HistoryRow(SearchEditor& owner, const juce::String& term);
        void mouseDown(const juce::MouseEvent&) override;
        void mouseEnter(const juce::MouseEvent&) override { setHovered(true); }
        // Moving onto the delete button also counts as leaving the row; including children in the
        // test keeps the row hovered, and so the button visible.
        void mouseExit(const juce::MouseEvent&) override { setHovered(isMouseOver(true)); }
        void paint(juce::Graphics&) override;
        void resized() override;
        void setHovered(bool);

        SearchEditor& owner;
        PathButton deleteButton{"delete", Icons::deleteCross, 1, 0.2f};
        juce::String term;
        bool hovered = false, selected = false;
    };

    explicit SearchEditor(juce::String iconName);
    ~SearchEditor() override;

    void setShowHistory(bool b) { showHistory = b; }
    int getFieldHeight() override { return historyOpen ? rowHeight : getHeight(); }
    void textEditorTextChanged(juce::TextEditor&) override;
    void resized() override;
    void rebuildHistory();
    void closeHistory();
    bool isHistoryOpen() const { return historyOpen; }
    int getNumRows() const { return rows.size(); }
    // Null for an index out of range. The row lives only until the next rebuild or close.
    const HistoryRow* getRow(int i) const { return rows[i]; }
    int getSelectedRow() const { return selectedRow; }
    bool handleHistoryKey(const juce::KeyPress&);

    // Asked again at each rebuild. Only the first ten matches are shown, so the order of the
    // returned terms decides which ones appear.
    std::function<juce::StringArray()> getHistory;
    std::function<void(const juce::String&)> onDeleteHistoryItem;
    juce::Colour historyBackground;
    PathButton clearButton{Icons::timesCircle, 1, 0.2f};

  private:
    void globalFocusChanged(juce::Component*) override;
    void updateSelection();

    juce::OwnedArray<HistoryRow> rows;
    bool showHistory = false, historyOpen = false;
    // rowHeight stays 0 until the list is first needed; selectedRow is -1 when no row is selected.
    int rowHeight = 0, selectedRow = -1;
    juce::Colour savedBackground;
};
} // namespace Tarq
