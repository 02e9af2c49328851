/*
 * Draws the echoes of the delay as bars on a time axis and builds the panel that edits its
 * settings. The visualiser derives its taps from the live effect at each paint, while update lifts
 * a glow level from the slot's output and paint lets it fall. The panel binds its controls to the
 * preset record; changes of mode, time and sync go on through applyToEngine. The tap that feeds
 * the glow is opened while the panel shows, and the destructor closes it.
 */
#include "gui/pages/fx/GUI_FX_Delay.h"

#include "dsp/effects/Delay.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_Filler.h"

#include <cmath>

namespace
{
using namespace Tarq;

constexpr int kFx4 = 0x2000093, kDisplay = 0x200000f, kText = 0x2000004;
constexpr int kDelayTap = 1; // the chain's tap group of the delay
const char* const kDialNames[] = {"Mix", "Time", "Feedback", "Modulation", "Low-Cut", "High-Cut"};
} // namespace

// ---- picture ----

GUI_DelayVisualizer::GUI_DelayVisualizer(fx::Delay* e, FxSlotTaps* m)
    : GUI_FX_Visualisation(e), effect(e), meter(m)
{
}

// Eight echoes per line, the k-th at k times the line's delay and feedback^(k - 1) tall: feedback
// 0.5 gives 1, 0.5, 0.25 and so on. With feedback 0 the first echo still has height 1, since
// pow(0, 0) is 1. Without an effect the list is empty.
std::vector<GUI_DelayVisualizer::Tap> GUI_DelayVisualizer::computeTaps() const
{
    std::vector<Tap> taps;
    if (effect == nullptr) return taps;
    const float rate = effect->getSampleRate() > 0.0f ? effect->getSampleRate() : 44100.0f;
    const float feedback = juce::jlimit(0.0f, 1.0f, effect->getParameter(fx::Delay::kFeedback));
    const int mode = int(effect->getParameter(fx::Delay::kMode));
    const float first = effect->getDelaySamples(1) / rate, second = effect->getDelaySamples(2) / rate;
    for (int k = 1; k <= kEchoes; ++k)
    {
        const float height = std::pow(feedback, float(k - 1));
        switch (mode)
        {
        case fx::Delay::kMono: taps.push_back({first * float(k), height, 0}); break;
        case fx::Delay::kPingPong:
            // Each echo crosses to the other side.
            taps.push_back({first * float(k), height, (k - 1) % 2});
            break;
        // The two lines start on opposite rows and swap at each echo: line one takes rows 0, 1, 0,
        // line two 1, 0, 1.
        case fx::Delay::kCross:
            taps.push_back({first * float(k), height, (k - 1) % 2});
            taps.push_back({second * float(k), height, k % 2});
            break;
        default:
            taps.push_back({first * float(k), height, 0});
            taps.push_back({second * float(k), height, 1});
            break;
        }
    }
    return taps;
}

float GUI_DelayVisualizer::getSpan(const std::vector<Tap>& taps) const
{
    float span = kMinimumSpan;
    for (const auto& t : taps)
        if (t.height > 0.0f) span = std::max(span, std::min(t.seconds, 4.0f * taps.front().seconds) * 1.05f);
    return span;
}

void GUI_DelayVisualizer::update()
{
    float peak = 0.0f;
    // The chain opens its taps only while visualisers may read them.
    if (meter != nullptr && meter->output != nullptr) peak = meter->output->readPeak() * 10.0f;
    // The glow rises at once and falls in paint; a peak of 0.05 reads as level 0.5, and 0.1 or
    // more as full.
    if (peak > level) level = std::min(1.0f, peak);
    repaint();
}

void GUI_DelayVisualizer::resetLevel()
{
    if (level == 0.0f) return;
    level = 0.0f;
    repaint();
}

void GUI_DelayVisualizer::paint(juce::Graphics& g)
{
    setIntensity(0.25f + 0.75f * level);
    const auto taps = computeTaps();
    const float span = getSpan(taps);
    juce::Path axis;
    axis.addRectangle(0.0f, -0.005f, 1.0f, 0.01f);
    g.setColour(findColour(kText, false).withAlpha(0.15f));
    g.fillPath(axis, unitTransform);
    juce::Path bars;
    for (const auto& t : taps)
    {
        // With a span of 2.1 s the 0.5 s echoes 1 to 4 are drawn and the fifth, at 2.5 s, is left
        // out.
        if (t.seconds > span) continue;
        const float x = t.seconds / span, h = 0.9f * t.height;
        // The first line rises above the axis, the second hangs below it.
        if (t.row == 0)
            bars.addRoundedRectangle(x - 0.006f, -h, 0.012f, h, 0.004f);
        else
            bars.addRoundedRectangle(x - 0.006f, 0.0f, 0.012f, h, 0.004f);
    }
    fillCurve(g, bars, unitTransform, 4.0f);
    strokeCurve(g, bars, unitTransform, 1.0f, 1.0f);
    // The decay is counted in paints, not time: 2 percent each, so about 35 paints halve the
    // level.
    level -= 0.02f * level;
}

