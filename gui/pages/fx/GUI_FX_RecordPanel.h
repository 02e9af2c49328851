#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <functional>
#include <memory>
#include <vector>

class GUI_Filler;

// A panel whose controls each edit one field of the effect's record: dials, switches, selectors and menus
// built from a table, a picture of the effect, and the chain's apply step run for the fields that need it.
class GUI_FX_RecordPanel : public GUI_FX_Base
{
  public:
    enum class Kind
    {
        dial,
        toggle,   // text switch, on = 1
        power,    // power symbol with its text, on = 1
        selector,  // labelled choices over the range, in a column
        hselector, // the same in a row
        vowel,     // the vowel filter's column of vowels
        menu,     // items "a | b"; with a text field, "Shown=stored" pairs
    };

    struct Control
    {
        const char* name;
        Kind kind;
        int offset;      // byte offset in the effect's record
        unsigned storage; // registry storage type
        int modulationId = 0;
        int minimum = 0, maximum = 127;
        bool reapply = false; // a change runs the chain's apply step for the effect
        const char* items = nullptr;
        int snap = 1000; // sticky value, 1000 for none
        std::function<juce::String(double)> text = nullptr;
    };

    struct Setup
    {
        int fxId;
        const char* name;
        int colourId;
        void* record;
        std::vector<Control> controls;
        const char* layoutFile;
        bool perGroup = true;
        bool hasPresets = true;
    };

    GUI_FX_RecordPanel(OrvelEditor& editor, int page, int group, Setup setup);
    ~GUI_FX_RecordPanel() override;

    void skinChanged() override;
    void refresh() override;
    bool hasPresets() override { return presets; }

    juce::Component* findControl(const juce::String& name) const;
    GUI_FX_Visualisation* getPicture() const { return picture.get(); }

  protected:
    juce::StringArray getLayoutFiles() override { return {layoutFile}; }
    // The picture, added in place of "vis"; panels give it before they call finishSetup.
    void setPicture(std::unique_ptr<GUI_FX_Visualisation> p);
    void addHistograms(Tarq::VisualizerFifo* first, Tarq::VisualizerFifo* second, float alpha);
    GUI_Histogram* getHistogram(int k) const { return histograms[k].get(); }

    void* record;

  private:
    std::vector<Control> table;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::unique_ptr<GUI_Filler> background;
    std::unique_ptr<GUI_FX_Visualisation> picture;
    std::unique_ptr<GUI_Histogram> histograms[2];
    juce::String layoutFile;
    bool presets;
};

// Every panel of this kind, by FXId; null for a kind that is not one of them.
std::unique_ptr<GUI_FX_Base> createRecordPanel(OrvelEditor& editor, int page, int fxId, int group, int position);
