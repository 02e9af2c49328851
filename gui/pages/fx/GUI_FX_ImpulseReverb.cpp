/*
 * Edits the impulse effect of an FX group: which impulse it uses, its dials, and an envelope drawn
 * over the waveform. Widgets write into the record through the registry, and callbacks pass some
 * changes to the engine as one of three kinds: settings for the pre-delay, response for pitch and
 * envelope, file for a new name. The waveform comes from the chain's loaded data, not from the
 * record, so it is refreshed after a load. The panel also serves as the envelope's data source:
 * points are read from and written to the record, and the response is rebuilt when an edit is
 * finished.
 */
#include "gui/pages/fx/GUI_FX_ImpulseReverb.h"
#include "foundation/TextUtilities.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/SampleNameCache.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/fx/GUI_ImpulseWaveformDisplay.h"
#include "gui/pages/fx/ImpulseImportDialogs.h"
#include "gui/pages/oscillator/GUI_ImpulseBrowser.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_ToolbarButton.h"

#include <cstring>

namespace
{
using namespace Tarq;
using OSHelpers::FX::ImpulseChange;

constexpr int kFx6 = 0x2000095, kDisplay = 0x200000f, kAccent = 0x2000002;
// These widths must match the record's fields, since the registry is handed bare addresses and has
// no other way to know the size.
constexpr u32 kByte = TolvenDirectMemory::signedByte, kWord = TolvenDirectMemory::typeInt16;

// The envelope's values sit at fixed byte offsets of the record; the last curve lies past the named array.
float floatAt(const IMPULSE_PRESET& r, int offset)
{
    // Copying the bytes avoids reading the record through a pointer of another type. The caller
    // must keep offset + 4 within the record.
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, sizeof v);
    return v;
}

// Writes without telling the registry, so no callback runs; whoever changes the envelope this way
// has to rebuild the response afterwards.
void setFloatAt(IMPULSE_PRESET& r, int offset, float v)
{
    std::memcpy(reinterpret_cast<char*>(&r) + offset, &v, sizeof v);
}

juce::String nameOf(const IMPULSE_PRESET& r)
{
    return textFromField(r.name, sizeof(r.name));
}
} // namespace

