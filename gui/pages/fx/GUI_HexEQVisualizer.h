#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <vector>

namespace Tarq::fx
{
class MultiBandEQ;
}

// The six-band equaliser's picture: each switched-on band's response filled and stroked in its band colour,
// the combined response of all switched-on bands over them, on a labelled frequency and level grid. Like the
// single-band picture it is computed at 44,100 Hz from the effect's live parameters, only after a change.
class GUI_HexEQVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_HexEQVisualizer(Tarq::fx::MultiBandEQ* effect);

    void paint(juce::Graphics&) override;
    void resized() override;
    void update() override;

    juce::Path createBandPath(int band, bool closed) const;
    juce::Path createSumPath() const;
    void rebuildPaths();
    bool isBandOn(int band) const;

    const juce::Path& getSumPath() const { return sumPath; }
    const std::vector<juce::Path>& getBandCurves() const { return bandCurves; }

    juce::Array<int> bandColourIds;

  private:
    Tarq::fx::MultiBandEQ* effect;
    juce::Path sumPath;
    std::vector<juce::Path> bandFills, bandCurves;
};
