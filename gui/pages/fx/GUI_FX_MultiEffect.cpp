/*
 * Builds the panel of one insert slot from the control tables in InsertControlSets and keeps it in
 * step with the preset record. Widgets are bound through the registry straight to bytes of that
 * record, so an edit lands in the preset first, and fields marked for it then have the group's
 * inserts applied to the engine. A change of the type byte comes back through a registry callback
 * into updateContent, which lays out the new type, shows its container, applies the inserts, moves
 * the analysis feeds and refreshes the picture. Container index, widget set index and type number
 * are the same number throughout, so the build order matters.
 */
#include "gui/pages/fx/GUI_FX_MultiEffect.h"

#include "dsp/analog/VFX_AnalogPeakCompressor.h"
#include "dsp/effects/AAAnalogFXWrapper.h"
#include "dsp/effects/Analyzer.h"
#include "dsp/effects/Compressor.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "dsp/effects/Gate.h"
#include "dsp/effects/InsertFx.h"
#include "dsp/effects/Limiter.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/fx/InsertControlSets.h"
#include "gui/pages/fx/InsertVisualizers.h"
#include "gui/pages/fx/MotionVisualizers.h"
#include "gui/pages/fx/SignalVisualizers.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/visualisation/GUI_Spectrogram.h"
#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/toolkit/visualisation/GUI_TriggeredScope.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_FXSlider.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace Tarq;
using namespace InsertControlSets;

constexpr int kFx1 = 0x2000090, kDisplay = 0x200000f, kContainerFG = 0x200000e, kText = 0x2000004;
constexpr int kScopeFill = 0x2000078, kScopeLine = 0x2000079;
// These type numbers index the control table, the widget sets, the containers and the record's
// per-type values alike, so a reordered table needs them changed too.
constexpr int kWahWah = 20, kTool = 28, kPuncher = 29, kAnalyzer = 30, kDistortion = 5, kLimiter = 12;
constexpr int kStereoWidener = 7, kGate = 9, kCompressor = 10, kAnalogCompressor = 27;
constexpr int kSpectrumHop = 735;

using AnalogCompressorEffect =
    fx::AAAnalogFXWrapper<VFX_AnalogPeakCompressor<float>, VFX_AnalogPeakCompressor<float>::aaAnalogPeakCompressor>;

// The match is on the row's exact name, so a panning dial under another name would show plain
// numbers.
bool isPanning(const Row& row)
{
    return std::strcmp(row.name, "Panning") == 0;
}

// refresh calls this for types 0, 1 and 3 only, which become modes 2, 1 and 3.
int delayMode(int type)
{
    return type == 0 ? 2 : type == 1 ? 1 : 3;
}
} // namespace

