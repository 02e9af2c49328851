#pragma once

#include "gui/retro/GUI_RetroControls.h"
#include "gui/toolkit/controls/GUI_IndicatorBar.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/text/TextEditorEx.h"
#include "gui/widgets/GUI_Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvelEditor;

// The retro panel's LCD beside the librarian: the preset's name with previous and next, a knob's name and
// value while the mouse is over it, a loading bar while a preset loads, and three pages (load and voices,
// sample memory, author) that a click on their header cycles.
class GUI_RetroInfoArea : public juce::Component
{
  public:
    explicit GUI_RetroInfoArea(OrvelEditor& editor);
    ~GUI_RetroInfoArea() override;

    void refresh();
    void tick();
    void showLoading();
    void hideLoading();
    void showParameter(Tarq::GUI_Dial* knob);
    // The LCD's display name of a knob's "section name" key.
    static juce::String displayNameOf(const juce::String& key);

    int getPageIndex() const { return page; }
    void cyclePage();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent& e) override { mouseEnter(e); }
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails&) override { mouseEnter(e); }
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // The parts, named as the layout finds them.
    juce::Component preset{"preset"}, data{"data"}, loading{"loading"}, info{"info"}, memory{"memory"},
        author{"author"};
    retro::GUI_RetroHeader presetHeader{"name"}, dataHeader{"data"}, loadingHeader{"loading preset"},
        infoHeader{"info"}, memoryHeader{"memory"}, authorHeader{"author"};
    retro::GUI_RetroHeaderButton_prev previous;
    retro::GUI_RetroHeaderButton_next next;
    Tarq::TextEditorEx name{"name"};
    GUI_Label dataDisplay;
    Tarq::GUI_IndicatorBar loadingBar;
    juce::Component cpu{"cpu"}, voices{"voices"};
    Tarq::PathIcon cpuIcon{"inline:retroGear", 1.0f}, voicesIcon{"inline:retroPiano", 1.0f},
        memoryIcon{"inline:ombrel_solidMicrochip", 1.0f}, authorIcon{"inline:ombrel_solidUserAstronaut", 1.0f};
    GUI_Label cpuDisplay, cpuUnit, voicesDisplay, voicesUnit, memoryDisplay, authorDisplay;
    Tarq::GUI_IndicatorBar cpuBar, voicesBar;

  private:
    OrvelEditor& editor;
    Tarq::GUI_Dial* knob = nullptr;
    int page = 0;
    juce::Component* listenedParent = nullptr;
};