GUI_FX_ImpulseReverb::GUI_FX_ImpulseReverb(OrvelEditor& e, int p, int g)
    : GUI_FX_Base(e, p, FXId::kImpulse, g, "impulse", kFx6), record(e.engine->currentPreset->fxGroups[g].chain.impulse)
{
    // The dials must exist before the getDial() calls below, which set them up.
    for (auto& d : dials)
        d = std::make_unique<GUI_Dial>();
    selector = std::make_unique<GUI_ImpulseSelector>(e, record);
    previous = std::make_unique<GUI_ToolbarButton>("Prev Sample", "solid_caret-left.svg", 9);
    next = std::make_unique<GUI_ToolbarButton>("Next Sample", "solid_caret-right.svg", 6);
    visBack = std::make_unique<GUI_Filler>("visBack", kDisplay, 9, 2, 1.0f);
    envelopeButton = std::make_unique<GUI_FXHeader_ToggleButton>("env", "ENVELOPE");
    envelope = std::make_unique<GUI_Envelope>(this, 4, 4);
    display = std::make_unique<GUI_ImpulseWaveformDisplay>();

    // Gives a dial one neutral value that both attracts the drag and is restored by a double
    // click.
    auto sticky = [](GUI_Dial& d, double v)
    {
        d.setSnapValue(v, 0.15);
        d.setDoubleClickReturnValue(true, v);
    };
    getDial(preDelay).setRange(0.0, 1000.0, 1.0);
    getDial(preDelay).setTextValueSuffix(" ms");
    getDial(pitch).setRange(-100.0, 100.0, 1.0);
    sticky(getDial(pitch), 0.0);
    // The three dials share one text format in tenths, but the mid boost has half the range: its
    // end value 120 stands for 12.0, the 240 of the others for 24.0.
    for (Dial d : {midBoost, highBoost, gain})
    {
        getDial(d).setRange(d == midBoost ? -120.0 : -240.0, d == midBoost ? 120.0 : 240.0, 1.0);
        sticky(getDial(d), 0.0);
        showTenthsOfDecibel(getDial(d));
    }
    getDial(inWidth).setRange(0.0, 100.0, 1.0);
    getDial(inWidth).setTextValueSuffix("%");
    sticky(getDial(inWidth), 50.0);
    getDial(outWidth).setRange(0.0, 200.0, 1.0);
    getDial(outWidth).setTextValueSuffix("%");
    sticky(getDial(outWidth), 100.0);

    // The non-zero ids run from 82464 to 82472 without a gap but not in the order of this list, so
    // an id has to move together with its dial when rows are rearranged. Pre-delay and pitch pass
    // 0.
    addControls({{&getDial(dry), "Dry", 82464},
                 {&getDial(wet), "Wet", 82465},
                 {&getDial(preDelay), "Pre-Delay", 0},
                 {&getDial(inWidth), "In-Width", 82471},
                 {&getDial(midBoost), "Mid-Boost", 82469},
                 {&getDial(highBoost), "High-Boost", 82470},
                 {&getDial(gain), "Gain", 82472},
                 {&getDial(outWidth), "Out-Width", 82466},
                 {&getDial(lowCut), "Low-Cut", 82467},
                 {&getDial(highCut), "High-Cut", 82468},
                 {&getDial(pitch), "Pitch", 0}},
                true);

    addAndMakeVisible(*visBack);
    addVisualisation(*display);
    envelope->setName("envelope");
    // Added without being made visible; the record's envelope switch decides that in
    // updateContent() and in the callback below.
    addChildComponent(*envelope);
    selector->setName("name");
    previous->setName("prev");
    next->setName("next");
    for (juce::Component* c : std::initializer_list<juce::Component*>{selector.get(), next.get(), previous.get()})
        addAndMakeVisible(*c);
    for (auto* b : {previous.get(), next.get()})
    {
        b->colourId = 0;
        b->setColour(0x2000004, juce::Colours::white.withAlpha(0.5f));
        b->setColour(0x2000025, juce::Colours::white);
    }
    previous->onClick = [this] { stepImpulse(-1); };
    next->onClick = [this] { stepImpulse(1); };
    envelopeButton->setColour(juce::ToggleButton::tickColourId, envelope->getColour());
    addAndMakeVisible(*envelopeButton);

    // The Dial value doubles as the index into the dial array. These five fields are bytes; the
    // six in the next loop need 16 bits, as the pre-delay reaches 1000 and the output width 200.
    for (auto [d, field] : {std::pair<Dial, void*>{dry, &record.dry}, {wet, &record.wet}, {pitch, &record.pitch},
                            {lowCut, &record.lowCut}, {highCut, &record.highCut}})
        registry->bind(dials[size_t(d)].get(), field, kByte);
    for (auto [d, field] : {std::pair<Dial, void*>{preDelay, &record.preDelay}, {midBoost, &record.midBoost},
                            {highBoost, &record.highBoost}, {inWidth, &record.inWidth}, {outWidth, &record.outWidth},
                            {gain, &record.gain}})
        registry->bind(dials[size_t(d)].get(), field, kWord);
    registry->bind(selector.get(), record.name, TolvenDirectMemory::typeText | u32(sizeof(record.name)));
    registry->bind(envelopeButton.get(), &record.envelopeOn, TolvenDirectMemory::byteField | 1u);

    // A new pre-delay is announced as a settings change, without asking for the response to be
    // rebuilt as pitch and envelope do.
    registry->addCallback([this] { OSHelpers::FX::applyFxGroupImpulse(*editor->engine, group, ImpulseChange::settings); },
                          this, &record.preDelay, kWord, false);
    registry->addCallback(
        [this]
        {
            rebuildResponse();
            display->setMarkerB(float(record.pitch));
        },
        this, &record.pitch, kByte, false);
    // The marker takes whole units while the record holds tenths: -60 puts it at -6.0.
    registry->addCallback([this] { display->setMarkerA(float(record.gain) * 0.1f); }, this, &record.gain, kWord,
                          false);
    // Runs for a name written by stepImpulse() as well, which announces the field after filling
    // it.
    registry->addCallback(
        [this]
        {
            // Left to a load running meanwhile, the display follows with the refresh after it.
            if (OSHelpers::FX::applyFxGroupImpulse(*editor->engine, group, ImpulseChange::file)) refreshDisplay();
        },
        this, record.name, TolvenDirectMemory::typeText, false);
    // The switch affects the sound as well as the view, so the response is rebuilt along with
    // showing or hiding the envelope.
    registry->addCallback(
        [this]
        {
            rebuildResponse();
            envelope->setVisible(record.envelopeOn != 0);
        },
        this, &record.envelopeOn, TolvenDirectMemory::byteField, false);

    display->onFileDropped = [this](const juce::File& file)
    { import = ImpulseImportDialogs::start(*editor, file, group); };
}

