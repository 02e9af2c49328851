#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>

namespace Tarq
{
class Tolven;

// A combo box filled from one token text ("#heading", "-", "^" column break, "name|{|…|}" sub-menus),
// with display/value text maps, ticked popups in several columns, wrapping wheel steps and MIDI learn.
class GUI_DropdownMenu : public juce::ComboBox
{
  public:
    struct Options
    {
        bool visible = true, enabled = true, ticked = false;
    };
    using Filter = std::function<Options(int, const juce::String&)>;
    using TextMap = std::unordered_map<juce::String, juce::String>;

    explicit GUI_DropdownMenu(const juce::String& name);

    void addItems(const juce::String& tokenText, int idToSelect = 0, Filter filter = nullptr);
    void addMenuFromTokens(juce::PopupMenu* menu, const juce::StringArray& tokens, int& index, int& nextId,
                           const Filter& filter);
    void addItemList(std::initializer_list<std::pair<const char*, int>> items);
    void addTextMapping(const juce::String& display, const juce::String& value);
    void setDisplayMaps(const TextMap* toDisplay, const TextMap* fromDisplay);
    void addNativeFuncs();
    juce::String getValueText() const;
    juce::String mapToDisplay(const juce::String& value) const;
    juce::String mapFromDisplay(const juce::String& display) const;
    void setDrawArrow(bool b);
    // Shadows the framework's setter, which has no getter in this framework version.
    void setScrollWheelEnabled(bool b)
    {
        wheelEnabled = b;
        juce::ComboBox::setScrollWheelEnabled(b);
    }
    // Ticks the selected item and every sub-menu entry on the way to it.
    void prepareTicks();

    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void showPopup() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // From showPopup until its popup has gone.
    bool isMenuShowing() const { return menuShowing || isPopupActive(); }

    // Opens the MIDI-learn menu; installed by the editor shell.
    static inline std::function<void(juce::Component&, Tolven*, unsigned char*)> showMidiLearnMenu;

    std::function<void()> onShowPopup;
    int numColumns = 1;
    Tolven* midiLearnOwner = nullptr;
    unsigned char* midiLearnSlot = nullptr;
    int fontSize = 14;

  private:
    void applyFocusPolicy();

    bool wheelEnabled = false;
    bool menuShowing = false;
    juce::Time lastWheelStepTime;
    TextMap toDisplayMap, fromDisplayMap;
    const TextMap* externalToDisplay = nullptr;
    const TextMap* externalFromDisplay = nullptr;
};
} // namespace Tarq
