#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class OrvelEditor;
class GUI_OscItem;

// The oscillator page: one button per oscillator slot the sound uses, and the item of the chosen slot.
// Items are made when their slot is first shown and kept while the editor lives.
class GUI_OscPage : public juce::Component
{
  public:
    explicit GUI_OscPage(OrvelEditor& editor);
    ~GUI_OscPage() override;

    void showOscillator(int slot);
    int getCurrentOscillator() const { return current; }
    GUI_OscItem* getItem() const;
    juce::Button* getSlotButton(int slot) const;
    // After preset loads, undo and other engine changes: the slot list and the shown item.
    void refresh();
    // The display tick.
    void tick();

    void resized() override;
    void paint(juce::Graphics&) override;

  private:
    void rebuildSlotButtons();

    OrvelEditor& editor;
    int current = -1;
    std::map<int, std::unique_ptr<GUI_OscItem>> items;
    std::map<int, std::unique_ptr<juce::TextButton>> slotButtons;
};
