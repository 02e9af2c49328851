#pragma once

#include "gui/widgets/GUI_AddButton.h"
#include "gui/widgets/GUI_DragSelectButton.h"

#include <array>
#include <functional>
#include <memory>

class OrvelEditor;

// The oscillator buttons of the layer page's lower half: one per slot the shown layer plays, in slot order,
// then the add-oscillator button. Each button has a menu (copy, paste, delete, destinations).
class GUI_OscHeader : public juce::Component
{
  public:
    class GUI_OscButton : public GUI_DragSelectButton
    {
      public:
        GUI_OscButton(OrvelEditor& editor, int slot);
        ~GUI_OscButton() override;

        void mouseDown(const juce::MouseEvent&) override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        int getSlot() const { return slot; }

        std::function<void(const juce::MouseEvent&)> onMouseDown;
        std::function<void()> onMenu;
        std::function<void()> onShiftClick;

      private:
        OrvelEditor& editor;
        int slot;
        juce::TextButton menuAnchor{"menu"};
    };

    explicit GUI_OscHeader(OrvelEditor& editor);
    ~GUI_OscHeader() override;

    void resized() override;
    void showMenu(juce::Component* button, int slot);

    GUI_OscButton& getButton(int slot) { return *buttons[size_t(juce::jlimit(0, 63, slot))]; }
    // The slot whose button is on; -1 when none is.
    int getSelectedSlot() const;
    void selectButton(int slot);

    GUI_AddButton addButton;
    // The layer whose oscillators are shown; the page sets it and lays the header out again.
    int layer = 0;
    // Shows a slot on the page (with a refresh of its panel or not); the page sets it.
    std::function<void(int slot, bool refresh)> showOscillator;

  private:
    void addOscillator();
    // Shows the slot an add gave the layer, now or once a load that made it is done.
    void oscillatorAdded(int slot);
    void addExistingOscillator(int slot);

    OrvelEditor& editor;
    std::array<std::unique_ptr<GUI_OscButton>, 64> buttons;
};
