/*
 * Edits a single equaliser band through three dials, a type menu and a handle, all bound to the
 * same preset record. refresh runs the full picture, with response curve, live frequency and
 * spectrum; refreshLimited keeps the first two and switches the spectrum off. The effect's
 * displayActive flag follows that choice, and the destructor clears it.
 */
#include "gui/pages/fx/GUI_FX_Equalizer.h"

#include "dsp/effects/Equalizer.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/fx/GUI_EQVisualizer.h"
#include "gui/pages/layer/GUI_EqControl.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/widgets/GUI_Filler.h"

namespace
{
using namespace Tarq;

constexpr int kFx3 = 0x2000092, kDisplay = 0x200000f;
// Four ids lie between neighbouring bands. In band 2 of group 1 the Freq dial gets 82494 + 8 + 920
// = 83422, Gain 83423 and Q 83424.
constexpr int kFirstFrequencyDestination = 82493, kFreqDestination = 82494;
constexpr int kSpectrumHop = 735;
} // namespace

// band is clamped to 0..3, so an id outside the four equalisers still picks a valid record.
GUI_FX_Equalizer::GUI_FX_Equalizer(OrvelEditor& e, int p, int id, int g)
    : GUI_FX_Base(e, p, id, g, FXId::name(id), kFx3), band(juce::jlimit(0, 3, id - FXId::kEq1)),
      record(e.engine->currentPreset->fxGroups[g].chain.eqBands[band]),
      effect(dynamic_cast<fx::Equalizer*>(chain->effect(id)))
{
    freq = std::make_unique<GUI_Dial>();
    gain = std::make_unique<GUI_Dial>();
    q = std::make_unique<GUI_Dial>();
    type = std::make_unique<GUI_DropdownMenu>("");
    background = std::make_unique<GUI_Filler>("visBack", kDisplay, 2, 15, 1.0f);
    spectrum = std::make_unique<GUI_Spectrum>();
    visualizer = std::make_unique<GUI_EQVisualizer>(effect);
    control = std::make_unique<GUI_EqControl>(*registry);
    frame.assign(1024, 0.0f);

    freq->setRange(20.0, 18000.0, 1.0);
    // With a skew of 0.2 the dial's middle stands at 20 + 17980 * 0.5^5, about 582 Hz, so the low
    // range gets more travel.
    freq->setSkewFactor(0.2);
    // Tenths of a decibel, so -24 to +24 dB.
    gain->setRange(-240.0, 240.0, 1.0);
    showTenthsOfDecibel(*gain);
    q->setRange(0.0, 1024.0, 1.0);
    q->setSkewFactor(0.2);

    addAndMakeVisible(*background);
    addControls({{freq.get(), "Freq", kFreqDestination + 4 * band},
                 {gain.get(), "Gain", kFreqDestination + 1 + 4 * band},
                 {q.get(), "Q", kFreqDestination + 2 + 4 * band}},
                true);
    // The Freq dial's ring shows the live frequency, which refresh drives; the manager leaves it alone.
    editor->getFront().setTargetEnabled(kFreqDestination + 4 * band + kGroupDestinationStride * group, page, false);
    type->setName("type");
    type->addItemList({{"Low-pass", 1}, {"High-pass", 2}, {"Band-pass", 3}, {"Band-pass2", 4}, {"Notch", 5},
                       {"Peak", 6}, {"Low-shelf", 7}, {"High-shelf", 8}});
    type->numColumns = 1;
    type->setScrollWheelEnabled(false);
    type->fontSize = 10;
    currentContainer->addAndMakeVisible(*type);
    addAndMakeVisible(*spectrum);
    addVisualisation(*visualizer);
    control->setName("eqControl");
    currentContainer->addAndMakeVisible(*control);

    registry->bind(type.get(), &record.type, TolvenDirectMemory::signedByte);
    registry->bind(freq.get(), &record.freq, TolvenDirectMemory::typeInt16);
    registry->bind(gain.get(), &record.gain, TolvenDirectMemory::typeInt16);
    registry->bind(q.get(), &record.q, TolvenDirectMemory::typeInt16);
    // The handle is bound to the whole band as one custom block, whose size is packed into the
    // storage word.
    registry->bind(control.get(), &record, TolvenDirectMemory::typeCustom | u32(sizeof(EQ_BAND)));
    // A dial or menu change touches one field, while the handle is bound to the block, so these
    // callbacks update it.
    for (auto [field, storage] : {std::pair<void*, u32>{&record.freq, TolvenDirectMemory::typeInt16},
                                  {&record.gain, TolvenDirectMemory::typeInt16},
                                  {&record.q, TolvenDirectMemory::typeInt16},
                                  {&record.type, TolvenDirectMemory::signedByte}})
        registry->addCallback([this] { registry->updateComponent(control.get()); }, this, field, storage, false);
}

GUI_FX_Equalizer::~GUI_FX_Equalizer()
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{freq.get(), gain.get(), q.get(), type.get(), control.get()})
        registry->unbind(c);
    registry->removeAllCallbacks(this);
    if (effect != nullptr) effect->displayActive = false;
}

void GUI_FX_Equalizer::skinChanged()
{
    GUI_FX_Base::skinChanged();
    spectrum->setColour(0x2000201, visualizer->getFillColour(1.0f, true).withMultipliedAlpha(0.7f));
    spectrum->setColour(0x2000204, visualizer->getFillColour(1.0f, false));
}

// Adds up the modulation of two neighbouring destinations, 82493 and 82494 for band 0 of group 0,
// because the manager is switched off for the Freq dial. It repaints only when the dial reports a
// change.
void GUI_FX_Equalizer::refreshLiveFrequency()
{
    const int a = kFirstFrequencyDestination + 4 * band + kGroupDestinationStride * group;
    const float m = editor->engine->getModulatedParameterValue(a, 65535) +
                    editor->engine->getModulatedParameterValue(a + 1, 65535);
    if (freq->setModulationValue(m)) freq->repaint();
}

void GUI_FX_Equalizer::refresh()
{
    if (!isEffectEnabled()) return;
    refreshLiveFrequency();
    visualizer->update();
    if (effect == nullptr) return;
    // Set again on each full refresh, since refreshLimited clears it.
    effect->displayActive = true;
    spectrum->setVisible(true);
    // When getSpectrum returns false the display keeps the values it had.
    if (effect->spectrum.getSpectrum(frame.data(), kSpectrumHop)) spectrum->setSpectrum(frame.data());
    spectrum->repaint();
}

void GUI_FX_Equalizer::refreshLimited()
{
    if (!isEffectEnabled()) return;
    refreshLiveFrequency();
    visualizer->update();
    if (effect != nullptr) effect->displayActive = false;
    spectrum->setVisible(false);
}
