// The panels whose controls each edit one field of their effect's record: reverb, bucket-brigade delay,
// boost, ducker, envelope follower, group filter, three-band compressor, particle, trance gate, vowel filter
// and vinylizer.
#include "gui/pages/fx/GUI_FX_RecordPanel.h"

#include "dsp/effects/Ducker.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/Follower.h"
#include "dsp/effects/LMH_Equalizer.h"
#include "dsp/effects/FxChain.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"
#include "gui/pages/fx/GUI_BBoostVisualizer.h"
#include "gui/pages/fx/GUI_DuckerVisualizer.h"
#include "gui/pages/fx/GUI_FilterVisualizer.h"
#include "gui/pages/fx/InsertVisualizers.h"
#include "gui/pages/fx/MotionVisualizers.h"
#include "gui/pages/fx/PictureVisualizers.h"
#include "gui/pages/fx/SignalVisualizers.h"
#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/widgets/GUI_FilterControl.h"
#include "gui/widgets/GUI_Icon.h"
#include "foundation/TextUtilities.h"

#include <cmath>
#include <cstddef>

namespace
{
using namespace Tarq;
using Kind = GUI_FX_RecordPanel::Kind;
using Control = GUI_FX_RecordPanel::Control;

// Storage types as the registry expects them, shortened for the tables below. A row pairs one with
// a byte offset, so both must match the field at that place in the record.
constexpr unsigned kByte = TolvenDirectMemory::signedByte, kOnOff = TolvenDirectMemory::onOffByte,
                   kWord = TolvenDirectMemory::typeInt16, kText = TolvenDirectMemory::nameField;
// Values for the colourId of each Setup: the filter passes kFx2, the reverb and the trance gate
// kFx5, the others kFx4.
constexpr int kFx2 = 0x2000091, kFx4 = 0x2000093, kFx5 = 0x2000094;
constexpr int kReverbTap = 0; // the chain's tap group of the reverb

// The stored settings of one group, as opposed to the running FxChain that getChain() gives.
// Panels hand addresses inside it to the registry and to their pictures, so those addresses hold
// only while currentPreset stays the same object. The group index is used unchecked.
FX_CHAIN_PRESET& chainOf(OrvelEditor& editor, int group)
{
    return editor.engine->currentPreset->fxGroups[group].chain;
}

// Peaks are stored one place above the slot's position: position 2 reads entry 3, and position -1
// reads entry 0. The clamp keeps an out-of-range position inside the array, which therefore needs
// kMaxSlots + 1 entries. The result points into the chain and must not outlive it.
const StereoPeak* levelsAt(FxChain& chain, int position)
{
    return &chain.slotPeaks[juce::jlimit(0, FxChain::kMaxSlots, position + 1)];
}

// Whole milliseconds are cut off rather than rounded, so 999.9 still reads "999 ms" and never
// "1000 ms"; from 1000 on the text changes to seconds with one decimal, as in "1.5 s" for 1500.
juce::String millisecondsOrSeconds(double ms)
{
    return ms < 1000.0 ? juce::String(int(std::floor(ms))) + " ms" : juce::String::formatted("%.1f s", ms / 1000.0);
}

using PictureMaker = std::function<std::unique_ptr<GUI_FX_Visualisation>(IEffect*, const StereoPeak*, FxChain&)>;

// The engine's apply of one effect's record to a group's chain.
using ApplyStep = bool (*)(OS& engine, int group);

// A panel of the table kind with a picture of its effect and the slot's level (by default the level alone).
class LevelPanel : public GUI_FX_RecordPanel
{
  public:
    // The table goes to the base first, because getChain() and fxId used in the body belong to it.
    // The slot position serves only to find the level. An empty makePicture falls back to the
    // plain level picture.
    LevelPanel(OrvelEditor& e, int p, int g, int position, Setup s, ApplyStep apply,
               const PictureMaker& makePicture = {})
        : GUI_FX_RecordPanel(e, p, g, std::move(s)), applyStep(apply)
    {
        // The effect is looked up once, here, and handed on as a plain pointer; the chain keeps
        // ownership.
        IEffect* fx = getChain().effect(fxId);
        const StereoPeak* levels = levelsAt(getChain(), position);
        setPicture(makePicture ? makePicture(fx, levels, getChain())
                               : std::make_unique<GUI_SlotLevelVisualizer>(fx, levels));
    }
    // Runs the engine step given at construction. Panels whose fields need no such step pass null,
    // and the call then does nothing.
    void applyToEngine() override
    {
        if (applyStep != nullptr) applyStep(*editor->engine, group);
    }

