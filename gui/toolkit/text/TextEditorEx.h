#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// The one text field of the editor: a press anywhere outside ends editing, the font follows the
// height, Return and Escape hand focus on, and the owner may take keys first.
class TextEditorEx : public juce::TextEditor
{
  public:
    class ClickoutSideListener : public juce::MouseListener
    {
      public:
        explicit ClickoutSideListener(TextEditorEx& e) : editor(e) {}
        void mouseDown(const juce::MouseEvent&) override;

      private:
        TextEditorEx& editor;
    };

    explicit TextEditorEx(const juce::String& name = {}, juce::juce_wchar passwordCharacter = 0);
    ~TextEditorEx() override;

    void setFontFollowsHeight(bool b) { fontFollowsHeight = b; }
    void clearStandardMouseUp() { standardMouseUp = false; }
    void clearFocusOnlyWhileEditing();
    bool isEditing() const { return editing; }

    juce::Rectangle<int> getCaretRectangleForCharIndex(int index) const override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void returnPressed() override;
    void escapePressed() override;

    std::function<juce::Rectangle<int>()> clickOutsideArea;
    std::function<bool(const juce::KeyPress&)> onKeyPress;
    // The frame that holds the field (icon and search fields) repaints its focus outline from this.
    std::function<void(bool gained, FocusChangeType)> onFocusChange;
    float cornerSize = 5.0f;
    int roundedCorners = 15;
    juce::Component* nextFocus = nullptr;
    bool noOutline = false;

  private:
    void applyFocusPolicy();
    void handOverFocus();

    ClickoutSideListener clickOutsideListener{*this};
    bool fontFollowsHeight = true;
    bool standardMouseUp = true;
    bool focusOnlyWhileEditing = true;
    bool editing = false;
    bool mouseDownOnEditor = false;
    bool savedWantsFocus = false, savedWantsFocusValid = false;
};
} // namespace Tarq