GUI_FX_ImpulseReverb::~GUI_FX_ImpulseReverb()
{
    // The handler captures this, so it is detached before anything else is taken down.
    display->onFileDropped = nullptr;
    for (auto& d : dials)
        registry->unbind(d.get());
    registry->unbind(selector.get());
    registry->unbind(envelopeButton.get());
    registry->removeAllCallbacks(this);
}

// These getters are defined here because converting to juce::Button needs the complete widget
// types.
juce::Button& GUI_FX_ImpulseReverb::getEnvelopeButton() const { return *envelopeButton; }
juce::Button& GUI_FX_ImpulseReverb::getPrevious() const { return *previous; }
juce::Button& GUI_FX_ImpulseReverb::getNext() const { return *next; }

// Shared by the pitch callback, the envelope switch and the end of an envelope edit, the three
// changes that alter the response but keep the file.
void GUI_FX_ImpulseReverb::rebuildResponse()
{
    OSHelpers::FX::applyFxGroupImpulse(*editor->engine, group, ImpulseChange::response);
}

// A slash in the current name marks a user sample: for "a/b/#hall" the list holds the samples of
// folder "a/b" that start with '#'. Without a slash it holds the impulse files' names, stripped of
// folder and extension. A missing cache gives an empty list. Natural sorting puts 2 before 10.
juce::StringArray GUI_FX_ImpulseReverb::impulseList(const juce::String& current) const
{
    juce::StringArray list;
    if (current.containsChar('/'))
    {
        if (editor->engine->sampleNames != nullptr)
            for (const auto& s : editor->engine->sampleNames->getSamples(current.upToLastOccurrenceOf("/", false, false)))
                if (s.startsWithChar('#')) list.add(s);
    }
    else if (editor->engine->impulseNames != nullptr)
        for (const auto& path : editor->engine->impulseNames->getFiles())
            list.add(juce::File(path).getFileNameWithoutExtension());
    list.sortNatural();
    return list;
}

// Moves to the neighbour in the same list the current name belongs to, wrapping at both ends.
void GUI_FX_ImpulseReverb::stepImpulse(int step)
{
    const auto current = nameOf(record);
    const bool user = current.containsChar('/');
    const auto folder = current.upToLastOccurrenceOf("/", false, false);
    const auto list = impulseList(current);
    // With nothing to step to the record keeps the name it has.
    if (list.isEmpty()) return;
    // List entries carry no folder for user samples, so just the last part of the name is
    // compared. With five entries, 4 + 1 wraps to 0 and 0 - 1 wraps to 4. A name not found gives
    // -1, from which next lands on the first entry and previous, at -2, on the last.
    int i = list.indexOf(user ? current.fromLastOccurrenceOf("/", false, false) : current);
    i += step;
    if (i >= list.size()) i = 0;
    if (i < 0) i = list.size() - 1;
    const auto chosen = user ? folder + "/" + list[i] : list[i];
    // The whole field is cleared first so that no bytes of a longer old name remain behind the new
    // one. The copy is limited to the field's size and cuts a longer name short.
    std::memset(record.name, 0, sizeof(record.name));
    chosen.copyToUTF8(record.name, sizeof(record.name));
    // The registry cannot see the direct write above; this call is what triggers the load and
    // updates the selector.
    registry->fieldChanged(record.name);
}