  private:
    // Null for the bucket-brigade delay, the three-band compressor and the vowel filter.
    ApplyStep applyStep;
};

// Adds two things to the table: it switches the chain's reverb tap on and off for the picture, and
// it greys out controls that the chosen type or the shimmer switch leaves without a use.
class GUI_FX_AAReverb : public LevelPanel
{
  public:
    // A row reads name, kind, byte offset, storage, modulation id, minimum, maximum, reapply,
    // items, snap and text, with the trailing ones left at their defaults when omitted. The
    // offsets repeat the record's layout by hand, so moving a field there means changing its row
    // here. Pre-Delay, Shimmer and type set reapply, so changing one of them also runs
    // applyFxGroupReverb.
    GUI_FX_AAReverb(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kReverb, "reverb", kFx5, &chainOf(e, g).reverb,
                      {{"Mix", Kind::dial, 2, kByte, 82456},
                       {"Pre-Delay", Kind::dial, 8, kWord, 0, 0, 1000, true, nullptr, 1000,
                        [](double v) { return juce::String(int(v)) + " ms"; }},
                       {"Decay", Kind::dial, 3, kByte, 82458},
                       {"Modulation", Kind::dial, 7, kByte, 82457},
                       {"Low-Cut", Kind::dial, 5, kByte, 82459},
                       {"High-Cut", Kind::dial, 6, kByte, 82460},
                       {"Damping", Kind::dial, 26, kByte, 82461},
                       {"Early-Late", Kind::dial, 27, kByte, 0},
                       {"Shimmer", Kind::power, 28, kOnOff, 0, 0, 1, true},
                       {"Feedback", Kind::dial, 29, kByte, 82462},
                       {"Shift", Kind::dial, 30, kByte, 82463, -12, 12},
                       {"Split", Kind::selector, 31, kByte | 1u, 0, 0, 1, false, "Single|Split"},
                       {"type", Kind::menu, 10, kText, 0, 0, 127, true,
                        "Room=room | Hall=hall | Arena=arena | Nuclear=nuclear | Solar=solar | Nova=nova | "
                        "Space=space | Singularity=singularity"}},
                      "fx_reverb.json"},
                     OSHelpers::FX::applyFxGroupReverb,
                     [&e, g](IEffect* fx, const StereoPeak*, FxChain& fxChain)
                     {
                         // Besides the effect, the picture gets the preset record and the output
                         // queue of the reverb tap. That queue is filled only while refresh()
                         // holds the tap's mode at 2.
                         return std::make_unique<GUI_ReverbVisualizer>(fx, chainOf(e, g).reverb,
                                                                       fxChain.taps[kReverbTap].output.get());
                     })
    {
        // The shimmer section's mark, beside its switch.
        currentContainer->addAndMakeVisible(shimmerIcon);
        auto& r = chainOf(e, g).reverb;
        // These are the two fields updateContent() reads. Watching them in the registry keeps the
        // enabled states right when a value changes by some way other than this panel's own
        // controls.
        registry->addCallback([this] { updateContent(); }, this, &r.shimmer, kOnOff, false);
        registry->addCallback([this] { updateContent(); }, this, r.type, kText, false);
    }

    // No refresh() follows once the panel is gone, so the tap has to be switched off here or it
    // would go on queueing peaks for a picture that no longer exists.
    ~GUI_FX_AAReverb() override { getChain().taps[kReverbTap].mode = 0; }

    void refresh() override
    {
        // The output peaks are queued only while the picture shows.
        getChain().taps[kReverbTap].mode = isShowing() && isEffectEnabled() ? 2 : 0;
        LevelPanel::refresh();
    }

    // Early-Late is enabled for five of the eight types; room, hall and arena disable it.
    // Feedback, Shift and Split follow the shimmer switch alone. With "hall" and shimmer off all
    // four are disabled, with "nova" and shimmer on all four are enabled.
    void updateContent() override
    {
        auto& r = chainOf(*editor, group).reverb;
        // The type is stored as text, so it is compared by name. Lower-casing it makes a stored
        // "Nova" match as well. A new menu entry that uses Early-Late must be added to this list
        // too.
        const juce::String type = Tarq::textFromField(r.type).toLowerCase();
        const bool family2 = juce::StringArray{"nuclear", "solar", "nova", "space", "singularity"}.contains(type);
        if (auto* c = findControl("Early-Late")) c->setEnabled(family2);
        for (const char* name : {"Feedback", "Shift", "Split"})
            if (auto* c = findControl(name)) c->setEnabled(r.shimmer != 0);
    }

  private:
    GUI_Icon shimmerIcon{"lines", 0x2000004, "fx/reverb-shimmer"};
};

