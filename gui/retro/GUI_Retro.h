#pragma once

#include "gui/retro/GUI_RetroControls.h"
#include "gui/retro/GUI_RetroInfoArea.h"
#include "gui/retro/GUI_Retro_Librarian.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/Disabler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class OrvelEditor;
class GUI_RetroWrapper;
struct OS_PRESET;
struct INSTANCE_PRESET;
struct FX_CHAIN_PRESET;

// The retro front-end: a fixed 1693 x 960 picture of a hardware synthesizer with the LCD (librarian and
// information area), the filter and amp modifiers, the main chain's filter, delay and reverb, the output
// section, a MIDI LED and the disk icons. Every control is bound to its engine field, so host automation,
// preset loads and the main pages show here at once, and edits here reach the engine as from any page.
class GUI_Retro : public Tarq::SkinnedComponent, public juce::Timer
{
  public:
    // A section: its lock menu opens on a popup click that was not a drag.
    class Group : public juce::Component
    {
      public:
        explicit Group(const juce::String& name) : juce::Component(name) {}
        void mouseUp(const juce::MouseEvent&) override;
        std::function<void()> menuCallback;
    };

    // One front-panel section: group, cover, power switch and LED, and its named controls.
    struct Section
    {
        Section(const juce::String& name, int powerRow) : group(name), power(powerRow) {}
        Group group;
        Tarq::GUI_Disabler cover{"cover"};
        GUI_RetroButton power;
        GUI_RetroLED led{"led"};
        juce::OwnedArray<juce::Component> parts;
        std::map<juce::String, juce::Component*> byName;
        juce::uint8* lockByte = nullptr;
    };

    static constexpr int panelWidth = 1693, panelHeight = 960;

    explicit GUI_Retro(OrvelEditor& editor);
    ~GUI_Retro() override;

    // ---- the front panel's calls ----
    void updateDisplay();
    void refresh();
    void showLoadIcon();
    void showSaveIcon();
    void startIconFade();
    void updateLibrarianSettings();
    retro::GUI_Retro_LibrarianSettings getLibrarianSettings();
    void setWrapper(GUI_RetroWrapper* w) { wrapper = w; }

    retro::GUI_Retro_Librarian& getLibrarian() { return *librarian; }
    GUI_RetroInfoArea& getInfoArea() { return *infoArea; }
    Section& getSection(const juce::String& name);
    // A named control of a section ("filter", "cutoff"); null when there is none.
    juce::Component* findControl(const juce::String& section, const juce::String& name);
    GUI_RetroLED& getMidiLed() { return midiLed; }
    GUI_RetroScrew& getContrastScrew() { return contrast; }
    GUI_RetroDial& getOutputDial() { return outputDial; }
    GUI_RetroMeter& getMeter(int channel) { return channel == 0 ? meterL : meterR; }
    GUI_RetroReverbNames& getReverbNames() { return reverbNames; }
    GUI_RetroHDDIcon* getShownIcon() const { return shownIcon; }
    juce::ImageButton& getLogos() { return logos; }

    // ---- the main chain's type texts ----
    juce::String getFilterKind() const;
    juce::String getFilterSlope() const;
    void setFilterKind(const juce::String& kind);
    void setFilterSlope(const juce::String& slope);
    void setDelayMode(const juce::String& mode);
    void setReverbType(const juce::String& type);
    // "type" and "slope" buttons: the next value in their cycle, empty when the text is not one of them.
    static juce::String nextFilterKind(const juce::String& kind);
    static juce::String nextFilterSlope(const juce::String& slope);
    static juce::String nextDelayMode(const juce::String& mode);
    static juce::String nextReverbType(const juce::String& type);

    void updateFilterDisplay();
    void updateDelayDisplay();
    void updateReverbDisplay();
    void updateCoverEnablement();
    // The section's lock menu: "locked" and "global off", ticked by the section's lock byte.
    juce::PopupMenu buildLockMenu(Section& section);

    // ---- skin pictures ----
    juce::Image loadSkinImage(const juce::String& fileName);
    void loadFilmStrip(juce::Array<juce::Image>& frames, const juce::String& fileName, int columns, int rows, bool hover);
    static std::array<juce::Image, 6> splitButtonImage(const juce::Image& picture);

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void skinChanged() override;
    void timerCallback() override;

  private:
    struct ControlSpec
    {
        juce::Component* control;
        const char* label;
        const char* title;
        int minimum, maximum;
        void* field;
        juce::uint32 type;
    };

    void addControl(juce::Component& parent, const ControlSpec& spec);
    void addPower(Section& section, const juce::String& label, juce::uint8* flag);
    void addMenuButton_Locks(Section& section);
    // The builders' common steps: power, group, cover, controls, MIDI-learn slots and the lock menu.
    void buildSection(Section& section, const juce::String& label, const juce::String& description,
                      juce::uint8* flag, juce::uint8* lockByte);
    GUI_RetroDial& addDial(Section& section, const char* label, const char* title, int minimum, int maximum,
                           void* field, juce::uint32 type, int midiSlot);
    GUI_RetroLED& addLed(Section& section, const char* label);
    BlankButton& addClickArea(Section& section, const char* label, std::function<void()> onClick);
    GUI_RetroButton& addTypeButton(Section& section, const char* label, int row, std::function<void()> onClick);
    void addFront_FilterModifier();
    void addFront_AmpModifier();
    void addFront_MainFilter();
    void addFront_MainDelay();
    void addFront_MainReverb();
    void addFront_Output();
    // Main filter, delay and reverb power: an effect missing from the main chain is added, else re-applied.
    void mainEffectPowered(int fxId);
    void writeTypeText(char* field, const juce::String& text);
    FX_CHAIN_PRESET& mainChain();

    OrvelEditor& editor;
    OS_PRESET& preset;
    INSTANCE_PRESET& instance;
    GUI_RetroWrapper* wrapper = nullptr;

    GUI_RetroLED midiLed{"midiLed"};
    GUI_RetroScrew contrast{"lcdContrast"};
    Section filterMod{"filtermod", 0}, mainFilter{"filter", 1}, mainDelay{"delay", 1}, ampMod{"ampmod", 0},
        mainReverb{"reverb", 1};
    GUI_RetroReverbNames reverbNames;
    juce::Component output{"output"};
    GUI_RetroMeter meterL{"meterL"}, meterR{"meterR"};
    GUI_RetroDial outputDial;
    juce::ImageButton logos{"logos"};
    GUI_RetroHDDIcon hddLoad{"retro/retro_hdd_load.png"}, hddSave{"retro/retro_hdd_save.png"},
        hddDelete{"retro/retro_hdd_delete.png"}, hdd{"retro/retro_hdd.png"};
    GUI_RetroHDDIcon* shownIcon = nullptr;
    float iconLevel = 0.0f;
    bool iconFading = false;
    double iconTime = 0.0;
    std::unique_ptr<retro::GUI_Retro_Librarian> librarian;
    std::unique_ptr<GUI_RetroInfoArea> infoArea;
    std::unique_ptr<Tarq::LayoutSupport> layout;
};