// Takes the waveform from the chain and the markers from the record. A mono impulse passes null
// for the right channel. With nothing loaded, the pointers and markers are cleared so that the
// display does not go on showing an earlier impulse.
void GUI_FX_ImpulseReverb::refreshDisplay()
{
    const auto& data = chain->impulseData;
    if (data.isLoaded())
    {
        display->setData(data.left, data.isStereo() ? data.right : nullptr, data.frames);
        display->setMarkerA(float(record.gain) * 0.1f);
        display->setMarkerB(float(record.pitch));
        // Scales the byte to the unit range: 64 becomes about 0.50 and 127 becomes 1.
        display->setLevel(float(record.wet) / 127.0f);
    }
    else
    {
        display->setData(nullptr, nullptr, 0);
        display->setMarkerA(0.0f);
        display->setMarkerB(0.0f);
        display->setLevel(0.0f);
    }
    display->setPosition(0.0f);
}

// Brings the parts that otherwise follow callbacks back in line with the record: selector text,
// waveform, and the envelope's visibility and points.
void GUI_FX_ImpulseReverb::updateContent()
{
    registry->updateComponent(selector.get());
    refreshDisplay();
    envelope->setVisible(record.envelopeOn != 0);
    envelope->refresh();
}

void GUI_FX_ImpulseReverb::skinChanged()
{
    GUI_FX_Base::skinChanged();
    envelope->setColour(findColour(kAccent, false));
}

// While the effect is on, its current parameter value replaces the level that refreshDisplay()
// derived from the record.
void GUI_FX_ImpulseReverb::refresh()
{
    if (!isEffectEnabled()) return;
    if (auto* fx = chain->effect(FXId::kImpulse)) display->setLevel(fx->getParameter(1));
}

// The floats are grouped by kind, not by point: inner x at 44 and 48, four y values from 52, three
// curves from 68. The outer points are pinned to x = 0 and x = 1 and the first has no curve, so
// those values have no place in the record.
std::vector<GUI_Envelope::Point> GUI_FX_ImpulseReverb::getPoints()
{
    return {{0.0f, floatAt(record, 52), 0.0f},
            {floatAt(record, 44), floatAt(record, 56), floatAt(record, 68)},
            {floatAt(record, 48), floatAt(record, 60), floatAt(record, 72)},
            {1.0f, floatAt(record, 64), floatAt(record, 76)}};
}

void GUI_FX_ImpulseReverb::setPoints(const std::vector<GUI_Envelope::Point>& points)
{
    // The record has room for exactly four points, so another count is dropped without writing
    // anything.
    if (points.size() != 4) return;
    setFloatAt(record, 44, points[1].x);
    setFloatAt(record, 48, points[2].x);
    for (int k = 0; k < 4; ++k)
        setFloatAt(record, 52 + 4 * k, points[size_t(k)].y);
    // Starts at 1 because the first point stores no curve; k = 1 writes offset 68 and k = 3 writes
    // 76, matching getPoints().
    for (int k = 1; k < 4; ++k)
        setFloatAt(record, 64 + 4 * k, points[size_t(k)].curve);
}

// setPoints() merely stores values, so the rebuild and the undo snapshot happen once here when the
// edit ends, not for each intermediate position.
void GUI_FX_ImpulseReverb::editFinished()
{
    rebuildResponse();
    editor->scheduleUndoSnapshot(false);
}