// Its one special feature is the Time dial, whose text depends on a second field, sync.
class GUI_FX_Bbd : public LevelPanel
{
  public:
    // The Time text needs the panel itself, since timeText() looks up the sync field each time a
    // value is formatted. No row sets reapply and the apply step is null.
    GUI_FX_Bbd(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kBucketDelay, "bbd", kFx4, &chainOf(e, g).bbd,
                      {{"Mix", Kind::dial, 1, kByte, 82549},
                       {"Time", Kind::dial, 2, kByte, 82550, 0, 127, false, nullptr, 1000,
                        [this](double v) { return timeText(v); }},
                       {"High-Cut", Kind::dial, 9, kByte, 82552},
                       {"Low-Cut", Kind::dial, 8, kByte, 82551},
                       {"Feedback", Kind::dial, 3, kByte, 82553},
                       {"Drive", Kind::dial, 4, kByte, 82554},
                       {"Age", Kind::dial, 5, kByte, 82555},
                       {"Width", Kind::dial, 6, kByte, 82556},
                       {"sync", Kind::toggle, 7, kOnOff, 0, 0, 1}},
                      "fx_bbd.json"},
                     nullptr,
                     [](IEffect* fx, const StereoPeak*, FxChain&) { return std::make_unique<GUI_BbdVisualizer>(fx); })
    {
    }

    // Gives the dial's value as a note length when sync is on and as a time when it is off. The
    // stored byte is the same in both cases; only its reading changes.
    juce::String timeText(double v) const
    {
        if (chainOf(*editor, group).bbd.sync != 0)
        {
            // Built on the first call and shared by all panels of this class afterwards.
            static const auto rates = []
            {
                auto list = juce::StringArray::fromTokens(
                    "1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | 1/32 T | 1/16 T | 1/8 T | 1/4 T | 1/2 T | 1/1 T | ^ | "
                    "1/32 D | 1/16 D | 1/8 D | 1/4 D | 1/2 D | 1/1 D",
                    "|", "");
                // Trimming has to come first: the tokens still carry the spaces around the bars,
                // and " ^ " would not match "^". Removing the two separators leaves 18 rates, so
                // the index below counts only real ones.
                list.trim();
                list.removeString("^");
                return list;
            }();
            // Spreads 0 to 127 over the 18 rates. The 0.01 taken off keeps the top value on the
            // last entry: 127 gives 17.99, cut to 17, "1/1 D". A value of 64 gives 9.07, cut to 9,
            // "1/4 T".
            return rates[juce::jlimit(0, rates.size() - 1, int(v / 127.0 * (rates.size() - 0.01)))];
        }
        // A straight line from 10 ms at 0 to one second at 127; 64 gives 0.5089 s, shown as "508
        // ms".
        const double t = 0.01 + v * 0.99 / 127.0;
        return millisecondsOrSeconds(t * 1000.0);
    }
    // Deliberately empty, so the picture and level stand still while animations are limited.
    void refreshLimited() override {}
};

// Derives from the plain record panel, since its picture needs the effect's position and not the
// slot's level.
class GUI_FX_Ducker : public GUI_FX_RecordPanel
{
  public:
    // Length sticks at 47 while it is dragged, and Shape uses the signed range of its byte. The
    // cast yields null when the chain has no ducker, which the picture is then given as it is.
    GUI_FX_Ducker(OrvelEditor& e, int p, int g)
        : GUI_FX_RecordPanel(e, p, g,
                             {FXId::kDucker, "ducker", kFx4, &chainOf(e, g).ducker,
                              {{"Depth", Kind::dial, 1, kByte, 82528},
                               {"Length", Kind::dial, 2, kByte, 82530, 0, 127, false, nullptr, 47},
                               {"Shape", Kind::dial, 3, kByte, 82529, -127, 127}},
                              "fx_ducker.json"}),
          visualizer(new GUI_DuckerVisualizer(dynamic_cast<fx::Ducker*>(getChain().effect(FXId::kDucker))))
    {
        // Ownership passes to the base here. The member stays as a plain pointer of the exact
        // type, and remains valid during this class's destructor because the base is destroyed
        // later.
        setPicture(std::unique_ptr<GUI_FX_Visualisation>(visualizer));
    }

    // Replaces the base's refresh without calling it, so all that moves in this panel is updated
    // here.
    void refresh() override
    {
        visualizer->update();
        // The dot runs only while notes sound through a switched-on ducker.
        auto* ducker = dynamic_cast<fx::Ducker*>(getChain().effect(FXId::kDucker));
        const bool sounding = editor->engine->getShownVoiceCount() > 0;
        // A position of -1 stands for no dot. It is passed when no voice sounds, the effect is off
        // or the chain has no ducker.
        visualizer->setPosition(sounding && isEffectEnabled() && ducker != nullptr ? ducker->getPosition() : -1.0f);
    }
    GUI_DuckerVisualizer& getVisualizer() const { return *visualizer; }

  private:
    GUI_DuckerVisualizer* visualizer;
};

