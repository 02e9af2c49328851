#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/layer/GUI_Envelope.h"

#include <array>
#include <memory>

struct IMPULSE_PRESET;
class GUI_FXHeader_ToggleButton;
class GUI_Filler;
class GUI_ImpulseSelector;
class GUI_ImpulseWaveformDisplay;
class GUI_ToolbarButton;
namespace Tarq
{
class GUI_Dial;
class ImpulseImportDialogs;
} // namespace Tarq

// The convolution reverb of an FX group: the impulse's field (a click opens the impulse browser) with previous
// and next buttons, its waveform
// (which takes a dropped audio file as a new impulse), an optional four-point envelope that shapes it, and
// eleven dials.
class GUI_FX_ImpulseReverb : public GUI_FX_Base, public Tarq::GUI_Envelope::Delegate
{
  public:
    enum Dial
    {
        dry,
        wet,
        preDelay,
        pitch,
        lowCut,
        highCut,
        midBoost,
        highBoost,
        inWidth,
        outWidth,
        gain,
        numDials
    };

    GUI_FX_ImpulseReverb(OrvelEditor& editor, int page, int group);
    ~GUI_FX_ImpulseReverb() override;

    void skinChanged() override;
    void updateContent() override;
    void refresh() override;

    // Moves to the previous (-1) or next (+1) impulse of the current one's list, wrapping at the ends.
    void stepImpulse(int step);
    // The factory impulses, or with a "folder/" name that folder's imported ("#") impulses, in natural order.
    juce::StringArray impulseList(const juce::String& current) const;
    void refreshDisplay();

    std::vector<Tarq::GUI_Envelope::Point> getPoints() override;
    void setPoints(const std::vector<Tarq::GUI_Envelope::Point>& points) override;
    void editFinished() override;
    float getGridLength() override { return 0.0f; }
    bool isLooped() override { return false; }
    int getLoopStart() override { return -1; }
    int getLoopEnd() override { return -1; }
    void setLoopStart(int) override {}
    void setLoopEnd(int) override {}
    juce::String formatX(float x) override { return juce::String::formatted("%.2f", x); }

    Tarq::GUI_Dial& getDial(Dial d) const { return *dials[size_t(d)]; }
    GUI_ImpulseWaveformDisplay& getDisplay() const { return *display; }
    Tarq::GUI_Envelope& getEnvelope() const { return *envelope; }
    juce::Button& getEnvelopeButton() const;
    juce::Button& getPrevious() const;
    juce::Button& getNext() const;
    GUI_ImpulseSelector& getSelector() const { return *selector; }
    IMPULSE_PRESET& getRecord() const { return record; }
    // The import a drop on the display started last, while it runs or waits for its question.
    std::shared_ptr<Tarq::ImpulseImportDialogs> getImport() const { return import.lock(); }

  protected:
    juce::StringArray getLayoutFiles() override { return {"fx_impulse.json"}; }

  private:
    void rebuildResponse();

    IMPULSE_PRESET& record;
    std::array<std::unique_ptr<Tarq::GUI_Dial>, numDials> dials;
    std::unique_ptr<GUI_ImpulseSelector> selector;
    std::unique_ptr<GUI_ToolbarButton> previous, next;
    std::unique_ptr<GUI_Filler> visBack;
    std::unique_ptr<GUI_FXHeader_ToggleButton> envelopeButton;
    std::unique_ptr<Tarq::GUI_Envelope> envelope;
    std::unique_ptr<GUI_ImpulseWaveformDisplay> display;
    std::weak_ptr<Tarq::ImpulseImportDialogs> import;
};
