/*
 * Ties one equaliser band's record and effect to the controls that show it. The panel owns the
 * widgets, while record and effect are borrowed and must outlive it.
 */
#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"

#include <memory>

struct EQ_BAND;
class GUI_EQVisualizer;
class GUI_Filler;
namespace Tarq
{
class GUI_Dial;
class GUI_DropdownMenu;
class GUI_EqControl;
class GUI_Spectrum;
namespace fx
{
class Equalizer;
}
} // namespace Tarq

// The panel of one of the four single-band equalisers: type, frequency, gain and Q, and over the band's
// spectrum its response curve with a handle to drag.
class GUI_FX_Equalizer : public GUI_FX_Base
{
  public:
    GUI_FX_Equalizer(OrvelEditor& editor, int page, int fxId, int group);
    ~GUI_FX_Equalizer() override;

    void skinChanged() override;
    void refresh() override;
    void refreshLimited() override;

    int getBandIndex() const { return band; }
    EQ_BAND& getRecord() const { return record; }
    Tarq::GUI_Dial& getFreq() const { return *freq; }
    Tarq::GUI_Dial& getGain() const { return *gain; }
    Tarq::GUI_Dial& getQ() const { return *q; }
    Tarq::GUI_DropdownMenu& getType() const { return *type; }
    GUI_EQVisualizer& getVisualizer() const { return *visualizer; }
    Tarq::GUI_Spectrum& getSpectrum() const { return *spectrum; }

  protected:
    juce::StringArray getLayoutFiles() override { return {"fx_eq.json"}; }

  private:
    void refreshLiveFrequency();

    // 0 to 3. Declared before record because record's initialiser indexes with it, and members are
    // initialised in declaration order.
    int band;
    EQ_BAND& record;
    // Null when the chain's effect is not an Equalizer; both refreshes then skip the spectrum
    // feed.
    Tarq::fx::Equalizer* effect;
    std::unique_ptr<Tarq::GUI_Dial> freq, gain, q;
    std::unique_ptr<Tarq::GUI_DropdownMenu> type;
    std::unique_ptr<GUI_Filler> background;
    std::unique_ptr<Tarq::GUI_Spectrum> spectrum;
    std::unique_ptr<GUI_EQVisualizer> visualizer;
    std::unique_ptr<Tarq::GUI_EqControl> control;
    // 1024 values, reused by each full refresh so that none allocates.
    std::vector<float> frame;
};