// Shows the effect's response curve together with a live spectrum. The spectrum costs work in the
// effect, so the feed flag is raised by full refreshes and lowered by limited ones and by the
// destructor.
class GUI_FX_BBoost : public GUI_FX_RecordPanel
{
  public:
    GUI_FX_BBoost(OrvelEditor& e, int p, int g)
        : GUI_FX_RecordPanel(e, p, g,
                             {FXId::kBoost, "boost", kFx4, &chainOf(e, g).bandBoost,
                              {{"Low", Kind::dial, 1, kByte}, {"Mid", Kind::dial, 2, kByte},
                               {"Freq", Kind::dial, 3, kByte}, {"High", Kind::dial, 4, kByte}},
                              "fx_bboost.json"}),
          effect(dynamic_cast<fx::LMH_Equalizer*>(getChain().effect(FXId::kBoost))),
          visualizer(new GUI_BBoostVisualizer(effect))
    {
        spectrum.setName("spectrum");
        addAndMakeVisible(spectrum);
        setPicture(std::unique_ptr<GUI_FX_Visualisation>(visualizer));
    }
    ~GUI_FX_BBoost() override
    {
        // The effect belongs to the chain and lives on, so it must be told that nobody reads its
        // spectrum queue any longer.
        if (effect != nullptr) effect->spectrumFeed = false;
    }

    // The base goes first so that the picture has dealt with the new skin before its fill colours
    // are asked for; the spectrum borrows them to match the curve.
    void skinChanged() override
    {
        GUI_FX_RecordPanel::skinChanged();
        spectrum.setColour(0x2000201, visualizer->getFillColour(1.0f, true).withMultipliedAlpha(0.8f));
        spectrum.setColour(0x2000204, visualizer->getFillColour(1.0f, false));
    }
    // Raises the feed and shows the spectrum on each pass rather than once, which is what brings
    // both back after a spell of refreshLimited(). Without an effect only the curve is updated.
    void refresh() override
    {
        visualizer->update();
        if (effect == nullptr) return;
        effect->spectrumFeed = true;
        spectrum.setVisible(true);
        spectrum.updateFromFifo(effect->spectrum);
        spectrum.repaint();
    }
    // Keeps the curve following the dials but stops the feed and hides the spectrum, which would
    // otherwise stay frozen at its last reading.
    void refreshLimited() override
    {
        visualizer->update();
        if (effect != nullptr) effect->spectrumFeed = false;
        spectrum.setVisible(false);
    }

  private:
    // Declared ahead of visualizer because members are initialised in this order and the
    // visualizer is built from it. Null when the chain has no such effect.
    fx::LMH_Equalizer* effect;
    GUI_BBoostVisualizer* visualizer;
    GUI_Spectrum spectrum;
};

// Shows two histograms, input and envelope, in place of a picture. The effect's feed is on for the
// whole life of the panel and does not depend on refreshes.
class GUI_FX_EnvFollower : public GUI_FX_RecordPanel
{
  public:
    // The two text functions are static, so the table can take their addresses without a panel.
    // Delay is the one row that sets reapply, and its range of 0 to 23 matches the 24 entries of
    // delayText().
    GUI_FX_EnvFollower(OrvelEditor& e, int p, int g)
        : GUI_FX_RecordPanel(e, p, g,
                             {FXId::kFollower, "follower", kFx4, &chainOf(e, g).envFollower,
                              {{"Gain", Kind::dial, 1, kByte},
                               {"Attack", Kind::dial, 2, kByte, 0, 0, 127, false, nullptr, 1000, &followerTime},
                               {"Release", Kind::dial, 3, kByte, 0, 0, 127, false, nullptr, 1000, &followerTime},
                               {"Delay", Kind::dial, 4, kByte, 0, 0, 23, true, nullptr, 1000, &delayText}},
                              "fx_follower.json"}),
          follower(dynamic_cast<fx::Follower*>(getChain().effect(FXId::kFollower)))
    {
        if (follower != nullptr) follower->feed = true;
        // The queues lie inside the effect; without one, both histograms are given null.
        addHistograms(follower != nullptr ? &follower->inputFifo : nullptr,
                      follower != nullptr ? &follower->envelopeFifo : nullptr, 0.3f);
    }
    ~GUI_FX_EnvFollower() override
    {
        // Undoes the constructor's switch, as the effect outlives the panel.
        if (follower != nullptr) follower->feed = false;
    }
    void applyToEngine() override { OSHelpers::FX::applyFxGroupFollower(*editor->engine, group); }

    // A square curve gives fine steps at the short end: 0 reads "1 ms", 64 reads "508 ms" and 127
    // reads "2.0 s".
    static juce::String followerTime(double v) { return millisecondsOrSeconds(v * v * 0.12393825 + 1.0); }
    // The value is an index into the list. The "---" entries at 0, 8 and 16 head the straight,
    // triplet and dotted groups and must stay, since they hold places in the numbering: 12 gives
    // 1/8T.
    static juce::String delayText(double v)
    {
        static const auto list = juce::StringArray::fromTokens(
            "--- | 1/64 | 1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | --- | 1/64T | 1/32T | 1/16T | 1/8T | 1/4T | 1/2T | "
            "1/1T | --- | 1/64D | 1/32D | 1/16D | 1/8D | 1/4D | 1/2D | 1/1D",
            "|", "");
        return list[juce::jlimit(0, list.size() - 1, int(std::floor(v)))];
    }

