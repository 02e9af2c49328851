#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"

#include <array>
#include <memory>

struct GLITCH_PATTERN;
struct GLITCH_PRESET;
class GUI_FXHeader_ToggleButton;
class GUI_Filler;
class GUI_ToolbarButton;
namespace Tarq
{
class GUI_Dial;
class GUI_DropdownMenu;
class GUI_EnvelopeEditor;
class GUI_NumberSlider;
} // namespace Tarq

// The glitch effect of an FX group: twelve drawn patterns, one edited at a time in the large editor with a
// pencil, a lasso or an eraser on a grid of its own, each shown as a thumbnail on its slot button; the
// pattern length, MIDI triggering and five dials.
class GUI_FX_Glitch : public GUI_FX_Base
{
  public:
    static constexpr int kSlots = 12;

    // A slot button drawing its pattern's outline.
    class SlotButton : public juce::Button
    {
      public:
        SlotButton() : juce::Button({}) {}
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        juce::Path thumbnail; // in the unit square, y up
    };

    GUI_FX_Glitch(OrvelEditor& editor, int page, int group);
    ~GUI_FX_Glitch() override;

    void updateContent() override;
    void refresh() override;

    // Shows the slot in the editor and stores it as the record's chosen pattern.
    void selectSlot(int slot);
    // Stores the instance's glitch tool; every glitch panel follows it.
    void setTool(int tool);
    int getTool() const { return tool; }

    SlotButton& getSlot(int k) const { return *slots[size_t(k)]; }
    Tarq::GUI_EnvelopeEditor& getEditor() const { return *patternEditor; }
    juce::Button& getToolButton(int k) const;
    juce::Component* findControl(const juce::String& name) const;
    GLITCH_PRESET& getRecord() const { return record; }

  protected:
    juce::StringArray getLayoutFiles() override { return {"fx_glitch.json"}; }

  private:
    // Shows the instance's glitch tool on the buttons and in the editor.
    void updateTools();
    void updateSlotThumbnail(int slot);
    void updateSlotThumbnail(int slot, const GLITCH_PATTERN& pattern);
    void applyGrid();
    void patternEdited();

    GLITCH_PRESET& record;
    std::unique_ptr<Tarq::GUI_Dial> dry, wet, depth, shift, smooth;
    std::unique_ptr<Tarq::GUI_DropdownMenu> length;
    std::unique_ptr<GUI_FXHeader_ToggleButton> midiTrigger;
    std::unique_ptr<GUI_Filler> visBack, toolbar;
    std::unique_ptr<Tarq::GUI_EnvelopeEditor> patternEditor;
    std::unique_ptr<Tarq::GUI_NumberSlider> gridX, gridY;
    std::array<std::unique_ptr<GUI_ToolbarButton>, 3> tools;
    juce::Component presets;
    std::array<std::unique_ptr<SlotButton>, kSlots> slots;
    int tool = 0;
    // The pattern a note last started, so the panel follows each start once and the user's own choice stands.
    int followedPattern = -1;
    // Set while this panel announces its own edit, which it need not take back in.
    bool storingPattern = false;
};
