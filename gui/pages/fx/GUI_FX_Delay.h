#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <array>
#include <memory>
#include <vector>

struct DELAY_PRESET;
struct BBD_PRESET;
class GUI_FXHeader_ToggleButton;
class GUI_Filler;
namespace Tarq
{
class GUI_Dial;
class GUI_DropdownMenu;
struct FxSlotTaps;
namespace fx
{
class Delay;
}
} // namespace Tarq

// The echoes of the delay as taps along a time axis: one row per line (the second line below the first in the
// stereo routings), each tap as tall as the feedback leaves it, glowing with the slot's output level.
class GUI_DelayVisualizer : public GUI_FX_Visualisation
{
  public:
    // The time axis spans this many seconds, or four echoes of the longer line when those take longer.
    static constexpr float kMinimumSpan = 1.0f;
    static constexpr int kEchoes = 8;

    struct Tap
    {
        float seconds;
        float height; // 0..1
        int row;      // 0 first line, 1 second line
    };

    GUI_DelayVisualizer(Tarq::fx::Delay* effect, Tarq::FxSlotTaps* meter);
    void update() override;
    void resetLevel();
    void paint(juce::Graphics&) override;
    std::vector<Tap> computeTaps() const;
    float getSpan(const std::vector<Tap>& taps) const;
    float getLevel() const { return level; }

  private:
    Tarq::fx::Delay* effect;
    Tarq::FxSlotTaps* meter;
    float level = 0.0f;
};

// The digital delay's panel: mix, time (free or synced), feedback, modulation, the two cuts and the routing.
class GUI_FX_Delay : public GUI_FX_Base
{
  public:
    GUI_FX_Delay(OrvelEditor& editor, int page, int group);
    ~GUI_FX_Delay() override;

    void skinChanged() override;
    void updateAnalysisFeed() override;
    void componentVisibilityChanged() override { updateAnalysisFeed(); }
    void applyToEngine() override;
    void refresh() override;
    void refreshLimited() override;

    Tarq::GUI_Dial& getDial(const juce::String& name) const;
    Tarq::GUI_DropdownMenu& getMode() const { return *mode; }
    GUI_FXHeader_ToggleButton& getSync() const { return *sync; }
    GUI_DelayVisualizer& getVisualizer() const { return *visualizer; }

  protected:
    juce::StringArray getLayoutFiles() override { return {"fx_delay.json"}; }

  private:
    DELAY_PRESET& record;
    Tarq::fx::Delay* effect;
    std::unique_ptr<GUI_FXHeader_ToggleButton> sync;
    std::array<std::unique_ptr<Tarq::GUI_Dial>, 6> dials; // mix, time, feedback, modulation, low cut, high cut
    std::unique_ptr<Tarq::GUI_DropdownMenu> mode;
    std::unique_ptr<GUI_Filler> background;
    std::unique_ptr<GUI_DelayVisualizer> visualizer;
};