  private:
    fx::Follower* follower;
};

// Two ways of editing share one record here: the table's dials and menu change single fields,
// while the filter control is bound to the record as a whole. The constructor ties them together
// in both directions.
class GUI_FX_Multi_Filter : public GUI_FX_RecordPanel
{
  public:
    // The filter reference must be bound before the visualizer is made from its address, which the
    // order of the members ensures. The menu shows the text before "=" and stores the short name
    // after it.
    GUI_FX_Multi_Filter(OrvelEditor& e, int p, int g)
        : GUI_FX_RecordPanel(e, p, g,
                             {FXId::kFilter, "filter", kFx2, &chainOf(e, g).filter,
                              {{"Cutoff", Kind::dial, 2, kByte, 82449},
                               {"Res", Kind::dial, 3, kByte, 82450},
                               {"type", Kind::menu, 4, kText, 0, 0, 127, true,
                                "Low-pass 6dB=lp6 | Low-pass 12dB=lp12 | Low-pass 24dB=lp24 | High-pass 6dB=hp6 | "
                                "High-pass 12dB=hp12 | High-pass 24dB=hp24 | Band-pass 6dB=bp6 | "
                                "Band-pass 12dB=bp12 | Band-pass 24dB=bp24 | Notch 6dB=ntch6 | Notch 12dB=ntch12 | "
                                "Notch 24dB=ntch24"}},
                              "fx_filter.json"}),
          filter(getChain().getFilter()), control(registry), visualizer(new GUI_FilterVisualizer(&filter))
    {
        auto& r = chainOf(e, g).filter;
        spectrum.setName("spectrum");
        addAndMakeVisible(spectrum);
        setPicture(std::unique_ptr<GUI_FX_Visualisation>(visualizer));
        control.setName("filterControl");
        // The control is not a row of the table, so no reapply flag covers it; it has to ask for
        // the apply step itself.
        control.callback = [this] { applyToEngine(); };
        addAndMakeVisible(control);
        // The size is packed into the storage type, which tells the registry to treat the whole
        // record as one value.
        registry->bind(&control, &r, TolvenDirectMemory::typeCustom | u32(sizeof(r)));
        // A dial or the menu changes one field only, which the control, bound to the whole record,
        // would not notice. Each of the three callbacks therefore makes the registry update it.
        for (auto [field, storage] : {std::pair<void*, u32>{&r.cutoff, kByte}, {&r.resonance, kByte}, {r.type, kText}})
            registry->addCallback([this] { registry->updateComponent(&control); }, this, field, storage, false);
    }
    ~GUI_FX_Multi_Filter() override
    {
        // The registry holds a plain pointer to the control, which is destroyed right after this
        // body, so the binding has to go first.
        registry->unbind(&control);
        filter.displayAttached = false;
    }

    void applyToEngine() override { OSHelpers::FX::applyFxGroupFilter(*editor->engine, group); }
    // Same order as in the boost panel: the base first, then the spectrum takes its colours from
    // the picture.
    void skinChanged() override
    {
        GUI_FX_RecordPanel::skinChanged();
        spectrum.setColour(0x2000201, visualizer->getFillColour(1.0f, true).withMultipliedAlpha(0.7f));
        spectrum.setColour(0x2000204, visualizer->getFillColour(1.0f, false));
    }
    // With the effect off it returns before touching anything, so the last picture stays.
    // Otherwise it attaches the filter's display queue again on each pass, since refreshLimited()
    // detaches it.
    void refresh() override
    {
        if (!isEffectEnabled()) return;
        visualizer->update();
        filter.displayAttached = true;
        spectrum.setVisible(true);
        spectrum.updateFromFifo(filter.display);
        spectrum.repaint();
    }
    // The curve still follows the settings, but the queue is detached and the spectrum hidden.
    void refreshLimited() override
    {
        if (!isEffectEnabled()) return;
        visualizer->update();
        filter.displayAttached = false;
        spectrum.setVisible(false);
    }

  private:
    // Refers to the filter inside the running chain, not to the preset's record of the same name.
    CFilter_Butterworth& filter;
    GUI_FilterControl control;
    GUI_FilterVisualizer* visualizer;
    GUI_Spectrum spectrum;
};

