/*
 * Lets a musician edit one six-band equaliser record of an FX group from two sides: a column of
 * fields per band and a curve editor. Both are bound to the same record through the registry, and
 * callbacks on the single fields carry a column edit over to the curve. The highlighted band lives
 * in the record too, and changing it reruns the skin colouring, which draws the highlight. The
 * refresh methods switch the effect's display flag on or off to match whether the spectrum is
 * being shown, and the destructor releases the bindings and clears that flag.
 */
#include "gui/pages/fx/GUI_FX_HexEQ.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "dsp/effects/MultiBandEQ.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/fx/GUI_EQType.h"
#include "gui/pages/fx/GUI_HexEQVisualizer.h"
#include "gui/pages/layer/GUI_HexEQControl.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"

namespace
{
using namespace Tarq;

constexpr int kFx3 = 0x2000092, kDisplay = 0x200000f;
// Band b owns three consecutive ids starting at 82510 + 3 * b, in the order frequency, gain, Q.
// For b = 5 that gives 82525, 82526 and 82527.
constexpr int kGainDestination = 82509, kFirstBandDestination = 82510;
constexpr u32 kWord = TolvenDirectMemory::typeInt16;
// Bands 1 to 6 in the skin's red, orange, yellow, neon yellow, green and blue.
const juce::Array<int> kBandColourIds{0x200002A, 0x2000029, 0x2000028, 0x2000027, 0x2000026, 0x2000025};

// The result is indexed by band and holds plain colour values, so it goes stale when the skin
// changes; skinChanged() asks for it again.
juce::Array<juce::Colour> bandColours(const juce::Component& c)
{
    juce::Array<juce::Colour> colours;
    for (int id : kBandColourIds)
        colours.add(c.findColour(id, true));
    return colours;
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares the widget
// types, and unique_ptr needs them complete to create and delete them.
GUI_FX_HexEQ::BandControls::BandControls()
    : enable(std::make_unique<GUI_PowerButton>("", false, false)), type(std::make_unique<GUI_EQType>()),
      freq(std::make_unique<GUI_NumberSlider>("")), gain(std::make_unique<GUI_NumberSlider>("")),
      q(std::make_unique<GUI_NumberSlider>(""))
{
}

GUI_FX_HexEQ::BandControls::~BandControls() = default;

// The cast leaves effect null when the chain has no equaliser of this type, so code that
// dereferences it has to test it first. The record reference must stay valid for the panel's whole
// life, as the registry is given addresses inside it.
GUI_FX_HexEQ::GUI_FX_HexEQ(OrvelEditor& e, int p, int g)
    : GUI_FX_Base(e, p, FXId::kHexEq, g, "hex eq", kFx3), record(e.engine->currentPreset->fxGroups[g].chain.hexEq),
      effect(dynamic_cast<fx::MultiBandEQ*>(chain->effect(FXId::kHexEq)))
{
    const int text = findSkinColourId("text"), secondary = findSkinColourId("textSecondary");
    gain = std::make_unique<GUI_Dial>();
    labels = {std::make_unique<GUI_Label>("FreqL", "Freq", text, 11, juce::Justification::centredLeft),
              std::make_unique<GUI_Label>("HzL", "Hz", secondary, 11, juce::Justification::centredLeft),
              std::make_unique<GUI_Label>("GainL", "Gain", text, 11, juce::Justification::centredLeft),
              std::make_unique<GUI_Label>("DbL", "dB", secondary, 11, juce::Justification::centredLeft),
              std::make_unique<GUI_Label>("QL", "Q", text, 11, juce::Justification::centredLeft)};
    for (auto& b : bands)
        b = std::make_unique<BandControls>();
    visBack = std::make_unique<GUI_Filler>("visBack", kDisplay, 7, 2, 1.0f);
    spectrum = std::make_unique<GUI_Spectrum>();
    spectrum->setComponentID("spectrum");
    spectrum->setName("spectrum");
    visualizer = std::make_unique<GUI_HexEQVisualizer>(effect);
    control = std::make_unique<GUI_HexEQControl>(*registry);

    addAndMakeVisible(*visBack);
    addAndMakeVisible(*spectrum);
    visualizer->bandColourIds = kBandColourIds;
    addVisualisation(*visualizer);
    control->setName("eqControl");
    control->setDotColours(bandColours(*this));
    // The dot under the mouse is the band a musician is working on.
    control->onHover = [this](int band)
    {
        if (band >= 0) selectBand(band);
    };
    addAndMakeVisible(*control);

    // The record keeps steps of 0.2 in a signed byte, which is why the range stops at 120 either
    // way: 120 reads as 24.0, and typing 6 stores 30. The two text functions must remain each
    // other's inverse.
    gain->setRange(-120.0, 120.0, 1.0);
    gain->setSnapValue(0.0, 0.15);
    gain->setDoubleClickReturnValue(true, 0.0);
    gain->textFromValueFunction = [](double v) { return juce::String(v * 0.2, 1); };
    gain->valueFromTextFunction = [](const juce::String& t) { return t.getDoubleValue() * 5.0; };
    registry->bind(gain.get(), &record.outputGain, TolvenDirectMemory::signedByte);
    addControl(*gain, "Gain", kGainDestination + kGroupDestinationStride * group);
    for (auto& label : labels)
        addAndMakeVisible(*label);
    // The curve editor is bound to the record as a whole, with the record's size merged into the
    // type word, whereas the columns below bind single fields.
    registry->bind(control.get(), &record, TolvenDirectMemory::typeCustom | u32(sizeof(HEX_EQ_PRESET)));

    for (int b = 0; b < kBands; ++b)
    {
        auto& column = *bands[size_t(b)];
        auto& band = record.bands[b];
        column.setName("band" + juce::String(b + 1));
        // The column itself lets clicks fall through, while its child controls still receive them.
        column.setInterceptsMouseClicks(false, true);
        addAndMakeVisible(column);
        // The container is switched to the column before the calls that add its controls, and set
        // back to the panel after the loop.
        currentContainer = &column;

        column.freq->cornerSizeIndex = 0;
        column.freq->setRange(20.0, 18000.0, 1.0);
        // A skew below 1 gives the low end more of the travel: half way lies at 20 + 17980 *
        // 0.5^5, about 582 Hz, instead of 9010 Hz on a linear scale.
        column.freq->setSkewFactor(0.2);
        column.freq->textFromValueFunction = [](double v) { return juce::String(int(v)) + " Hz"; };
        column.gain->cornerSizeIndex = 0;
        column.gain->setRange(-240.0, 240.0, 1.0);
        showTenthsOfDecibel(*column.gain);
        column.q->cornerSizeIndex = -3;
        column.q->cornerMask = 4 | 8;
        // With the same skew, half of the travel reaches 1024 / 32 = 32. The upper end needs the
        // 16-bit field it is bound to below.
        column.q->setRange(0.0, 1024.0, 1.0);
        column.q->setSkewFactor(0.2);
        column.type->getProperties().set("drawArrow", false);
        for (auto* field : {column.freq.get(), column.gain.get(), column.q.get()})
            field->setArrowsVisible(false);

        addControls({{column.enable.get(), "Enable", 0},
                     {column.freq.get(), "Freq", kFirstBandDestination + 3 * b},
                     {column.gain.get(), "Gain", kFirstBandDestination + 1 + 3 * b},
                     {column.q.get(), "Q", kFirstBandDestination + 2 + 3 * b}},
                    true);
        addMenu(*column.type, "type", GUI_EQType::kTypeItems, 1);

        registry->bind(column.enable.get(), &band.enable, TolvenDirectMemory::byteField);
        registry->bind(column.freq.get(), &band.freq, kWord);
        registry->bind(column.gain.get(), &band.gain, kWord);
        registry->bind(column.q.get(), &band.q, kWord);
        registry->bind(column.type.get(), &band.type, TolvenDirectMemory::signedByte);
        // The band index is captured by value, since the loop variable is gone by the time the
        // callback runs.
        registry->addCallback([this, b] { bandEnableChanged(b); }, this, &band.enable, TolvenDirectMemory::byteField,
                              true);
        // A change to one of these fields does not name the whole record the curve editor is bound
        // to, so the editor is updated explicitly. The enable field is absent here because
        // bandEnableChanged() does the same update.
        for (auto [field, storage] : {std::pair<void*, u32>{&band.freq, kWord}, {&band.gain, kWord}, {&band.q, kWord},
                                      {&band.type, TolvenDirectMemory::signedByte}})
            registry->addCallback([this] { registry->updateComponent(control.get()); }, this, field, storage, false);
    }
    currentContainer = this;
}

// Bindings go first, while the widgets they refer to still exist; the callbacks capture this and
// are removed by owner. The effect is not owned by the panel, so its display flag is cleared to
// stop it counting on a viewer that has gone.
GUI_FX_HexEQ::~GUI_FX_HexEQ()
{
    registry->unbind(gain.get());
    registry->unbind(control.get());
    for (auto& column : bands)
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 column->enable.get(), column->type.get(), column->freq.get(), column->gain.get(), column->q.get()})
            registry->unbind(c);
    registry->removeAllCallbacks(this);
    if (effect != nullptr) effect->displayActive = false;
}

