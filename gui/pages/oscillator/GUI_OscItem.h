#pragma once

#include "gui/pages/oscillator/GUI_OscSection.h"
#include "gui/skin/LayoutSupport.h"

#include <memory>
#include <vector>

class GUI_OscFM;
class GUI_OscSampleDisplay;
class GUI_MuteSolo;
namespace Tarq
{
class GUI_DropdownMenu;
class GUI_PresetListboxFrame;
}

// The panel of one oscillator slot: every section exists once, and the slot's generator kind decides through
// its layout file which of them show.
class GUI_OscItem : public juce::Component
{
  public:
    // The top-left section every kind shows: kind menu, mute, solo and the dials all kinds share.
    class GUI_OSC : public GUI_OscSection
    {
      public:
        GUI_OSC(int osc, OrvelEditor& editor);
        ~GUI_OSC() override;
        void updateValues() override;
        Tarq::GUI_DropdownMenu& getKindMenu() { return *mode; }
        juce::Button& getPresetButton() { return *presetButton; }

      private:
        Tarq::GUI_DropdownMenu* mode = nullptr;
        GUI_MuteSolo* muteButton = nullptr;
        GUI_MuteSolo* soloButton = nullptr;
        juce::Button* presetButton = nullptr;
    };

    GUI_OscItem(int osc, OrvelEditor& editor);
    ~GUI_OscItem() override;

    void updateAll();
    void updateLayout();
    void updateDisplay();
    void setLayer(int layer);
    int getLayer() const { return layer; }
    void resized() override;
    // The oscillator presets popup beside the button; a second click closes it.
    void showPresetsMenu(juce::Button& anchor);
    Tarq::GUI_PresetListboxFrame* getPresetsPopup() const { return presetsPopup.get(); }

    int getOscillator() const { return osc; }
    int getCurrentLayout() const { return currentLayout; }
    GUI_OSC& getMainSection() { return *main; }
    GUI_OscFM& getFMSection() { return *fm; }
    GUI_OscSampleDisplay& getSampleSection() { return *sample; }
    // The section with that layout id, or null.
    GUI_OscSection* findSection(const juce::String& layoutId) const;
    const std::vector<GUI_OscSection*>& getSections() const { return sections; }
    Tarq::LayoutSupport& getLayoutSupport() { return *layoutSupport; }

    // Layout number and kind file of a generator kind; any unknown kind takes the virtual-analog layout.
    static int layoutNumberFor(int type);
    static const char* layoutFileFor(int type);
    // The kind menu's order: positions 0..7 give these kinds.
    static int kindAtMenuPosition(int position);

  private:
    template <typename Section, typename... Args> Section* make(Args&&... args);

    int osc;
    OrvelEditor& editor;
    GUI_ComponentGroup frame1;
    std::vector<std::unique_ptr<GUI_OscSection>> owned;
    std::vector<GUI_OscSection*> sections;
    GUI_OSC* main = nullptr;
    GUI_OscFM* fm = nullptr;
    GUI_OscSampleDisplay* sample = nullptr;
    std::unique_ptr<Tarq::LayoutSupport> layoutSupport;
    int currentLayout = 0;
    int layer = 0;
    juce::Rectangle<int> lastBounds;
    std::unique_ptr<Tarq::GUI_PresetListboxFrame> presetsPopup;
};