// Table and picture only; the picture is given the preset record as well as the effect.
class GUI_FX_Otter : public LevelPanel
{
  public:
    // The rows follow the order of the record's bytes, which does not keep a band's controls
    // together: Mid-Ratio is at 4, Low-Ratio at 13 and High-Ratio at 14. No row sets reapply, so a
    // null apply step is enough.
    GUI_FX_Otter(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kOtter, "otter", kFx4, &chainOf(e, g).otter,
                      {{"Dry", Kind::dial, 1, kByte, 82477},
                       {"Wet", Kind::dial, 2, kByte, 82478},
                       {"Mid-Threshold", Kind::dial, 3, kByte, 82485},
                       {"Mid-Ratio", Kind::dial, 4, kByte, 82481},
                       {"Low-Split", Kind::dial, 5, kByte, 82487},
                       {"High-Split", Kind::dial, 6, kByte, 82488},
                       {"Low-Gain", Kind::dial, 7, kByte, 82489},
                       {"Mid-Gain", Kind::dial, 8, kByte, 82490},
                       {"High-Gain", Kind::dial, 9, kByte, 82491},
                       {"Env-Scale", Kind::dial, 10, kByte, 82492},
                       {"Low-Threshold", Kind::dial, 11, kByte, 82484},
                       {"High-Threshold", Kind::dial, 12, kByte, 82486},
                       {"Low-Ratio", Kind::dial, 13, kByte, 82480},
                       {"High-Ratio", Kind::dial, 14, kByte, 82482}},
                      "fx_otter.json"},
                     nullptr,
                     [&e, g](IEffect* fx, const StereoPeak*, FxChain&)
                     { return std::make_unique<GUI_OttVisualizer>(fx, chainOf(e, g).otter); })
    {
    }
};

class GUI_FX_Particle : public LevelPanel
{
  public:
    // Density and Lifetime start at 1, so neither can be dialled down to zero. The two Range dials
    // cover -2 to 2 and rely on the signed byte.
    GUI_FX_Particle(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kParticle, "particle", kFx4, &chainOf(e, g).particle,
                      {{"Mix", Kind::dial, 1, kByte, 82561},
                       {"Density", Kind::dial, 2, kByte, 82562, 1, 64},
                       {"Lifetime", Kind::dial, 3, kByte, 82563, 1, 127},
                       {"Feedback", Kind::dial, 4, kByte, 82564},
                       {"Width", Kind::dial, 5, kByte, 82565},
                       {"Low-Range", Kind::dial, 6, kByte, 82566, -2, 2},
                       {"High-Range", Kind::dial, 7, kByte, 82567, -2, 2},
                       {"Low-Cut", Kind::dial, 8, kByte, 82568},
                       {"High-Cut", Kind::dial, 9, kByte, 82569},
                       {"Noise", Kind::dial, 10, kByte, 82570},
                       {"Motion", Kind::dial, 11, kByte, 82571},
                       {"Space", Kind::dial, 12, kByte, 82572},
                       {"Variation", Kind::dial, 13, kByte, 82573},
                       {"Pre-Delay", Kind::dial, 14, kByte, 82574}},
                      "fx_particle.json"},
                     OSHelpers::FX::applyFxGroupParticle,
                     [](IEffect* fx, const StereoPeak*, FxChain&) { return std::make_unique<GUI_ParticleVisualizer>(fx); })
    {
    }
};
// Combines the table with a step pattern editor working on the same record. The editor is a member
// and not a picture, so getPicture() stays null here, and refresh() drives its playhead directly.
class GUI_FX_Trancegate : public GUI_FX_RecordPanel
{
  public:
    // The false after the layout file is perGroup; hasPresets keeps its default of true. The
    // ranges of Speed, Delay and FadeIn match the lengths of the name lists below, 21 and 9
    // entries, and have to change with them.
    GUI_FX_Trancegate(OrvelEditor& e, int p, int g, int position)
        : GUI_FX_RecordPanel(e, p, g,
                             {FXId::kTranceGate, "trancegate", kFx5, &chainOf(e, g).tranceGate,
                              {{"Speed", Kind::dial, 35, kByte, 98092, 0, 20, false, nullptr, 1000, &speedText},
                               {"Stereo", Kind::toggle, 33, TolvenDirectMemory::byteField | 1u, 0, 0, 1},
                               {"Length", Kind::dial, 37, kByte, 0, 2, 32},
                               {"Mix", Kind::dial, 34, kByte, 98088},
                               {"Contour", Kind::dial, 36, kByte, 98089},
                               {"Width", Kind::dial, 38, kByte, 98090},
                               {"Delay", Kind::dial, 49, kByte, 0, 0, 8, false, nullptr, 1000, &timeText},
                               {"FadeIn", Kind::dial, 50, kByte, 0, 0, 8, false, nullptr, 1000, &timeText},
                               {"Shuffle", Kind::dial, 39, kByte, 98091}},
                              "fx_tg.json", false}),
          levels(levelsAt(getChain(), position)), pattern(*registry, chainOf(e, g).tranceGate)
    {
        // Replaces the text of the switch while the control's name, by which findControl() finds
        // it, stays "Stereo".
        if (auto* stereo = dynamic_cast<juce::Button*>(findControl("Stereo"))) stereo->setButtonText("STEREO");
        // The wheel scrolls the side panel here rather than nudging levels.
        pattern.getGrid().wheelEditing = false;
        addVisualisation(pattern);
    }