// The enable button is left out of the list, otherwise a band that was switched off could not be
// switched on again.
void GUI_FX_HexEQ::bandEnableChanged(int b)
{
    auto& column = *bands[size_t(b)];
    const bool on = record.bands[b].enable != 0;
    for (juce::Component* c : std::initializer_list<juce::Component*>{column.type.get(), column.gain.get(),
                                                                       column.freq.get(), column.q.get()})
        c->setEnabled(on);
    registry->updateComponent(control.get());
}

// The stored byte is returned unchecked. A value of 6 or more matches no column, so skinChanged()
// then highlights none.
int GUI_FX_HexEQ::getSelectedBand() const
{
    return record.unused2[0];
}

void GUI_FX_HexEQ::selectBand(int band)
{
    // Hovering can report the same band repeatedly, and the early return spares a full recolouring
    // each time. The range check also protects the narrowing to a byte.
    if (band < 0 || band >= kBands || band == getSelectedBand()) return;
    record.unused2[0] = u8(band);
    // The highlight is nothing but text colour, so the colouring pass is reused to move it.
    skinChanged();
}

// Runs for a new skin and for a new selection alike, so it must set the unselected columns back as
// well as mark the selected one.
void GUI_FX_HexEQ::skinChanged()
{
    GUI_FX_Base::skinChanged();
    const auto colours = bandColours(*this);
    const int text = findSkinColourId("text"), secondary = findSkinColourId("textSecondary");
    control->setDotColours(colours);
    for (int b = 0; b < kBands; ++b)
    {
        auto& column = *bands[size_t(b)];
        column.enable->setColour(text, colours[b]);
        column.type->setColour(text, colours[b]);
        // The colour is looked up on the panel, not on the field, because the field's own override
        // from the last pass would otherwise be found first.
        const auto fieldText = findColour(b == getSelectedBand() ? text : secondary, true);
        for (auto* field : {column.freq.get(), column.gain.get(), column.q.get()})
            field->setColour(text, fieldText);
    }
    spectrum->setColour(0x2000201, visualizer->getFillColour(1.0f, true).withMultipliedAlpha(0.7f));
    spectrum->setColour(0x2000204, visualizer->getFillColour(1.0f, false));
}

// The response curve is updated even without an effect object; the spectrum needs one. The flag is
// raised again on each pass because refreshLimited() may have cleared it in between.
void GUI_FX_HexEQ::refresh()
{
    if (!isEffectEnabled()) return;
    visualizer->update();
    if (effect == nullptr) return;
    effect->displayActive = true;
    spectrum->setVisible(true);
    spectrum->updateFromFifo(effect->spectrum);
    spectrum->repaint();
}

// The reduced refresh keeps the response curve current but hides the spectrum, so no frozen
// picture remains while its data is not being read.
void GUI_FX_HexEQ::refreshLimited()
{
    if (!isEffectEnabled()) return;
    visualizer->update();
    if (effect != nullptr) effect->displayActive = false;
    spectrum->setVisible(false);
}
