#pragma once

#include "gui/pages/layer/GUI_ZoneSelector.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/Keyzones.h"
#include "gui/toolkit/keyboard/MidiKeyboard.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <functional>
#include <memory>

class OrvelEditor;
class GUI_ZonePicker;

// One zone of the key-zone editor: select it for the layer, switch it, its bounds as note names and its range
// over a keyboard, where both edges can be dragged.
class GUI_ZoneRow : public juce::Component
{
  public:
    GUI_ZoneRow(OrvelEditor& editor, GUI_ZonePicker& picker, int index, KEYZONE_ZONE& zone);
    ~GUI_ZoneRow() override;

    void update();
    void paint(juce::Graphics&) override;
    void resized() override;

    Tarq::PathButton select{"select", "inline:check", 1, 0.1f};
    GUI_PowerButton enable{"enable", false, false};
    Tarq::GUI_ZoneSelector lo, hi;
    juce::MidiKeyboardState keys;
    Tarq::MidiKeyboard keyboard{keys, juce::KeyboardComponentBase::horizontalKeyboard};
    Tarq::Keyzones bar{keyboard, keys};

  private:
    void edited();
    OrvelEditor& editor;
    GUI_ZonePicker& picker;
    int index;
    KEYZONE_ZONE& zone;
};

// "Keyzone Editor": one row per zone in use, and buttons that add and remove zones.
class GUI_ZoneBox : public juce::Component, private juce::AsyncUpdater
{
  public:
    GUI_ZoneBox(OrvelEditor& editor, GUI_ZonePicker& picker);
    ~GUI_ZoneBox() override;

    void build();
    int getNumRows() const { return rows.size(); }
    GUI_ZoneRow& getRow(int i) { return *rows[i]; }

    std::function<void()> onClose;
    std::function<void(int)> onSelect;

    juce::TextButton addButton{"+"}, removeButton{juce::String::fromUTF8("\xe2\x88\x92")};

    void paint(juce::Graphics&) override;
    void resized() override;
    void inputAttemptWhenModal() override { triggerAsyncUpdate(); }

  private:
    void handleAsyncUpdate() override;
    OrvelEditor& editor;
    GUI_ZonePicker& picker;
    juce::OwnedArray<GUI_ZoneRow> rows;
};

// The layer's key zone as a coloured line over a small keyboard; a click opens the key-zone editor under it.
class GUI_ZonePicker : public juce::Button
{
  public:
    GUI_ZonePicker(OrvelEditor& editor, int layer, const juce::String& name);
    ~GUI_ZonePicker() override;

    void update();
    void showPopup();
    void closePopup();
    void addZone();
    void removeZone();
    int getLayer() const { return layer; }
    GUI_ZoneBox* getBox() const { return box.get(); }

    using juce::Button::clicked;
    void clicked() override;
    void resized() override;
    void paintButton(juce::Graphics&, bool, bool) override {}

  private:
    // Zones change the key maps the engine builds, and every layer's tint and zone line follows.
    void zonesChanged();
    OrvelEditor& editor;
    int layer;
    juce::MidiKeyboardState keys;
    Tarq::MidiKeyboard keyboard{keys, juce::KeyboardComponentBase::horizontalKeyboard};
    Tarq::Keyzones bar{keyboard, keys};
    std::unique_ptr<GUI_ZoneBox> box;
};
