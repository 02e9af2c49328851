#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class OrvelEditor;

namespace Tarq
{
class MidiKeyboard;
class SampleEditorEngine;

// The thin strip over the sample keyboard: each enabled zone of the current variation as a bar in its zone
// colour over the keys it covers (full strength when the zone owning its root is current), and a dark mark on
// each root key.
class GUI_Zones : public juce::Component
{
  public:
    GUI_Zones(OrvelEditor& editor, SampleEditorEngine& engine, MidiKeyboard& keyboard);
    ~GUI_Zones() override;

    void paint(juce::Graphics&) override;
    // The stretch of the strip that belongs to a key, as the last paint laid it out.
    juce::Rectangle<float> getKeySlot(int key) const { return key >= 0 && key < 128 ? slots[size_t(key)] : juce::Rectangle<float>(); }
    // The bar of zone z of the current variation as the last paint drew it (empty when none), and its alpha.
    struct Bar
    {
        juce::Rectangle<float> area;
        float alpha = 0.0f;
    };
    Bar getBar(int zone) const;

  private:
    void layoutSlots();

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    MidiKeyboard& keyboard;
    std::array<juce::Rectangle<float>, 128> slots{};
    std::vector<std::pair<int, Bar>> bars;
};

// The bar of 16 variation buttons: the current one lit, empty ones faint; a click makes a variation current
// and shows its first zone.
class GUI_Variations : public juce::Component
{
  public:
    GUI_Variations(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_Variations() override;

    void refresh();
    void select(int variation);
    void resized() override;

    class Button : public juce::Button
    {
      public:
        Button() : juce::Button({}) { setWantsKeyboardFocus(false); }
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };
    std::array<Button, 16> buttons;

  private:
    OrvelEditor& editor;
    SampleEditorEngine& engine;
};
} // namespace Tarq