// The id is clamped twice: a negative insert slot falls back to slot 0, and the split record's
// index stays inside fxProps. Both records are references into the preset that is current now and
// cannot be pointed elsewhere later, so the panel must not outlive that preset's data.
GUI_FX_MultiEffect::GUI_FX_MultiEffect(OrvelEditor& e, int p, int id, int g, int position)
    : GUI_FX_Base(e, p, id, g, FXId::name(id) != nullptr ? FXId::name(id) : "insert1", kFx1),
      insertIndex(std::max(0, FXId::insertSlot(id))),
      record(e.engine->currentPreset->fxGroups[g].chain.inserts[insertIndex]),
      splitRecord(e.engine->currentPreset->fxGroups[g].chain.prop.fxProps[juce::jlimit(0, kMaxChainEntries - 1, id)]),
      insert(chain->insert(insertIndex)), modulationBase(kDestinationsPerInsert * insertIndex), chainPosition(position)
{
    // Switching the type only writes this byte. The panel follows first, so its size is already
    // that of the new type when onContentChanged tells the owner.
    registry->addCallback(
        [this]
        {
            updateContent();
            if (onContentChanged) onContentChanged();
        },
        this, &record.prop.type, TolvenDirectMemory::signedByte, false);
    // Set before the first updateContent, which would otherwise see a change from -1 and apply the
    // inserts and refresh during construction.
    rememberedType = getSelectedType();
    for (int t = 0; t < kNumTypes; ++t)
        typeNames.emplace_back(OSHelpers::FX::getInsertEffectName(t), t);
    // Sorting by byte value puts capitals before small letters. Each name keeps its type number
    // beside it, because the position in the list no longer tells the type.
    std::sort(typeNames.begin(), typeNames.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    // Each build step appends one container, so building 0 to 29 in order and the analyzer last,
    // as 30, makes containers[t] the container of type t.
    for (int t = 0; t < kAnalyzer; ++t)
        buildType(t);
    buildAnalyzer();
    updateContent();
}

// The bindings and callbacks go first, while the widgets and the fields they refer to still exist;
// the callbacks capture this panel and must not run after it.
GUI_FX_MultiEffect::~GUI_FX_MultiEffect()
{
    registry->removeCallbacks(this, &record.prop.type);
    for (int t = kNumTypes - 1; t >= 0; --t)
    {
        auto& set = sets[size_t(t)];
        for (auto& c : set.controls)
            registry->unbind(c.get());
        if (set.menu != nullptr) registry->unbind(set.menu.get());
        if (set.splitToggle != nullptr) registry->unbind(set.splitToggle.get());
    }
    registry->removeAllCallbacks(this);
    // Feeds switched on for this panel stop when it goes.
    switchFeeds(-1);
    // Deleting a container only detaches the controls in it, as a JUCE component does not own its
    // children. The controls themselves are freed with their widget sets.
    containers.clear();
}

// The byte is read as signed, so 0xFF gives -1. Callers check the range before they use the result
// as an index.
int GUI_FX_MultiEffect::getSelectedType() const
{
    return static_cast<i8>(record.prop.type);
}

IEffect* GUI_FX_MultiEffect::effectOfType(int type) const
{
    return insert.effectForType(type);
}

// Maps a table row's field number to its address. A negative number means the row has no stored
// value, and numbers from kSplitField up lead to the slot's split record, which the types share.
// Any other number picks a value in the type's own block, so each type keeps its settings while
// another one is selected.
void* GUI_FX_MultiEffect::fieldAddress(int type, int field) const
{
    if (field < 0) return nullptr;
    if (field >= kSplitField)
    {
        switch (field - kSplitField)
        {
        case 0: return &splitRecord.split;
        case 1: return &splitRecord.lowSplit;
        default: return &splitRecord.highSplit;
        }
    }
    return &record.types[type].values[field];
}

// Works on the whole group rather than on this slot alone.
void GUI_FX_MultiEffect::reapplyInserts()
{
    OSHelpers::FX::applyFxGroupInserts(*editor->engine, group);
}

// Makes the new container the current one, so what is added to currentContainer afterwards lands
// in it. The container lets clicks on its empty area pass through, while its children still
// receive theirs.
void GUI_FX_MultiEffect::addContainer(const juce::String& name)
{
    auto* c = containers.add(new juce::Component(name));
    c->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(c);
    currentContainer = c;
}

// The clamp keeps the index inside slotPeaks: position 2 reads entry 3, and a position of -1 would
// read the chain's input.
const StereoPeak* GUI_FX_MultiEffect::levelPair() const
{
    // Entry 0 holds the chain's input; position k's output is entry k + 1.
    return &chain->slotPeaks[juce::jlimit(0, FxChain::kMaxSlots, chainPosition + 1)];
}

// Picks the picture class by type; types without a case of their own get the plain level display.
// Types 0, 1, 3 and 6 share one class and are given their values by refresh, while most others are
// polled through update().
std::unique_ptr<GUI_FX_Visualisation> GUI_FX_MultiEffect::makePicture(int type)
{
    auto* fx = effectOfType(type);
    auto* levels = levelPair();
    switch (type)
    {
    case 0:
    case 1:
    case 3:
    case 6: return std::make_unique<GUI_DelayBasedVisualizer>(fx);
    case 2: return std::make_unique<GUI_PhaserVisualizer>(fx);
    case 4: return std::make_unique<GUI_DegraderVisualizer>(fx, levels);
    case 5: return std::make_unique<GUI_DistortionVisualizer>(fx, levels);
    case kStereoWidener:
    {
        // The slot's output tap, opened while this type shows.
        auto* tap = 2 + insertIndex < FxChain::kNumTaps ? chain->taps[2 + insertIndex].output.get() : nullptr;
        // The tap is null when the slot's number lies past the last tap. switchFeeds uses the same
        // 2 + insertIndex, and the two must agree or the picture would watch a tap that is never
        // opened for it.
        return std::make_unique<GUI_StereoEnhancerVisualizer>(fx, levels, tap);
    }
    case 17: return std::make_unique<GUI_WideMonoVisualizer>(fx, levels);
    case 18: return std::make_unique<GUI_FuzzerVisualizer>(fx, levels);
    case 19: return std::make_unique<GUI_TubeVisualizer>(fx, levels);
    case 8: return std::make_unique<GUI_RingmodVisualizer>(fx, levels);
    case 13: return std::make_unique<GUI_KesmoDistVisualizer>(fx, levels);
    case 11: return std::make_unique<GUI_TalkboxVisualizer>(fx, levels);
    case 14: return std::make_unique<GUI_NoiseVisualizer>(fx, levels);
    case 15: return std::make_unique<GUI_RazorVisualizer>(fx, levels);
    case 16: return std::make_unique<GUI_MagneticVisualizer>(fx, levels);
    case 20: return std::make_unique<GUI_WahWahVisualizer>(fx);
    case 21: return std::make_unique<GUI_RotaryVisualizer>(fx, levels);
    case 26: return std::make_unique<GUI_AnalogPhaser2Visualizer>(fx, levels);
    default: return std::make_unique<GUI_SlotLevelVisualizer>(fx, levels);
    }
}

// Finds the queue by the effect's real class instead of the type number. Index 0 is the level and
// any other index the gain; a null effect or a class without queues gives null.
VisualizerFifo* GUI_FX_MultiEffect::feedOf(int type, int which) const
{
    auto* fx = effectOfType(type);
    if (auto* gate = dynamic_cast<fx::Gate*>(fx)) return which == 0 ? &gate->levelFifo : &gate->gainFifo;
    if (auto* comp = dynamic_cast<fx::Compressor*>(fx)) return which == 0 ? &comp->outputDisplay : &comp->gainDisplay;
    if (auto* lim = dynamic_cast<fx::Limiter*>(fx)) return which == 0 ? &lim->outputPeak : &lim->gainReduction;
    if (auto* ac = dynamic_cast<AnalogCompressorEffect*>(fx))
        return which == 0 ? &ac->getModel().levelQueue : &ac->getModel().gainQueue;
    return nullptr;
}

// The second histogram is added after the first, so the gain draws over the fainter level wherever
// the two overlap.
void GUI_FX_MultiEffect::addHistograms(int type)
{
    auto& set = sets[size_t(type)];
    for (int k = 0; k < 2; ++k)
    {
        set.histograms[k] = std::make_unique<GUI_Histogram>();
        auto& h = *set.histograms[k];
        h.setName(k == 0 ? "vis1" : "vis2");
        currentContainer->addAndMakeVisible(h);
        // The gate's gain starts closed; the compressors' gain starts at unity.
        const float initial = k == 0 || type == kGate ? 0.0f : 1.0f;
        h.setSource(feedOf(type, k), k == 0, colourId, k == 0 ? 0.3f : 1.0f, initial);
    }
}

// Works in two passes over the type's rows: the first creates and binds the controls, the second
// adds them to the container. JUCE paints later children on top, so the point at which the picture
// or the histograms are added between these steps decides whether they lie behind or in front of
// the controls. The menu and the extras that single types need come last.
void GUI_FX_MultiEffect::buildType(int type)
{
    const auto& def = all()[size_t(type)];
    auto& set = sets[size_t(type)];
    addContainer(def.container);

    for (const auto& row : def.rows)
    {
        std::unique_ptr<juce::Component> control;
        u32 storage = TolvenDirectMemory::signedByte;
        switch (row.widget)
        {
        case Widget::dial:
        {
            auto dial = std::make_unique<GUI_Dial>();
            dial->setRange(row.minimum, row.maximum, 1.0);
            if (row.snap != kNoSnap) dial->setSnapValue(row.snap, 0.15);
            if (isPanning(row))
            {
                dial->textFromValueFunction = [](double v) { return panningText(v); };
                dial->valueFromTextFunction = [](const juce::String& t) { return double(t.getIntValue()); };
            }
            control = std::move(dial);
            break;
        }
        case Widget::toggle:
        case Widget::boostButton:
        {
            std::unique_ptr<juce::ToggleButton> b;
            if (row.widget == Widget::toggle)
                b = std::make_unique<GUI_FXHeader_ToggleButton>("", "");
            else
                b = std::make_unique<GUI_FXTool_BoostButton>("", "");
            b->setClickingTogglesState(true);
            storage |= 1u;
            control = std::move(b);
            break;
        }
        case Widget::power:
        {
            auto b = std::make_unique<GUI_PowerButton>("", false, false);
            b->setClickingTogglesState(true);
            storage |= 127u;
            control = std::move(b);
            break;
        }
        case Widget::radio:
            control = std::make_unique<GUI_RadioSelector>(juce::String(), juce::StringArray::fromTokens(def.radioItems, "|", ""),
                                                          1, double(def.radioMaximum));
            break;
        case Widget::slider:
        {
            auto s = std::make_unique<GUI_FXSlider>("");
            s->setRange(row.minimum, row.maximum, 1.0);
            if (row.snap != kNoSnap) s->setSnapValue(row.snap, 0.15);
            s->colourId = colourId;
            control = std::move(s);
            break;
        }
        case Widget::filler: control = std::make_unique<GUI_Filler>("visBack", kDisplay, 2, 15, 1.0f); break;
        case Widget::card:
        {
            auto card = std::make_unique<GUI_Card>(kContainerFG, 3.0f, 1.0f);
            card->setRoundedCorners(std::strcmp(row.name, "bk2") == 0 ? 6 : 9);
            card->setInterceptsMouseClicks(true, true);
            control = std::move(card);
            break;
        }
        }
        // Rows without a field, such as plain backgrounds, stay unbound.
        if (auto* field = fieldAddress(type, row.field))
        {
            // Replaces the storage chosen above altogether, including the bits a toggle added, so
            // that this row and the header's split toggle use the same format for the same byte.
            if (row.field == kSplitField) storage = TolvenDirectMemory::byteField;
            registry->bind(control.get(), field, storage);
            // A reapply value of 0 leaves the engine to read the byte by itself, any other value
            // applies the group's inserts on a change, and 2 also applies them once right now,
            // while the panel is being built.
            if (row.reapply != 0)
            {
                registry->addCallback([this] { reapplyInserts(); }, this, field, storage, false);
                if (row.reapply == 2) reapplyInserts();
            }
        }
        // Every row adds exactly one entry, bound or not, because the second pass and findControl
        // look up controls by row index.
        set.controls.push_back(std::move(control));
    }

    if (def.hasPicture) set.picture = makePicture(type);
    // A table entry that asks for the picture first must also have hasPicture set, since the
    // picture is dereferenced here.
    if (def.extra == Extra::pictureFirst) addVisualisation(*set.picture);
    if (def.extra == Extra::histogramsFirst) addHistograms(type);

    for (size_t k = 0; k < def.rows.size(); ++k)
    {
        const auto& row = def.rows[k];
        // The modulation target is counted by insert, then by group: insert 2 with row offset 5 in
        // group 0 gives 82575 + 2 * 158 + 5 = 82896. Rows that cannot be modulated pass 0.
        const int id = row.offset == kNoModulation
                           ? 0
                           : kDestinationBase + modulationBase + row.offset + kGroupDestinationStride * group;
        addControl(*set.controls[k], row.name, id);
    }

    // The menu has no row in the table, so it is bound here separately and findControl has to look
    // for it on its own.
    if (def.menuName != nullptr)
    {
        set.menu = std::make_unique<GUI_DropdownMenu>("");
        addMenu(*set.menu, def.menuName, def.menuItems, 1);
        registry->bind(set.menu.get(), &record.types[type].values[def.menuField], TolvenDirectMemory::signedByte);
    }
    if (def.hasPicture && def.extra != Extra::pictureFirst) addVisualisation(*set.picture);
    if (def.extra == Extra::histograms) addHistograms(type);

    // Only the distortion shows the band splitter. Its toggle writes the slot's split record, not
    // the distortion's own values.
    if (type == kDistortion)
    {
        set.splitter = std::make_unique<GUI_Bandsplitter>(*registry, splitRecord);
        addBandsplitter(*set.splitter);
        set.splitToggle = std::make_unique<GUI_FXHeader_ToggleButton>("split", "SPLIT");
        set.splitToggle->setClickingTogglesState(true);
        registry->bind(set.splitToggle.get(), &splitRecord.split, TolvenDirectMemory::byteField);
        currentContainer->addAndMakeVisible(*set.splitToggle);
    }
    // Toggle buttons from the table are created with empty texts, so a caption has to be set
    // afterwards, by the control's name.
    if (type == 16)
        if (auto* stereo = dynamic_cast<juce::Button*>(findControl(type, "Stereo"))) stereo->setButtonText("STEREO");
    if (type == kLimiter)
        for (const char* name : {"Attack", "Type"})
            if (auto* s = dynamic_cast<juce::Slider*>(findControl(type, name)))
                s->onValueChange = [this] { reapplyInserts(); }; // the look-ahead moves the latency
    // The callback covers later changes of the mode; the direct call sets the right controls
    // visible for the mode already stored.
    if (type == kWahWah)
    {
        auto* mode = fieldAddress(type, 2);
        registry->addCallback([this] { applyWahWahMode(); }, this, mode, TolvenDirectMemory::signedByte, false);
        applyWahWahMode();
    }
    if (type == kTool)
    {
        const struct
        {
            const char *name, *text;
            int justification;
        } labels[] = {{"GainL", "Gain", juce::Justification::centredLeft},
                      {"dBL", "dB", juce::Justification::centredRight},
                      {"PanL", "Pan", juce::Justification::centredLeft},
                      {"LL", "L", juce::Justification::centredRight},
                      {"RL", "R", juce::Justification::centredLeft}};
        // The order of this list matters: updateToolGainLabel writes the gain into the second
        // label, "dBL".
        for (const auto& l : labels)
        {
            set.labels.push_back(std::make_unique<GUI_Label>(l.name, l.text, kText, 11, l.justification));
            currentContainer->addAndMakeVisible(*set.labels.back());
        }
        registry->addCallback([this] { updateToolGainLabel(); }, this, fieldAddress(type, 2),
                              TolvenDirectMemory::signedByte, false);
        updateToolGainLabel();
    }
    if (type == kPuncher)
    {
        set.labels.push_back(
            std::make_unique<GUI_Label>("IntensityL", "Intensity", kText, 11, juce::Justification::centredLeft));
        currentContainer->addAndMakeVisible(*set.labels.back());
        if (auto* boost = dynamic_cast<juce::Button*>(findControl(type, "2Pass"))) boost->setButtonText("Boost");
    }
}

// The analyzer has no stored values, so its four views are made by hand and its widget set stays
// empty. Its entry in the control table must therefore hold no rows, or findControl would index
// controls that do not exist.
void GUI_FX_MultiEffect::buildAnalyzer()
{
    addContainer("analyzer");
    scope = std::make_unique<GUI_TriggeredScope>();
    spectrum = std::make_unique<GUI_Spectrum>();
    spectrogram = std::make_unique<GUI_Spectrogram>(kDisplay);
    vectorScope = std::make_unique<GUI_VectorScope>();
    // Allocated once as the buffer that refresh reuses for each spectrum it fetches.
    spectrumFrame.assign(1024, 0.0f);
    // The processor reports 0 until the host has prepared it; 44100 stands in then, so the views
    // never get a rate of zero.
    const float rate = float(editor->orvelProcessor.getSampleRate() > 0.0 ? editor->orvelProcessor.getSampleRate() : 44100.0);
    for (GUI_AudioVisualization* view :
         std::initializer_list<GUI_AudioVisualization*>{scope.get(), spectrum.get(), spectrogram.get(), vectorScope.get()})
    {
        view->setColour(0x2000200, juce::Colour(0xff1c1045));
        view->setAccessible(false);
        view->setInterceptsMouseClicks(true, true);
        view->setSampleRate(rate);
    }
    spectrum->setShowGrid(true);
    addControls({{scope.get(), "scope", 0},
                 {spectrum.get(), "spectrum", 0},
                 {spectrogram.get(), "spectrogram", 0},
                 {vectorScope.get(), "vector", 0}},
                true);
}

// Searches the rows first, then the menu, then the split toggle, so the first match wins when a
// name occurs twice. Names are compared with their case.
juce::Component* GUI_FX_MultiEffect::findControl(int type, const juce::String& name) const
{
    if (type < 0 || type >= kNumTypes) return nullptr;
    const auto& def = all()[size_t(type)];
    for (size_t k = 0; k < def.rows.size(); ++k)
        if (name == def.rows[k].name) return sets[size_t(type)].controls[k].get();
    if (sets[size_t(type)].menu != nullptr && name == sets[size_t(type)].menu->getName())
        return sets[size_t(type)].menu.get();
    if (sets[size_t(type)].splitToggle != nullptr && name == "split") return sets[size_t(type)].splitToggle.get();
    return nullptr;
}

juce::Component* GUI_FX_MultiEffect::getPicture(int type) const
{
    return type >= 0 && type < kNumTypes ? sets[size_t(type)].picture.get() : nullptr;
}

GUI_Histogram* GUI_FX_MultiEffect::getHistogram(int type, int which) const
{
    return type >= 0 && type < kNumTypes && which >= 0 && which < 2 ? sets[size_t(type)].histograms[which].get()
                                                                    : nullptr;
}

// Shows the controls that the stored mode uses. Mode 0 has Tracking, Sensitivity and Depth, mode 1
// has none of the four, and mode 2 has Depth and Speed.
void GUI_FX_MultiEffect::applyWahWahMode()
{
    const int b = static_cast<i8>(record.types[kWahWah].values[2]);
    // Divides 0 to 127 into three modes: 0 to 42 give 0, 43 to 84 give 1 and 85 to 127 give 2. The
    // factor 2.99 instead of 3 keeps the top byte at 2, where 3 would make a fourth mode of it.
    const int m = int(std::trunc(double(b) * 2.99 / 127.0));
    auto show = [this](const char* name, bool visible)
    {
        if (auto* c = findControl(kWahWah, name)) c->setVisible(visible);
    };
    show("Tracking", m == 0);
    show("Sensitivity", m == 0);
    show("Depth", m != 1);
    show("Speed", m == 2);
}

// The byte becomes the squared gain (1 + b / 127)²: 0 gives 1 and "0.0dB", 127 gives 4 and
// "12.0dB", and -64 gives about 0.246 and "-12.2dB". At -127 the gain is exactly zero, which has
// no logarithm and is shown as "-INF dB".
juce::String GUI_FX_MultiEffect::toolGainText(int b)
{
    const double f = 1.0 + double(b) / 127.0, g = f * f;
    if (g > 0.0)
    {
        const double db = 20.0 * std::log10(g);
        if (db > -100.0) return juce::String::formatted("%.1fdB", db);
    }
    return "-INF dB";
}

// The size check makes a call harmless before the tool's labels exist.
void GUI_FX_MultiEffect::updateToolGainLabel()
{
    auto& labels = sets[kTool].labels;
    if (labels.size() > 1) labels[1]->setText(toolGainText(static_cast<i8>(record.types[kTool].values[2])));
}

// The fraction is cut off towards zero, so 0.9 and -0.9 both show "C" and -12.7 shows "-12".
juce::String GUI_FX_MultiEffect::panningText(double v)
{
    const int n = int(std::trunc(v));
    return n == 0 ? juce::String("C") : n > 0 ? "+" + juce::String(n) : "-" + juce::String(-n);
}

// Names the layout of the selected type alone, which is why each type needs a layout pass of its
// own. A type byte out of range gives no file.
juce::StringArray GUI_FX_MultiEffect::getLayoutFiles()
{
    const int type = getSelectedType();
    if (type < 0 || type >= kNumTypes) return {};
    return {"insert_" + juce::String(all()[size_t(type)].container) + ".json"};
}

// Lays out a type the first time it is selected and skips it from then on, which spares the
// constructor 31 layouts. The wah-wah's mode is applied again afterwards, so that it has the last
// word on which controls show.
void GUI_FX_MultiEffect::applyLayout()
{
    const int type = getSelectedType();
    if (type < 0 || type >= kNumTypes || laidOut[size_t(type)]) return;
    laidOut.set(size_t(type));
    GUI_FX_Base::applyLayout();
    if (type == kWahWah) applyWahWahMode();
}

// The layout runs before the container's size is read, because the panel takes that size over.
// With a type out of range every container is hidden and the panel keeps its old size.
void GUI_FX_MultiEffect::updateContent()
{
    const int type = getSelectedType();
    if (type >= 0 && type < kNumTypes) applyLayout();
    for (int k = 0; k < containers.size(); ++k)
    {
        containers[k]->setVisible(k == type);
        if (k == type) setSize(containers[k]->getWidth(), containers[k]->getHeight());
    }
    // The costly part runs only on a real change of type. The new type is remembered first, so a
    // nested call from one of these steps would not start them again.
    if (type != rememberedType)
    {
        rememberedType = type;
        reapplyInserts();
        updateAnalysisFeed();
        refresh();
    }
}

// isShowing() is false as soon as a parent is hidden too, so the effects stop feeding displays
// that cannot be seen.
void GUI_FX_MultiEffect::updateAnalysisFeed()
{
    switchFeeds(isShowing() ? getSelectedType() : -1);
}

// Writes every feed on each call, both on and off, so the type shown before needs no remembering.
// No type equals -1, which therefore turns them all off.
void GUI_FX_MultiEffect::switchFeeds(int shownType)
{
    auto on = [&](int t) { return shownType == t; };
    if (2 + insertIndex < FxChain::kNumTaps) chain->taps[2 + insertIndex].mode = on(kStereoWidener) ? 2 : 0;
    if (auto* gate = dynamic_cast<fx::Gate*>(effectOfType(kGate))) gate->displayFeed = on(kGate);
    if (auto* comp = dynamic_cast<fx::Compressor*>(effectOfType(kCompressor))) comp->displayActive = on(kCompressor);
    if (auto* lim = dynamic_cast<fx::Limiter*>(effectOfType(kLimiter))) lim->displayActive = on(kLimiter);
    if (auto* ac = dynamic_cast<AnalogCompressorEffect*>(effectOfType(kAnalogCompressor)))
        ac->getModel().meterEnabled = on(kAnalogCompressor) ? 1 : 0;
    if (auto* an = dynamic_cast<fx::Analyzer*>(effectOfType(kAnalyzer))) an->feed = on(kAnalyzer);
}

// Updates only the selected type's displays, and does nothing while the insert is disabled, which
// leaves the last picture standing.
void GUI_FX_MultiEffect::refresh()
{
    const int type = getSelectedType();
    if (record.prop.enable == 0 || type < 0 || type >= kNumTypes) return;
    auto& set = sets[size_t(type)];
    auto* fx = effectOfType(type);
    auto* levels = levelPair();
    switch (type)
    {
    case 0:
    case 1:
    case 3:
        if (auto* v = dynamic_cast<GUI_DelayBasedVisualizer*>(set.picture.get()))
        {
            const int mode = delayMode(type);
            v->setValues(levels, &mode, fx->getParameter(5), fx->getParameter(8), fx->getParameter(6));
        }
        break;
    case 6:
        if (auto* v = dynamic_cast<GUI_DelayBasedVisualizer*>(set.picture.get()))
        {
            const float p4 = fx->getParameter(4), p5 = fx->getParameter(5), p6 = fx->getParameter(6),
                        p7 = fx->getParameter(7), p8 = fx->getParameter(8);
            // The stage count runs from 1 to 16 as p4 goes from 0 to 1: 0.5 gives 1 + trunc(7.5) =
            // 8.
            const int stages = 1 + int(std::trunc(15.0f * p4));
            // The distance between p5 and p6 counts whichever is larger. The last value is lowest,
            // 0.25, with p8 in the middle at 0.5 and rises to 1 at either end.
            v->setValues(levels, &stages, p7, std::abs(p6 - p5), 0.25f + 0.75f * std::abs(2.0f * p8 - 1.0f));
        }
        break;
    case kGate:
    case kCompressor:
    case kLimiter:
    case kAnalogCompressor:
        // The histograms got their queues in addHistograms, so a repaint is enough here.
        for (auto& h : set.histograms)
            if (h != nullptr) h->repaint();
        break;
    case 22: case 23: case 24: case 25: case kTool: case kPuncher: break;
    case kAnalyzer:
        if (auto* an = dynamic_cast<fx::Analyzer*>(fx))
        {
            scope->updateFromFifo(an->first);
            vectorScope->updateFromFifo(an->second);
            // Several frames may be waiting since the last refresh. The loop takes them all, so
            // the spectrogram gets each one while the spectrum ends up showing the newest.
            while (an->spectrum.getSpectrum(spectrumFrame.data(), kSpectrumHop))
            {
                spectrum->setSpectrum(spectrumFrame.data());
                spectrogram->setSpectrum(spectrumFrame.data());
            }
        }
        break;
    default:
        if (set.picture != nullptr) set.picture->update();
        break;
    }
}

void GUI_FX_MultiEffect::skinChanged()
{
    GUI_FX_Base::skinChanged();
    makeMenusTransparent();
    // The four views are created together in buildAnalyzer, so this one test covers a skin change
    // that comes before them.
    if (scope == nullptr) return;
    for (GUI_AudioVisualization* view :
         std::initializer_list<GUI_AudioVisualization*>{scope.get(), spectrum.get(), spectrogram.get(), vectorScope.get()})
    {
        view->setColour(0x2000201, findColour(kScopeFill, true));
        view->setColour(0x2000202, findColour(kScopeLine, true));
    }
    setSpectrumColours(*spectrum);
}

// Has to search, as the list is sorted by name and not by type; an unknown type gives an empty
// text.
juce::String GUI_FX_MultiEffect::getSubtitle()
{
    const int type = getSelectedType();
    for (const auto& [name, id] : typeNames)
        if (id == type) return name;
    return {};
}

void GUI_FX_MultiEffect::resizeToContent()
{
    if (auto* c = getContainer(getSelectedType())) setSize(c->getWidth(), c->getHeight());
}

// The tool and the puncher are the two types without presets.
bool GUI_FX_MultiEffect::hasPresets()
{
    const int type = getSelectedType();
    return type != kTool && type != kPuncher;
}