    // The value is a direct index: 0 to 6 straight, 7 to 13 triplet, 14 to 20 dotted, so 10 reads
    // "1/8T". The clamp covers values outside the dial's range.
    static juce::String speedText(double v)
    {
        static const juce::StringArray names{"1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1",
                                             "1/64T", "1/32T", "1/16T", "1/8T", "1/4T", "1/2T", "1/1T",
                                             "1/64D", "1/32D", "1/16D", "1/8D", "1/4D", "1/2D", "1/1D"};
        return names[juce::jlimit(0, names.size() - 1, int(v))];
    }
    // Direct index as well, with 0 meaning off; 3 reads "1/4".
    static juce::String timeText(double v)
    {
        static const juce::StringArray names{"off", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "3/1", "4/1"};
        return names[juce::jlimit(0, names.size() - 1, int(v))];
    }

    // The pattern editor is not built from the table, so it has to be told separately that the
    // record's content has changed.
    void updateContent() override { pattern.presetChanged(); }
    void resizeToContent() override { updateContent(); }
    void refresh() override
    {
        // The slot's output level shows through the step row's brightness; it falls while nothing sounds.
        shown.follow(*levels);
        // Taken before the fall below, so the silence test uses the level just followed and not
        // the lowered one.
        const float peak = shown.larger();
        shown.fall(0.1f);
        // The playhead shows while the gate is on and sound plays or still rings out.
        const OS& engine = *editor->engine;
        // All three must hold. With no note held and no voice left, a peak of 0.05 still counts as
        // sound and keeps the playhead; at 0.01 or less it goes.
        const bool silent = engine.getShownHeldNoteCount() < 1 && engine.getShownVoiceCount() < 1 && peak <= 0.01f;
        // A position of -1 takes the playhead away.
        pattern.setPlayPosition(!silent && isEffectEnabled() ? getChain().getTranceGatePosition() : -1.0f);
        pattern.repaint();
    }
    GUI_TranceGatePatternEditorGroup& getPattern() { return pattern; }

  private:
    // Points into the chain's slot peaks, so the chain must outlive the panel.
    const StereoPeak* levels;
    StereoPeakFollower shown;
    GUI_TranceGatePatternEditorGroup pattern;
};

// Adds a dashed strip between the fader dial and the vowel columns that follows the position shown
// in the picture.
class GUI_FX_Vowel : public LevelPanel
{
  public:
    GUI_FX_Vowel(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kVowelFilter, "vowel", kFx4, &chainOf(e, g).vowelFilter,
                      {{"Mix", Kind::dial, 8, kByte, 82557},
                       {"Fader", Kind::dial, 6, kByte, 82558},
                       {"Vowel1", Kind::vowel, 1, kByte},
                       {"Vowel2", Kind::vowel, 2, kByte},
                       {"Vowel3", Kind::vowel, 3, kByte},
                       {"Vowel4", Kind::vowel, 4, kByte},
                       {"Vowel5", Kind::vowel, 5, kByte},
                       {"Brightness", Kind::dial, 9, kByte, 82560},
                       {"GainOut", Kind::dial, 7, kByte, 82559}},
                      "fx_vowel.json"},
                     nullptr,
                     [](IEffect* fx, const StereoPeak* levels, FxChain&) { return std::make_unique<GUI_VowelVisualizer>(fx, levels); })
    {
        addAndMakeVisible(dashed);
    }

    // The strip has no place of its own in the layout; it is measured from two controls, so the
    // base must have placed them first.
    void applyLayout() override
    {
        LevelPanel::applyLayout();
        // From the fader dial's right edge to the last vowel's, centred on the dial.
        auto* fader = findControl("Fader");
        auto* last = findControl("Vowel5");
        // If the layout lacks either control, the strip keeps the bounds it had.
        if (fader == nullptr || last == nullptr) return;
        // Ends 8 pixels short of the last vowel's right edge: with the fader's edge at 100 and the
        // vowel's at 400 the width is 292. The limit at 0 prevents a negative width when the two
        // lie close together. Half of the height of 26 is taken off the centre line.
        dashed.setBounds(fader->getRight(), fader->getBounds().getCentreY() - 13, std::max(0, last->getRight() - 8 - fader->getRight()), 26);
    }

    void refresh() override
    {
        // The base runs first, then the strip copies the picture's position, so both show the same
        // one.
        LevelPanel::refresh();
        auto* vowel = dynamic_cast<GUI_VowelVisualizer*>(getPicture());
        if (vowel != nullptr) dashed.setPosition(vowel->getPosition());
    }

  private:
    GUI_VowelDashed dashed;
};

