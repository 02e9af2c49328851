#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace Tarq
{
class GUI_Listbox;

struct GUI_ListboxListener
{
    virtual ~GUI_ListboxListener() = default;
    virtual void listboxScrolled(GUI_Listbox&, juce::Point<int>) {}
    virtual void listboxClicked(GUI_Listbox&, int, const juce::MouseEvent&) {}
    virtual void listboxStep(GUI_Listbox&, int) {}
    virtual void listboxActivated(GUI_Listbox&, int) {}
};

class GUI_ListBoxModel : public juce::ListBoxModel
{
  public:
    virtual bool isRowSelectable(int) { return true; }
};

// Watches a list and its children and publishes the row under the mouse (-1 for none).
class GUI_ListBoxMouseMoveHover : public juce::MouseListener, public juce::ChangeBroadcaster
{
  public:
    explicit GUI_ListBoxMouseMoveHover(juce::ListBox& l) : list(l) {}
    ~GUI_ListBoxMouseMoveHover() override { list.removeMouseListener(this); }

    void mouseMove(const juce::MouseEvent& e) override { update(e); }
    void mouseEnter(const juce::MouseEvent& e) override { update(e); }
    void mouseExit(const juce::MouseEvent& e) override { update(e); }

    int hoveredRow = -1;

  private:
    void update(const juce::MouseEvent& e);
    juce::ListBox& list;
};

// A caption row over a list's rows, drawn by the skinned look-and-feel. It takes the list's row height while it
// has a text and no room at all without one, so an unused header never pushes the rows down.
class GUI_ListBox_header : public juce::Component
{
  public:
    GUI_ListBox_header();
    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void paint(juce::Graphics&) override;

  private:
    juce::String text;
};

// The base of the editor's text lists: hover row, keyboard navigation that skips unselectable rows,
// listener notifications and the shared row painting (badge, text and right-aligned tail).
class GUI_Listbox : public juce::ListBox, public GUI_ListBoxModel, private juce::ChangeListener
{
  public:
    GUI_Listbox();
    ~GUI_Listbox() override;

    // Shadows the framework's setter, which has no getter in this framework version.
    void setMultipleSelectionEnabled(bool b)
    {
        multipleSelection = b;
        juce::ListBox::setMultipleSelectionEnabled(b);
    }
    bool isMultipleSelectionEnabled() const { return multipleSelection; }

    void addListener(GUI_ListboxListener* l);
    void removeListener(GUI_ListboxListener* l) { listeners.remove(l); }

    std::pair<juce::Colour, juce::Colour> getRowColours(bool selected, bool hovered) const;
    std::pair<juce::Colour, juce::Colour> getRowIconColours(bool selected, bool hovered) const;
    std::pair<juce::Colour, juce::Colour> getRowNumberColours(bool selected, bool hovered) const;
    void paintRowBackground(juce::Graphics&, int width, int height, bool selected, bool hovered);
    void paintRowText(const juce::String& text, juce::Graphics&, int x, int width, int height, bool selected,
                      bool dimmed, bool hovered, int split, int badgeLength, int colourId);
    int getScrollBarOutline() const;
    // Refreshes the content; every row then repaints as the mouse comes and goes, so its hover state shows.
    void enableRowHover();
    void repaintRows();
    void repaintRowAndComponents(int row);
    void selectRowCentred(int row);
    void scrollSelectedRowToCentre();
    // Puts a caption row over the rows (a GUI_ListBox_header), empty until setHeaderText gives it a text.
    void useTextHeader();
    // The caption, upper-cased; nothing happens unless the header is a GUI_ListBox_header.
    void setHeaderText(const juce::String& text);

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    bool keyStateChanged(bool isKeyDown) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void listWasScrolled() override;

    int hoveredRow = -1;

  private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    bool navigate(const juce::KeyPress&);
    // The caption's height follows the row height and whether it has a text.
    void fitHeader();
    bool enabledWithParents() const { return isEnabled(); }

    bool multipleSelection = false;
    GUI_ListBoxMouseMoveHover hover{*this};
    juce::ListenerList<GUI_ListboxListener> listeners;
};
} // namespace Tarq
