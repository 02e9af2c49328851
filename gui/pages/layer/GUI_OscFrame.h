#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OrvelEditor;
class GUI_OscItem;

// The layer page's lower frame: one oscillator panel per slot, made the first time the slot is shown; only
// the shown slot's panel is visible.
class GUI_OscFrame : public juce::Component
{
  public:
    class GUI_Row : public juce::Component
    {
      public:
        GUI_Row(int slot, OrvelEditor& editor);
        ~GUI_Row() override;
        void resized() override;
        GUI_OscItem& getItem() { return *item; }

      private:
        std::unique_ptr<GUI_OscItem> item;
    };

    explicit GUI_OscFrame(OrvelEditor& editor);
    ~GUI_OscFrame() override;

    void showOscillator(int slot, bool refresh);
    GUI_Row* getRow(int slot) { return slot >= 0 && slot < 64 ? rows[size_t(slot)].get() : nullptr; }
    // The panel of the shown slot, or null before the first is made.
    GUI_OscItem* getShownItem();
    int getShownSlot() const { return shown; }
    void setLayer(int layer);
    int getLayer() const { return layer; }

    void resized() override;

  private:
    OrvelEditor& editor;
    std::array<std::unique_ptr<GUI_Row>, 64> rows;
    int shown = 0;
    int layer = 0;
};