class GUI_FX_Vinylizer : public LevelPanel
{
  public:
    // The names are the keys findControl() searches by. Of the rows ending in "-typ", N-typ is a
    // dial while the others are selectors with named choices. No row sets reapply, though the
    // panel still supplies an apply step for applyToEngine().
    GUI_FX_Vinylizer(OrvelEditor& e, int p, int g, int position)
        : LevelPanel(e, p, g, position,
                     {FXId::kVinylizer, "vinylizer", kFx4, &chainOf(e, g).vinylizer,
                      {{"Mix", Kind::dial, 1, kByte, 82531},
                       {"Auto", Kind::selector, 2, kByte, 82532, 0, 0, false, "On|Auto"},
                       {"Input", Kind::hselector, 3, kByte, 82533, 0, 0, false, "Line|Phono"},
                       {"Hum", Kind::dial, 4, kByte, 82534},
                       {"H-typ", Kind::selector, 5, kByte, 0, 0, 0, false, "50hz|60hz"},
                       {"Scra", Kind::dial, 6, kByte, 82535},
                       {"S-cut", Kind::dial, 7, kByte, 82536},
                       {"S-typ", Kind::selector, 8, kByte, 0, 0, 0, false, "Scuff|Skip|Pop|Swipe"},
                       {"Crkl", Kind::dial, 9, kByte, 82537},
                       {"C-cut", Kind::dial, 10, kByte, 82538},
                       {"C-typ", Kind::selector, 11, kByte, 0, 0, 0, false, "Warm|Dusty|Snap|Static"},
                       {"Tone", Kind::dial, 12, kByte, 82539},
                       {"T-hrn", Kind::dial, 13, kByte, 82540},
                       {"Dist", Kind::dial, 14, kByte, 82541},
                       {"Vint", Kind::dial, 15, kByte, 82542},
                       {"Nois", Kind::dial, 16, kByte, 82543},
                       {"N-typ", Kind::dial, 17, kByte},
                       {"Eng", Kind::dial, 18, kByte, 82544},
                       {"E-spd", Kind::selector, 19, kByte, 82545, 0, 0, false, "33rpm|45rpm|78rpm"},
                       {"Age", Kind::dial, 20, kByte, 82546},
                       {"A-off", Kind::dial, 21, kByte, 82547},
                       {"Rmbl", Kind::dial, 22, kByte, 82548},
                       {"R-typ", Kind::selector, 23, kByte, 0, 0, 0, false, "Heavy|Soft"}},
                      "fx_vinylizer.json"},
                     OSHelpers::FX::applyFxGroupVinylizer,
                     [](IEffect* fx, const StereoPeak* levels, FxChain&) { return std::make_unique<GUI_VinylizerVisualizer>(fx, levels); })
    {
    }

    // Spinning is set before the base's refresh so that it already counts for this pass, and on
    // each pass because refreshLimited() clears it.
    void refresh() override
    {
        if (auto* vinyl = dynamic_cast<GUI_VinylizerVisualizer*>(getPicture())) vinyl->spinning = true;
        LevelPanel::refresh();
    }
    // With limited animations the record stops and is no longer repainted.
    void refreshLimited() override
    {
        if (auto* vinyl = dynamic_cast<GUI_VinylizerVisualizer*>(getPicture())) vinyl->spinning = false;
    }
};
} // namespace

// The caller owns the panel. Position goes only to the panels that read their slot's level; the
// ducker, boost, follower and filter do without it. A new panel of this kind must get a case here,
// or its id ends in the null of the default branch.
std::unique_ptr<GUI_FX_Base> createRecordPanel(OrvelEditor& editor, int page, int fxId, int group, int position)
{
    switch (fxId)
    {
    case FXId::kReverb: return std::make_unique<GUI_FX_AAReverb>(editor, page, group, position);
    case FXId::kBucketDelay: return std::make_unique<GUI_FX_Bbd>(editor, page, group, position);
    case FXId::kDucker: return std::make_unique<GUI_FX_Ducker>(editor, page, group);
    case FXId::kBoost: return std::make_unique<GUI_FX_BBoost>(editor, page, group);
    case FXId::kFollower: return std::make_unique<GUI_FX_EnvFollower>(editor, page, group);
    case FXId::kFilter: return std::make_unique<GUI_FX_Multi_Filter>(editor, page, group);
    case FXId::kOtter: return std::make_unique<GUI_FX_Otter>(editor, page, group, position);
    case FXId::kParticle: return std::make_unique<GUI_FX_Particle>(editor, page, group, position);
    case FXId::kTranceGate: return std::make_unique<GUI_FX_Trancegate>(editor, page, group, position);
    case FXId::kVowelFilter: return std::make_unique<GUI_FX_Vowel>(editor, page, group, position);
    case FXId::kVinylizer: return std::make_unique<GUI_FX_Vinylizer>(editor, page, group, position);
    default: return nullptr;
    }
}
