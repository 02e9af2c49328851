#pragma once

#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"

struct IMPULSE_PRESET;

namespace Tarq
{
class ExpansionIcons;
}

// The popup in which an FX group's impulse response is chosen: the factory impulse files and the "#" samples of
// every content folder and the user's own. It loads nothing itself: a choice goes out through onSelect in its
// stored form and the browser stays open.
class GUI_ImpulseBrowser : public GUI_SampleBrowser, private juce::AsyncUpdater
{
  public:
    GUI_ImpulseBrowser(OrvelEditor& editor, IMPULSE_PRESET& impulse);
    ~GUI_ImpulseBrowser() override;

    // Right edges lined up with the anchor's, starting at its bottom edge or ending at its top edge. A press
    // anywhere in the editor outside the browser and its anchor closes it.
    void showAt(juce::Component& anchor, bool above);

    std::function<void()> onClose;
    std::function<void(const juce::String&)> onSelect;

  protected:
    void closeRequested() override { triggerAsyncUpdate(); }

  private:
    // Closing runs after the click that asked for it: the opener deletes the browser there.
    void handleAsyncUpdate() override;
    juce::String currentImpulse() const;

    IMPULSE_PRESET& impulse;
};

// The impulse-reverb panel's field naming the group's impulse response; a click opens the browser at it. Bound
// to the impulse name, so a choice in the browser is written back through the binding.
class GUI_ImpulseSelector : public Tarq::TolvenStringComponent
{
  public:
    GUI_ImpulseSelector(OrvelEditor& editor, IMPULSE_PRESET& impulse);
    ~GUI_ImpulseSelector() override;

    void setText(const juce::String& newText) override;
    juce::String getText() override { return value; }
    void paint(juce::Graphics&) override;
    void resized() override;

    // The shown text: the folder's display name, " / " and the name without its "#"; a bare factory name as is.
    juce::String getLabel() const;
    void openBrowser();
    GUI_ImpulseBrowser* getBrowser() const { return popup.get(); }

  private:
    OrvelEditor& editor;
    IMPULSE_PRESET& impulse;
    juce::String value;
    juce::TextButton surface{"Search for sample"};
    std::unique_ptr<GUI_ImpulseBrowser> popup;
    std::shared_ptr<Tarq::ExpansionIcons> icons;
};
