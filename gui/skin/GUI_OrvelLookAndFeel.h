#pragma once

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

class Preferences;

// The main editor's look-and-feel: popup-menu colours and font, scroll bars, table headers, and the two
// options the toolkit asks for, answered from the user's preferences at every call.
class GUI_OrvelLookAndFeel : public Tarq::GUI_LookAndFeel
{
  public:
    GUI_OrvelLookAndFeel();

    // Null means the preferences' defaults (unbounded dial drags on, keyboard focus off).
    void setPreferences(const Preferences* prefs) { preferences = prefs; }

    bool shouldHideMouseOnDrag(juce::Slider& slider) override;
    bool isKeyboardFocusEnabled() override;

    juce::Font getPopupMenuFont() override;
    // Default-weight fonts: buttons at 0.6 x their height (at most 16), slider pop-ups at 12.
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getSliderPopupFont(juce::Slider&) override { return getDefaultFont(12.0f); }
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                               int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    // One note of the note sequencer's grid: an event block in the skin's tint, its hue shifted by the note's
    // distance from middle C (less than a quarter turn over five octaves), its velocity as the block's value bar; the
    // label shows on blocks 12 pixels high or more.
    void drawPatternNote(juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, int note, int velocity,
                         bool selected, bool sounding);

    static constexpr juce::uint32 popupBase = 0xff191f26, popupText = 0xffacbdd5;

  protected:
    const Preferences* preferences = nullptr;
};

// The retro front-end's look-and-feel: never hides the mouse while a dial is dragged.
class GUI_RetroLookAndFeel : public GUI_OrvelLookAndFeel
{
  public:
    bool shouldHideMouseOnDrag(juce::Slider&) override { return false; }
};