// ---- panel ----

GUI_FX_Delay::GUI_FX_Delay(OrvelEditor& e, int p, int g)
    : GUI_FX_Base(e, p, FXId::kDelay, g, "delay", kFx4), record(e.engine->currentPreset->fxGroups[g].chain.delay),
      effect(dynamic_cast<fx::Delay*>(chain->effect(FXId::kDelay)))
{
    sync = std::make_unique<GUI_FXHeader_ToggleButton>("sync", "SYNC");
    sync->setClickingTogglesState(true);
    for (auto& d : dials)
        d = std::make_unique<GUI_Dial>();
    mode = std::make_unique<GUI_DropdownMenu>("");
    background = std::make_unique<GUI_Filler>("visBack", kDisplay, 2, 15, 1.0f);
    visualizer = std::make_unique<GUI_DelayVisualizer>(effect, &chain->taps[kDelayTap]);

    addAndMakeVisible(*background);
    addVisualisation(*visualizer);
    // Time has no destination, hence 0. The ids don't follow the dial order: Feedback is 82453 and
    // Modulation 82452.
    addControls({{dials[0].get(), kDialNames[0], 82451},
                 {dials[1].get(), kDialNames[1], 0},
                 {dials[2].get(), kDialNames[2], 82453},
                 {dials[3].get(), kDialNames[3], 82452},
                 {dials[4].get(), kDialNames[4], 82454},
                 {dials[5].get(), kDialNames[5], 82455}},
                true);
    addMenu(*mode, "type", "Mono | Stereo | Cross | Ping Pong", 1);
    // The record stores the mode as text, so the shown "Ping Pong" has to be mapped to "pingpong".
    for (auto [display, stored] : {std::pair{"Mono", "mono"}, {"Stereo", "stereo"}, {"Cross", "cross"}, {"Ping Pong", "pingpong"}})
        mode->addTextMapping(display, stored);
    // The time reads as a note value while synced, else as milliseconds or seconds.
    auto& time = *dials[1];
    // Sync is read at each call, so the same dial value can change its text; the callback on sync
    // below redraws it.
    time.textFromValueFunction = [this](double v) { return formatSyncOrTime(record.sync != 0, v); };
    time.valueFromTextFunction = [this](const juce::String& t) { return parseSyncOrTime(t, record.sync != 0); };
    addAndMakeVisible(*sync);

    // Same order as dials and kDialNames; the index pairs them.
    i8* fields[] = {&record.mix, &record.time, &record.feedback, &record.modulation, &record.lowCut, &record.highCut};
    for (size_t k = 0; k < dials.size(); ++k)
        registry->bind(dials[k].get(), fields[k], TolvenDirectMemory::signedByte);
    registry->bind(mode.get(), record.mode, TolvenDirectMemory::nameField);
    registry->bind(sync.get(), &record.sync, TolvenDirectMemory::onOffByte);
    // The routing and the time are set by the chain's apply step, not by the per-tick push.
    for (auto [field, storage] : {std::pair<void*, u32>{record.mode, TolvenDirectMemory::nameField},
                                  {&record.time, TolvenDirectMemory::signedByte},
                                  {&record.sync, TolvenDirectMemory::onOffByte}})
        registry->addCallback([this] { applyToEngine(); }, this, field, storage, false);
    registry->addCallback([this] { dials[1]->updateText(); dials[1]->repaint(); }, this, &record.sync,
                          TolvenDirectMemory::onOffByte, false);
}

GUI_FX_Delay::~GUI_FX_Delay()
{
    // The registry knows the controls by address and holds callbacks capturing this, so both go
    // before the members are destroyed.
    for (auto& d : dials)
        registry->unbind(d.get());
    registry->unbind(mode.get());
    registry->unbind(sync.get());
    registry->removeAllCallbacks(this);
    if (kDelayTap < FxChain::kNumTaps) chain->taps[kDelayTap].mode = 0;
}

// The match is case-sensitive; an unknown name gives the Mix dial.
GUI_Dial& GUI_FX_Delay::getDial(const juce::String& name) const
{
    for (size_t k = 0; k < dials.size(); ++k)
        if (name == kDialNames[k]) return *dials[k];
    return *dials[0];
}

void GUI_FX_Delay::skinChanged()
{
    GUI_FX_Base::skinChanged();
    makeMenusTransparent();
}

void GUI_FX_Delay::updateAnalysisFeed()
{
    if (kDelayTap < FxChain::kNumTaps) chain->taps[kDelayTap].mode = isShowing() ? 2 : 0;
}

void GUI_FX_Delay::applyToEngine()
{
    OSHelpers::FX::applyFxGroupDelay(*editor->engine, group);
}

void GUI_FX_Delay::refresh()
{
    if (isEffectEnabled()) visualizer->update();
}

void GUI_FX_Delay::refreshLimited()
{
    visualizer->resetLevel();
}
