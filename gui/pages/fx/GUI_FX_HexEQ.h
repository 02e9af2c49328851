#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"

#include <array>
#include <memory>

struct HEX_EQ_PRESET;
class GUI_EQType;
class GUI_Filler;
class GUI_HexEQVisualizer;
class GUI_Label;
class GUI_PowerButton;
namespace Tarq
{
class GUI_Dial;
class GUI_HexEQControl;
class GUI_NumberSlider;
class GUI_Spectrum;
namespace fx
{
class MultiBandEQ;
}
} // namespace Tarq

// The six-band equaliser of an FX group: its combined response with a handle per band over the signal's
// spectrum, an output gain dial, and under the curve a column per band (on, type, frequency, gain, Q) with
// the band chosen in the curve highlighted.
class GUI_FX_HexEQ : public GUI_FX_Base
{
  public:
    static constexpr int kBands = 6;

    struct BandControls : juce::Component
    {
        BandControls();
        ~BandControls() override;
        std::unique_ptr<GUI_PowerButton> enable;
        std::unique_ptr<GUI_EQType> type;
        std::unique_ptr<Tarq::GUI_NumberSlider> freq, gain, q;
    };

    GUI_FX_HexEQ(OrvelEditor& editor, int page, int group);
    ~GUI_FX_HexEQ() override;

    void skinChanged() override;
    void refresh() override;
    void refreshLimited() override;

    // The curve editor reports the band a musician picked.
    void selectBand(int band);
    // The record's third byte keeps the highlighted band with the sound.
    int getSelectedBand() const;

    BandControls& getBand(int b) const { return *bands[size_t(b)]; }
    Tarq::GUI_Dial& getGain() const { return *gain; }
    Tarq::GUI_HexEQControl& getCurveEditor() const { return *control; }
    GUI_HexEQVisualizer& getVisualizer() const { return *visualizer; }
    Tarq::GUI_Spectrum& getSpectrum() const { return *spectrum; }
    HEX_EQ_PRESET& getRecord() const { return record; }

  protected:
    juce::StringArray getLayoutFiles() override { return {"fx_hexeq.json"}; }

  private:
    void bandEnableChanged(int b);

    HEX_EQ_PRESET& record;
    Tarq::fx::MultiBandEQ* effect;
    std::unique_ptr<Tarq::GUI_Dial> gain;
    std::array<std::unique_ptr<GUI_Label>, 5> labels;
    std::array<std::unique_ptr<BandControls>, kBands> bands;
    std::unique_ptr<GUI_Filler> visBack;
    std::unique_ptr<Tarq::GUI_Spectrum> spectrum;
    std::unique_ptr<GUI_HexEQVisualizer> visualizer;
    std::unique_ptr<Tarq::GUI_HexEQControl> control;
};
