/*
 * Controls when a text field takes and gives up keyboard focus, and fits its font to its height.
 * By default the field does not accept focus: a double click lets it in for one grab and then
 * shuts it out again, so that it stays out of normal focus traversal. A press outside, Return in a
 * single-line field, or Escape ends editing. The look and feel can override this policy, which is
 * applied again whenever the look or the parent changes.
 */
#include "gui/toolkit/text/TextEditorEx.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
void TextEditorEx::ClickoutSideListener::mouseDown(const juce::MouseEvent& e)
{
    // This listener hears presses all over the application, so a field without focus must ignore
    // them.
    if (!editor.hasKeyboardFocus(true)) return;
    const auto area = editor.clickOutsideArea ? editor.clickOutsideArea() : editor.getScreenBounds();
    const auto pos = e.getScreenPosition();
    if (!area.contains(pos)) editor.giveAwayKeyboardFocus();
}

TextEditorEx::TextEditorEx(const juce::String& name, juce::juce_wchar passwordChar)
    : juce::TextEditor(name, passwordChar)
{
    juce::Desktop::getInstance().addGlobalMouseListener(&clickOutsideListener);
    setSelectAllWhenFocused(true);
    setWantsKeyboardFocus(false);
    setJustification(juce::Justification::centredLeft);
    setBorder(juce::BorderSize<int>(0));
    setIndents(6, 4);
    clickOutsideArea = [this] { return getScreenBounds(); };
}

// The desktop holds a plain pointer to the listener, which is a member and dies with the field.
TextEditorEx::~TextEditorEx() { juce::Desktop::getInstance().removeGlobalMouseListener(&clickOutsideListener); }

void TextEditorEx::clearFocusOnlyWhileEditing()
{
    focusOnlyWhileEditing = false;
    setWantsKeyboardFocus(true);
}

juce::Rectangle<int> TextEditorEx::getCaretRectangleForCharIndex(int index) const
{
    auto r = juce::TextEditor::getCaretRectangleForCharIndex(index);
    // Takes a fifteenth off the caret, rounded down: a height of 30 becomes 28, and below 15
    // nothing changes.
    return r.withHeight(juce::jmax(0, r.getHeight() - r.getHeight() / 15));
}

void TextEditorEx::mouseDown(const juce::MouseEvent& e)
{
    // Remembers where the press began, so that mouseUp() and mouseDoubleClick() ignore gestures
    // reported from another component.
    mouseDownOnEditor = e.eventComponent == this;
    juce::TextEditor::mouseDown(e);
}

void TextEditorEx::mouseUp(const juce::MouseEvent& e)
{
    if (!mouseDownOnEditor) return;
    if (standardMouseUp)
    {
        juce::TextEditor::mouseUp(e);
        return;
    }
    const auto pos = e.getEventRelativeTo(this).getPosition();
    if (focusOnlyWhileEditing && !getWantsKeyboardFocus() && hitTest(pos.x, pos.y))
    {
        // grabKeyboardFocus() needs the flag set; clearing it afterwards does not take the focus
        // away again.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        setWantsKeyboardFocus(false);
    }
}

void TextEditorEx::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!mouseDownOnEditor) return;
    // The first double click only starts editing; once editing, the base class handles it.
    if (standardMouseUp && !editing)
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        setWantsKeyboardFocus(!focusOnlyWhileEditing);
        return;
    }
    juce::TextEditor::mouseDoubleClick(e);
}

bool TextEditorEx::keyPressed(const juce::KeyPress& key)
{
    if (onKeyPress && onKeyPress(key)) return true;
    return juce::TextEditor::keyPressed(key);
}

void TextEditorEx::handOverFocus()
{
    // The pointer is not owned or tracked, so whoever sets nextFocus must clear it before that
    // component is deleted.
    if (nextFocus != nullptr) nextFocus->grabKeyboardFocus();
    else juce::Component::unfocusAllComponents();
}

void TextEditorEx::returnPressed()
{
    juce::Component::SafePointer<TextEditorEx> self(this);
    juce::TextEditor::returnPressed();
    // In a multi-line field Return belongs to the text, so focus stays.
    if (self != nullptr && !isMultiLine()) handOverFocus();
}

void TextEditorEx::escapePressed()
{
    juce::Component::SafePointer<TextEditorEx> self(this);
    juce::TextEditor::escapePressed();
    if (self != nullptr) handOverFocus();
}

void TextEditorEx::focusGained(FocusChangeType cause)
{
    applyFontToAllText(getFont());
    juce::TextEditor::focusGained(cause);
    // Set before the callback, so that isEditing() already gives the new state there.
    editing = true;
    if (onFocusChange) onFocusChange(true, cause);
}

void TextEditorEx::focusLost(FocusChangeType cause)
{
    juce::Component::SafePointer<TextEditorEx> self(this);
    juce::TextEditor::focusLost(cause);
    if (self == nullptr) return; // a focus-lost callback may have closed the field
    editing = false;
    setHighlightedRegion({0, 0});
    applyFontToAllText(getFont());
    if (onFocusChange) onFocusChange(false, cause);
}

void TextEditorEx::resized()
{
    juce::TextEditor::resized();
    // Not yet sized (the base class lays out from its constructor): a font of no height would stay with the
    // text of a field whose owner turns the following off afterwards.
    if (!fontFollowsHeight || getHeight() <= 0) return;
    // At a height of 24, i is 3, which gives a left indent of 4, a top indent of 3 and a font
    // height of 18.
    const int i = int(float(getHeight()) * 0.125f);
    setIndents(i + i / 2, i);
    if (!isMultiLine()) applyFontToAllText(getFont().withHeight(0.75f * float(getHeight())));
}

void TextEditorEx::applyFocusPolicy()
{
    auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    // Saved only once, before this method first overwrites the flag; a later save could mistake
    // the look's setting for the field's own. A field that did not want focus returns to that when
    // the look stops enabling it.
    if (!savedWantsFocusValid)
    {
        savedWantsFocus = getWantsKeyboardFocus();
        savedWantsFocusValid = true;
    }
    setWantsKeyboardFocus(lf->isKeyboardFocusEnabled() || savedWantsFocus);
}

void TextEditorEx::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    // Uses the same three-quarter ratio as resized(), so a change of look alters the typeface but
    // not the text size.
    if (!isMultiLine() && fontFollowsHeight && getHeight() > 0)
        if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel()))
            applyFontToAllText(lf->getDefaultFont(0.75f * float(getHeight())));
    applyFocusPolicy();
}

void TextEditorEx::parentHierarchyChanged()
{
    juce::TextEditor::parentHierarchyChanged();
    applyFocusPolicy();
}
} // namespace Tarq
