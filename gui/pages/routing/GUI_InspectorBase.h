#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/widgets/GUI_PowerButton.h"

class OrvelEditor;

// A transparent layer over an inspector's content that layouts can place and refer to by its "title".
class GUI_InspectorWindow : public juce::Component
{
public:
    GUI_InspectorWindow();

    juce::String title;
    juce::Component titleAnchor;
};

// The frame every inspector of the routing page shares: a disabler over its content, a header switch
// "enable", and one engine refresh 30 ms after the first of a burst of edits its controls report. While the
// middle button is held it lets clicks through, so middle-button drags reach the page below.
class GUI_InspectorBase : public Tarq::SkinnedComponent,
                          public juce::Slider::Listener,
                          public juce::ComboBox::Listener,
                          public juce::Button::Listener,
                          protected juce::Timer
{
public:
    GUI_InspectorBase(OrvelEditor& editor, const juce::String& title);
    ~GUI_InspectorBase() override;

    // The embedding page's periodic refresh.
    virtual void updatePanel() {}
    bool hitTest(int x, int y) override;

    void sliderValueChanged(juce::Slider*) override { editStarted(); }
    void comboBoxChanged(juce::ComboBox*) override { editStarted(); }
    void buttonClicked(juce::Button*) override { editStarted(); }
    bool isCommitPending() const { return isTimerRunning(); }

    // Places the content from "constants.json" and this file, now and whenever the layout is applied again.
    void setLayoutFile(const juce::String& file);
    const juce::String& getLayoutFile() const { return layoutFile; }
    // Applies the layout files to the current size.
    void applyLayout();

    Tarq::GUI_Disabler disabler{"disabler"};
    GUI_PowerButton enableButton{"enable", false, false};
    GUI_InspectorWindow window;

protected:
    void timerCallback() override;
    void editStarted();

    OrvelEditor& editor;

private:
    Tarq::LayoutSupport layout{*this};
    juce::String layoutFile;
};
