/*
 * Shows the loaded sound on two tabs: layer rows with dials, arpeggiator thumbnail and meters, and
 * the filter and amp modifiers above the main effects. Controls are bound to fields of the current
 * preset through the direct-memory registry, and their edits end in updateFromPreset(), which
 * passes the preset to the engine. Changes made elsewhere come back through registry callbacks or
 * refresh(). A separate tick, updateIndicators(), polls the engine for meters, positions and
 * envelopes, and skips a page that isn't showing. Rows and modifiers must unregister before they
 * go, because callbacks and bindings refer to them.
 */
#include "gui/pages/librarian/GUI_Overview.h"

#include "dsp/effects/FXId.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"

#include <atomic>
#include <stdexcept>

using namespace Tarq;

namespace
{
constexpr int rowHeight = 45, rowStep = 48;
// The main effects are the last of the effect groups, so this index follows the group count.
constexpr int mainChain = kNumFxGroups - 1;
} // namespace

// ---- layer rows

GUI_LayerOverview::GUI_LayerOverview(OrvelEditor& e) : editor(e), engine(*e.engine), registry(e.directMemory)
{
    setName("layerOverview");
    // A row is built for each possible layer but stays hidden; refresh() decides which rows show
    // and in what order. A layer's controls and bindings therefore exist even while its row is out
    // of sight.
    for (int n = 0; n < kNumLayers; ++n)
    {
        rows[size_t(n)] = std::make_unique<Layer>(*this, n);
        rows[size_t(n)]->setName("layer" + juce::String(n + 1));
        addChildComponent(*rows[size_t(n)]);
    }
}

GUI_LayerOverview::~GUI_LayerOverview()
{
    // The rows go first, while the owner's other members still exist, because their destructors
    // reach back through owner for the registry and the editor.
    rows = {};
}

// Call this once the field already holds its new value: whatever watches that address is told
// first, then the engine is updated from the preset.
void GUI_LayerOverview::edited(void* field)
{
    registry.fieldChanged(field);
    engine.updateFromPreset();
}

GUI_LayerOverview::Layer::Layer(GUI_LayerOverview& o, int l)
    : owner(o), layer(l), name("name", o.editor, l), arp("arp", o.registry)
{
    auto& preset = *o.engine.currentPreset;
    auto& lay = preset.layers[l];
    auto& reg = o.registry;

    power.setTitle("layer power");
    // Despite the field's name, zero here means the layer is switched on; the click handler and
    // updateStates() both read it that way. It is separate from properties.mute, which the row
    // watches for its mute button.
    reg.bind(power, &preset.featureMatrix[l].mute, TolvenDirectMemory::onOffByte);
    power.onClick = [this] {
        auto& p = *owner.engine.currentPreset;
        // A layer switched off falls silent at once, not when its voices end.
        if (p.featureMatrix[layer].mute != 0) owner.engine.silenceLayer(layer);
        // The states are set before the engine update, so the row already shows its new enabled or
        // disabled look.
        updateStates();
        owner.engine.updateFromPreset();
    };
    mute.setTitle("mute");
    solo.setTitle("solo");
    mute.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { clickMute(mods); };
    solo.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { clickSolo(mods); };
    // The solo mask is one field shared by all layers, so every row watches it: soloing one layer
    // can change the solo button of another. The mute byte below belongs to this layer alone.
    reg.addCallback([this] { updateStates(); }, this, &preset.layerSoloMask, TolvenDirectMemory::typeInt32, false);
    reg.addCallback([this] { updateStates(); }, this, &lay.properties.mute, TolvenDirectMemory::onOffByte, false);

    for (auto* m : {&meterL, &meterR})
    {
        m->vertical = true;
        m->setAccessible(false);
        addAndMakeVisible(m);
    }
    meterL.setName("meterL");
    meterR.setName("meterR");

    // Modulation drops onto the dials: the layer's volume and pan destinations, for the librarian page.
    constexpr int kLayerStride = 4855, kVolumeDestination = 4765, kPanDestination = 4774;
    // The destination is the layer 0 number plus one stride per layer: volume on layer 1 is 4765 +
    // 4855 = 9620, pan on layer 2 is 4774 + 2 * 4855 = 14484. The same dial has to be removed from
    // the front panel again in the destructor.
    auto setupDial = [this, &reg](GUI_Dial& dial, const juce::String& caption, int low, int high, int initial,
                                       void* field, int destination) {
        dial.setNameAndLabel(caption, caption);
        dial.setRange(low, high, 1.0);
        dial.setScrollWheelEnabled(true);
        dial.setTooltip(caption);
        dial.setDoubleClickReturnValue(true, initial);
        // Only a range that goes below zero snaps to its centre: pan (-64 to 64) does, volume (0
        // to 127) doesn't.
        if (low < 0)
            dial.setSnapValue(0.0, 0.15);
        reg.bind(dial, field, TolvenDirectMemory::signedByte);
        dial.onValueChange = [this] { owner.engine.updateFromPreset(); };
        owner.editor.getFront().addModulationTarget(&dial, destination + kLayerStride * layer,
                                                    PluginEditor_Front::librarianPage);
        addAndMakeVisible(dial);
    };
    setupDial(vol, "Vol", 0, 127, 89, &lay.amp.volume, kVolumeDestination);
    setupDial(pan, "Pan", -64, 64, 0, &lay.amp.pan, kPanDestination);

    // The pattern thumbnail with its two buttons, shown while the pointer is over it.
    arp.setColour(0x2000026, owner.editor.getLayerColours(layer, false, false, 1.0f).first);
    arpToggle.setClickingTogglesState(true);
    arpToggle.setTitle("arpeggiator power");
    reg.bind(arpToggle, &lay.arp.enable, TolvenDirectMemory::onOffByte);
    arpToggle.onClick = [this] { owner.engine.updateFromPreset(); };
    arpEdit.setTitle("edit arpeggiator");
    arpEdit.onClick = [this] { editArpeggiator(); };
    addAndMakeVisible(arp);
    addChildComponent(arpToggle);
    addChildComponent(arpEdit);
    // Mouse events over a child don't reach the row by themselves, so the row listens to the
    // thumbnail and to both buttons. Without the buttons in this list, moving from the thumbnail
    // onto one of them would go unnoticed.
    for (juce::Component* c : {static_cast<juce::Component*>(&arp), static_cast<juce::Component*>(&arpToggle),
                               static_cast<juce::Component*>(&arpEdit)})
        c->addMouseListener(this, false);
    // Either arpeggiator switching on or changing mode changes what the thumbnail shows.
    for (auto* field : {&preset.arp.enable, &lay.arp.enable})
        reg.addCallback([this] { updateArpRecords(); }, this, field, TolvenDirectMemory::onOffByte, true);
    for (auto* field : {&preset.arp.mode, &lay.arp.mode})
        reg.addCallback([this] { updateArpRecords(); }, this, field, TolvenDirectMemory::byteField, true);
    // Pan reads as a side with a sign: 0 gives "C", 12 gives "+12" and -12 gives "-12". The sign
    // is added by hand, so the number itself is printed without one.
    pan.textFromValueFunction = [](double v) {
        const int n = juce::roundToInt(v);
        return n == 0 ? juce::String("C") : (n > 0 ? "+" : "-") + juce::String(std::abs(n));
    };

    for (juce::Component* c : {static_cast<juce::Component*>(&power), static_cast<juce::Component*>(&mute),
                               static_cast<juce::Component*>(&solo), static_cast<juce::Component*>(&name)})
        addAndMakeVisible(c);
}

GUI_LayerOverview::Layer::~Layer()
{
    // The callbacks capture this row and were registered under its address, so they must be
    // dropped before it dies. The four bound controls and the two modulation targets are members
    // of the row and have to be withdrawn for the same reason. A control newly bound in the
    // constructor needs its unbind here.
    auto& reg = owner.registry;
    reg.removeAllCallbacks(this);
    for (juce::Component* c : {static_cast<juce::Component*>(&power), static_cast<juce::Component*>(&vol),
                               static_cast<juce::Component*>(&pan), static_cast<juce::Component*>(&arpToggle)})
        reg.unbind(c);
    for (auto* dial : {&vol, &pan})
        owner.editor.getFront().removeModulationTarget(dial, PluginEditor_Front::librarianPage);
}

// The preset's arpeggiator overrides the layer's own: while it is on, record, pattern and sequence
// all come from the preset, so every row shows the same one. In mode 6 the thumbnail gets the
// sequence and a null pattern, in other modes the pattern and a null sequence, so exactly one of
// the two is set.
void GUI_LayerOverview::Layer::updateArpRecords()
{
    auto& preset = *owner.engine.currentPreset;
    const bool global = preset.arp.enable != 0;
    auto& record = global ? preset.arp : preset.layers[layer].arp;
    auto& pattern = global ? preset.arpPattern : preset.layers[layer].arpPattern;
    auto& sequence = global ? preset.sequence : preset.layers[layer].sequence;
    constexpr int kSequencerMode = 6;
    const bool sequencer = record.mode == kSequencerMode;
    arp.setPresetAndPattern(&record, sequencer ? nullptr : &pattern, sequencer ? &sequence : nullptr, global);
}

// Expects a point in row coordinates, which is why the mouse handlers convert the event first: it
// may come from the thumbnail or a button. The buttons lie inside the thumbnail's bounds, so
// leaving the thumbnail for a button keeps both visible. The power button edits the layer's own
// arpeggiator and is therefore hidden while the preset's is on.
void GUI_LayerOverview::Layer::updateHover(juce::Point<int> inRow)
{
    const bool inside = isShowing() && arp.getBounds().contains(inRow);
    arpEdit.setVisible(inside);
    arpToggle.setVisible(inside && owner.engine.currentPreset->arp.enable == 0);
}

void GUI_LayerOverview::Layer::mouseMove(const juce::MouseEvent& e)
{
    updateHover(e.getEventRelativeTo(this).getPosition());
}

void GUI_LayerOverview::Layer::mouseEnter(const juce::MouseEvent& e)
{
    updateHover(e.getEventRelativeTo(this).getPosition());
}

void GUI_LayerOverview::Layer::mouseExit(const juce::MouseEvent& e)
{
    updateHover(e.getEventRelativeTo(this).getPosition());
}

void GUI_LayerOverview::Layer::editArpeggiator()
{
    auto& instance = owner.engine.instance;
    auto& front = owner.editor.getFront();
    // The page's target: the preset's arpeggiator while it is on, else the layer's. The stored target is also
    // the front panel's current layer, so only a layer's own arpeggiator is stored.
    const bool presetArpeggiator = owner.engine.currentPreset->arp.enable != 0;
    if (!presetArpeggiator)
    {
        // The stored layer counts from 1, so the row with index 2 stores 3. The change is
        // announced before the page opens, so watchers of the field learn the new layer first.
        instance.arpSeqUi.currentLayer = u32(layer + 1);
        owner.registry.fieldChanged(&instance.arpSeqUi.currentLayer);
    }
    // Changing the page under a resting pointer need not produce a mouse exit, so the hover
    // buttons are hidden by hand.
    arpEdit.setVisible(false);
    arpToggle.setVisible(false);
    front.showPage(PluginEditor_Front::arpeggiatorPage);
    if (presetArpeggiator)
        if (auto* page = dynamic_cast<GUI_ArpeggiatorWrapper*>(front.getPage(PluginEditor_Front::arpeggiatorPage)))
            page->selectButton(0);
}

// Copies the preset's state to the buttons without notification, so that a change arriving from
// the preset doesn't count as a click. Power isn't among the controls disabled below: it has to
// stay usable to switch the layer on again.
void GUI_LayerOverview::Layer::updateStates()
{
    const auto& preset = *owner.engine.currentPreset;
    mute.setToggleState(LayerHelpers::isMuted(preset, layer), juce::dontSendNotification);
    solo.setToggleState(LayerHelpers::isSoloed(preset, layer), juce::dontSendNotification);
    name.repaint();
    const bool on = preset.featureMatrix[layer].mute == 0;
    for (juce::Component* c : {static_cast<juce::Component*>(&mute), static_cast<juce::Component*>(&solo),
                               static_cast<juce::Component*>(&name), static_cast<juce::Component*>(&vol),
                               static_cast<juce::Component*>(&pan)})
        c->setEnabled(on);
    repaint();
}

void GUI_LayerOverview::Layer::clickMute(juce::ModifierKeys mods)
{
    auto& preset = *owner.engine.currentPreset;
    // The new value is worked out before anything changes, as the opposite of this layer's present
    // state, and both branches use it.
    const u8 value = LayerHelpers::isMuted(preset, layer) ? 0 : 1;
    if (mods.isShiftDown())
        LayerHelpers::setMutedExclusive(preset, layer, value);
    else
        LayerHelpers::setMuted(preset, layer, value);
    // An exclusive mute can change other layers too, so every layer's mute byte is announced, not
    // just this one. The engine is updated once, after the whole set is final.
    for (int l = 0; l < kNumLayers; ++l)
        owner.registry.fieldChanged(&preset.layers[l].properties.mute);
    owner.engine.updateFromPreset();
}

void GUI_LayerOverview::Layer::clickSolo(juce::ModifierKeys mods)
{
    auto& preset = *owner.engine.currentPreset;
    const bool value = !LayerHelpers::isSoloed(preset, layer);
    // Solo works the other way round from mute: a plain click is exclusive, and Shift or the right
    // button changes this layer while leaving the choice to setSoloed(). All solos share one mask,
    // so a single announced field covers every row.
    if (!mods.isShiftDown() && !mods.isRightButtonDown())
        LayerHelpers::setSoloedExclusive(preset, layer, value);
    else
        LayerHelpers::setSoloed(preset, layer, value);
    owner.edited(&preset.layerSoloMask);
}

void GUI_LayerOverview::Layer::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(findSkinColour(*this, "containerBG", juce::Colours::darkgrey));
    g.fillRoundedRectangle(area, 5.0f);
    // The layer's own colour, brighter while it plays and grey while it is switched off.
    const auto strip = owner.editor.getLayerColours(layer, true, true, level).second;
    g.setColour(strip);
    g.fillRect(area.withWidth(4.0f));
    g.setColour(findSkinColour(*this, "secondary", juce::Colours::black));
    g.fillRoundedRectangle(meters.toFloat(), 3.0f);
}

void GUI_LayerOverview::Layer::resized()
{
    // Left to right at fixed places: power, mute and solo, the name, the two dials, the pattern thumbnail and
    // the two meters on their strip; 431 pixels, so the whole row shows in the overview.
    power.setBounds(14, 11, 22, 22);
    mute.setBounds(49, 11, 22, 22);
    solo.setBounds(mute.getRight() + 1, 11, 22, 22);
    name.setBounds(solo.getRight() + 14, 11, 100, 22);
    vol.setBounds(name.getRight() + 18, 7, 24, 24);
    pan.setBounds(vol.getRight() + 9, 7, 24, 24);
    arp.setBounds(pan.getRight() + 22, 3, 110, 38);
    meters = {arp.getRight() + 3, 3, 13, 38};
    // The strip starts at x 418 and is 13 wide. The left meter covers 421 to 423 and the right one
    // 426 to 428, which leaves 3 pixels at either edge and 3 between them.
    meterL.setBounds(meters.getX() + 3, meters.getY() + 3, 2, meters.getHeight() - 6);
    meterR.setBounds(meterL.getRight() + 3, meterL.getY(), 2, meterL.getHeight());
    // The two buttons lie over the thumbnail's centre.
    const auto centre = arp.getBounds().getCentre();
    // The thumbnail runs from x 305 to 415, so its centre is 360. The power button covers 337 to
    // 359 and the edit button 361 to 383, with the 2-pixel gap on the centre. Both must stay
    // inside the thumbnail for the hover test to keep them visible.
    arpToggle.setBounds(centre.x - 1 - 22, centre.y - 11, 22, 22);
    arpEdit.setBounds(arpToggle.getRight() + 2, arpToggle.getY(), 22, 22);
}

void GUI_LayerOverview::refresh()
{
    // All rows are hidden first, because a layer missing from the order below must disappear. The
    // listed ones are then stacked from the top at y 0, 48, 96 and so on, each 45 high with a
    // 3-pixel gap.
    for (auto& row : rows)
        row->setVisible(false);
    const int w = getWidth();
    int y = 0;
    for (const int l : LayerHelpers::getLayersInOrder(*engine.currentPreset))
    {
        auto& row = *rows[size_t(l)];
        row.updateStates();
        row.updateArpRecords();
        row.setBounds(0, y, w, rowHeight);
        row.setVisible(true);
        y += rowStep;
    }
}

void GUI_LayerOverview::updateMeters()
{
    if (!isShowing())
        return;
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& row = *rows[size_t(l)];
        if (!row.isVisible())
            continue;
        // A reported activity of 50 becomes a level of 0.5, which paint() uses for the colour
        // strip. The row is repainted only when the level really moved, and then only its first 5
        // pixels, enough for the 4-pixel strip; this keeps the frequent tick cheap.
        const float activity = float(engine.layerActivity(l)) * 0.01f;
        if (std::abs(row.level - activity) >= 0.0001f)
        {
            row.level = activity;
            row.repaint(0, 0, 5, row.getHeight());
        }
        const bool limited = engine.settings != nullptr && engine.settings->limitAnimations;
        const bool global = engine.currentPreset->arp.enable != 0;
        const float position = global ? engine.getShownGlobalArpPosition() : engine.getShownArpPosition(l);
        // With limited animations the thumbnail gets -1 in place of a position. Otherwise the
        // position comes from the same arpeggiator, the preset's or the layer's, that
        // updateArpRecords() chose.
        row.arp.setPosition(limited ? -1.0f : position);
        Tarq::GUI_LevelMeter* meters[2] = {&row.meterL, &row.meterR};
        for (int ch = 0; ch < 2; ++ch)
        {
            // The render raises the peak on the audio thread; taking it leaves -1, so each peak shows once.
            const float v = std::atomic_ref<float>(engine.layers[l].outputPeak[ch])
                                .exchange(-1.0f, std::memory_order_relaxed);
            // A value of -1 means no peak has arrived since the last take, so the meter only
            // decays; anything else is shown by its magnitude. Reading and clearing in one
            // exchange matters: with a separate load and store, a peak written between the two
            // would be lost.
            if (v != -1.0f)
                meters[ch]->setLevel(std::abs(v));
            else
                meters[ch]->updateDecay();
        }
    }
}

// ---- modifiers

namespace
{
// Ties one dial to its byte, modulation destination and controller slot. Screen order isn't record
// order: in both tables the first dial edits byte 8 and the second byte 1. Byte 0 is left out
// because it holds the modifier's on/off switch.
struct ModifierDial
{
    const char* label;
    int field;        // byte of the modifier record
    int modulation;   // the destination a modulation drop onto the dial targets
    int learnByte;    // its controller slot in the instance's MIDI-learn record, -1 for none
};

// Dials in screen order.
constexpr ModifierDial filterDials[] = {{"Vel", 8, 5, -1},   {"Env", 1, 1, 22}, {"Cutoff", 2, 2, 23},
                                        {"Res", 3, 3, 24},   {"Atk", 4, 6, 25}, {"Dec", 5, 7, 26},
                                        {"Sus", 6, 8, 27},   {"Rel", 7, 9, 28}};
// Has to keep eight entries like the filter table, since the constructor walks either one with the
// same fixed loop.
constexpr ModifierDial ampDials[] = {{"Drive", 8, 14, -1}, {"Pan", 1, 11, 29}, {"Spike", 2, 13, 30},
                                     {"Spread", 3, 12, 31}, {"Atk", 4, 15, 32}, {"Dec", 5, 16, 33},
                                     {"Sus", 6, 17, 34},    {"Rel", 7, 18, 35}};

// Locks are bit 0 of their byte; the other bits belong to other switches.
void flipLock(std::uint8_t& flags, TolvenDirectMemory& registry)
{
    // Exclusive-or with 1 changes the lock bit alone: flags of 6 become 7, and a second click
    // brings back 6.
    flags = std::uint8_t(flags ^ 1u);
    registry.fieldChanged(&flags);
}
} // namespace

namespace
{
// Runs inside the constructor's initialiser list, so a name other than "filter" or "amp" throws
// before any control has been bound or registered.
const juce::String& checkedModifierName(const juce::String& name)
{
    if (name != "filter" && name != "amp")
        throw std::out_of_range("unordered_map::at: key not found");
    return name;
}
} // namespace

// The initialiser of env reads isFilter, so isFilter must be declared ahead of env in the class;
// members are initialised in declaration order.
GUI_ModOverview::Modifier::Modifier(GUI_ModOverview& o, const juce::String& name)
    : owner(o), isFilter(checkedModifierName(name) == "filter"), env(&o.voices, isFilter ? 1 : 0, 7.0f)
{
    setName(name);
    setTitle(name);
    setFocusContainerType(FocusContainerType::focusContainer);
    auto& preset = *owner.engine.currentPreset;
    auto& sound = owner.engine.instance.sound;
    // The modifier record is addressed as plain bytes, so the offsets in the dial tables must
    // match its layout; a field moved or widened in the struct needs new table values. The
    // pointers kept in enable and lockFlags are read later by updateStates(), so the preset and
    // the sound record must stay at the same address while this object lives.
    auto* record = isFilter ? reinterpret_cast<std::uint8_t*>(&preset.filterMod) : reinterpret_cast<std::uint8_t*>(&preset.ampMod);
    enable = record;
    lockFlags = isFilter ? &sound.filterModFlags : &sound.ampModFlags;

    power.setTitle(name + " modifier power");
    owner.registry.bind(power, enable, TolvenDirectMemory::onOffByte);
    power.onClick = [this] {
        updateStates();
        owner.engine.updateFromPreset();
    };
    label.setName("label");
    label.setText(isFilter ? "Filter modifier" : "Amp modifier", juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setInterceptsMouseClicks(false, false);
    lock.setName("lock");
    lock.setTitle(name + " modifier lock");
    // A click doesn't flip the button itself. It flips the bit in the flags and announces it, and
    // the callback below sets the button from the stored bit, so the button follows the data
    // whoever changed it.
    lock.setClickingTogglesState(false);
    lock.onClick = [this] { flipLock(*lockFlags, owner.registry); };
    owner.registry.addCallback([this] { updateStates(); }, this, lockFlags, TolvenDirectMemory::byteField, true);
    owner.registry.addCallback([this] { updateStates(); }, this, enable, TolvenDirectMemory::onOffByte, true);

    dials.setName("dials");
    const auto* defs = isFilter ? filterDials : ampDials;
    for (int i = 0; i < 8; ++i)
    {
        auto& d = dial[size_t(i)];
        d.styleName = "modifiers";
        d.setNameAndLabel("dial" + juce::String(i + 1), defs[i].label);
        d.setTitle(defs[i].label);
        d.setRange(-127.0, 127.0, 1.0);
        d.setSnapValue(0.0, 0.15);
        d.setDoubleClickReturnValue(true, 0.0);
        owner.registry.bind(d, record + defs[i].field, TolvenDirectMemory::signedByte);
        d.onValueChange = [this] { owner.engine.updateFromPreset(); };
        owner.editor.getFront().addModulationTarget(&d, defs[i].modulation, PluginEditor_Front::librarianPage);
        // Dials marked -1 have no controller slot; the test also keeps -1 from being used as an
        // array index.
        if (defs[i].learnByte >= 0)
            d.setMidiLearnTarget(&owner.engine, &owner.engine.instance.midiLearn.controllers[defs[i].learnByte]);
        dials.addAndMakeVisible(d);
    }
    // The envelope is display only, so clicks pass through to what lies behind it.
    env.setInterceptsMouseClicks(false, false);
    for (juce::Component* c : {static_cast<juce::Component*>(&power), static_cast<juce::Component*>(&label),
                               static_cast<juce::Component*>(&lock), static_cast<juce::Component*>(&env), &dials})
        addAndMakeVisible(c);
    updateStates();
}

// Runs on the indicator tick and reads the envelopes from the running engine, not from the
// preset's stored values, while the on/off flags come from the preset. The shapes go in first;
// scale, bands and dimming follow because they depend on all of them.
void GUI_ModOverview::Modifier::update()
{
    auto& preset = *owner.engine.currentPreset;
    // Attack, decay and release are the module's parameters 1, 3 and 5 cubed (in units of 15 s); sustain is 4.
    auto shapeOf = [](Tarq::CModSource_DAHDSR& m) {
        // Cubing gives short times more of the parameter's travel: a parameter of 0.5 becomes
        // 0.125, which is 1.875 s, while 1.0 is the full 15 s.
        auto cube = [](float v) { return v * v * v; };
        return GUI_EnvDisplay::EnvelopeShape{cube(m.getParameter(1)), cube(m.getParameter(3)), m.getParameter(4),
                                             cube(m.getParameter(5))};
    };
    float span = 0.0f;
    int counts[2] = {};
    bool seen[2] = {};
    // Each layer has an envelope per filter but only one for the amp, so the filter takes two
    // passes and the amp one.
    const int curves = isFilter ? 2 : 1;
    for (int stage = 0; stage < curves; ++stage)
        for (int l = 0; l < kNumLayers; ++l)
        {
            const auto& lay = preset.layers[l];
            auto& dsp = owner.engine.layers[l];
            const bool enabled = lay.properties.enable != 0;
            const bool active = enabled && (!isFilter || lay.filters[stage].enable != 0);
            const auto shape = shapeOf(isFilter ? dsp.filterEnvelope[stage] : dsp.ampEnvelope);
            span = std::max(span, shape.attack + shape.decay + shape.release);
            // Curves are numbered pass by pass: the first filter of layer l is curve l, the second
            // is kNumLayers + l. Inactive layers still get their curve set, with active false, so
            // a curve shown earlier is switched off.
            env.setEnvelope(stage * kNumLayers + l, active, shape);
            counts[stage] += active ? 1 : 0;
            seen[stage] = seen[stage] || active;
        }
    // All curves share one time scale, the longest attack, decay and release added together: 0.1 +
    // 0.3 + 0.2 gives 0.6. That is only known once the loop has seen every layer.
    env.setTimeScale(span);
    // Two bands only when some layer uses the first filter and some the second.
    env.setCompact(isFilter && seen[0] && seen[1]);
    // For the amp the second count stays 0, as only the first pass runs.
    env.setDimming(counts[0], counts[1]);
    // The voice markers move while anything plays.
    if (owner.engine.getShownVoiceCount() > 0 && !owner.voices.animationsLimited())
        env.repaint();
}

GUI_ModOverview::Modifier::~Modifier()
{
    // Callbacks, bindings and modulation targets all refer to this object or its dials, so they
    // are withdrawn before the members are destroyed.
    owner.registry.removeAllCallbacks(this);
    owner.registry.unbind(&power);
    for (auto& d : dial)
    {
        owner.registry.unbind(&d);
        owner.editor.getFront().removeModulationTarget(&d, PluginEditor_Front::librarianPage);
    }
}

void GUI_ModOverview::Modifier::updateStates()
{
    // Only bit 0 is the lock, so the other bits are masked away before the test.
    lock.setToggleState((*lockFlags & 1) != 0, juce::dontSendNotification);
    // Power, title and lock stay usable while the modifier is off.
    dials.setEnabled(*enable != 0);
    dials.setAlpha(*enable != 0 ? 1.0f : 0.4f);
}

void GUI_ModOverview::Modifier::resized()
{
    auto area = getLocalBounds().reduced(6);
    auto top = area.removeFromTop(24);
    power.setBounds(top.removeFromLeft(24).withSizeKeepingCentre(20, 20));
    lock.setBounds(top.removeFromRight(20).withSizeKeepingCentre(14, 14));
    label.setBounds(top);
    area.removeFromTop(4);
    // The envelope takes a third of the height left under the title row, and the dials get the
    // rest after a 4-pixel gap.
    env.setBounds(area.removeFromTop(area.getHeight() / 3));
    area.removeFromTop(4);
    dials.setBounds(area);
    const int w = dials.getWidth() / 4, h = dials.getHeight() / 2;
    // Square knobs with their label drawn underneath, inside the cell.
    const int side = juce::jmax(0, juce::jmin(w - 8, h - 18));
    // Dials fill four columns and two rows. In an area of 280 by 100 a cell is 70 by 50 and side
    // is min(62, 32) = 32; dial 5 then sits in column 1, row 1, at x 70 + 19 = 89 and y 53. The 18
    // pixels taken from the cell height leave room for the label.
    for (int i = 0; i < 8; ++i)
        dial[size_t(i)].setBounds((i % 4) * w + (w - side) / 2, (i / 4) * h + 3, side, side);
}

void GUI_ModOverview::Modifier::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "containerBG", juce::Colours::darkgrey));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    g.setColour(findSkinColour(*this, "containerFG", juce::Colours::grey).withMultipliedAlpha(0.5f));
    g.fillRoundedRectangle(dials.getBounds().toFloat(), 4.0f);
}

// ---- the newest voices

std::vector<LayerPageHost::VoiceStage> GUI_ModOverview::NewestVoices::getVoiceStages(int layer, int filterIndex)
{
    std::vector<VoiceStage> stages;
    auto* eng = getEngine();
    // Found for the layer only while it sounds, nothing loads and animations run.
    if (eng == nullptr || filterIndex > 1 || findNewestVoice(layer) < 0)
        return stages;
    // A negative index asks for no filter, so this test is skipped; a switched-off filter shows no
    // marker even while its layer sounds.
    if (filterIndex >= 0 && eng->currentPreset->layers[layer].filters[filterIndex].enable == 0)
        return stages;
    // Adding 1 maps the indices -1, 0 and 1 to slots 0, 1 and 2, which is why indices above 1 were
    // turned away earlier.
    const auto& published = eng->newestEnvelopeVoices[size_t(layer)][size_t(filterIndex + 1)];
    VoiceStage stage;
    // The three values are loaded one by one with relaxed order, so they may belong to slightly
    // different moments; they only place a marker. If the conversion returns false, the list stays
    // empty.
    if (toVoiceStage(published.stage.load(std::memory_order_relaxed), published.progress.load(std::memory_order_relaxed),
                     published.level.load(std::memory_order_relaxed), stage))
        stages.push_back(stage);
    return stages;
}

// ---- the main filter, delay and reverb

namespace
{
// Screen order; each entry carries the lock of its effect (bit 0 of bytes 16, 17 and 18 of the sound record).
constexpr int shownEffects[] = {FXId::kFilter, FXId::kDelay, FXId::kReverb};

// Gives the index of the first chain entry with this effect, and 0 both for the first place and
// for an effect that isn't in the chain. The stored count is clamped, so a negative one means no
// entries and a too large one can't run past the maximum.
int chainPosition(const FX_CHAIN_PROP& prop, int fxId)
{
    const int count = juce::jlimit(0, kMaxChainEntries, int(prop.count));
    for (int i = 0; i < count; ++i)
        if (FXId::fromName(prop.entries[i], kChainEntryLength) == fxId)
            return i;
    return 0;
}
} // namespace

GUI_ModOverview::FXOverview::FXOverview(GUI_ModOverview& o) : owner(o)
{
    setName("fxOverview");
    const auto& prop = owner.engine.currentPreset->fxGroups[mainChain].chain.prop;
    for (int n = 0; n < 3; ++n)
    {
        auto& e = effects[size_t(n)];
        const int fxId = shownEffects[n];
        // Always open, and kept here: no removing from the chain in this view; each keeps its Main FX lock.
        e.entry = std::make_unique<GUI_Group_FXInspector>(owner.editor, GUI_RoutingInspectorFrame::librarianPage, fxId,
                                                          mainChain, chainPosition(prop, fxId), false, true);
        // The panel is opened before the resize callback and the listener are attached. Both lead
        // to the owner's resized(), which mustn't run from here while the owner is still being
        // constructed.
        e.entry->showPanel(true);
        e.entry->onPanelResized = [this](GUI_Group_FXInspector&) { owner.resized(); };
        addAndMakeVisible(*e.entry);
        e.entry->addComponentListener(this);
    }
}

GUI_ModOverview::FXOverview::~FXOverview()
{
    // The entries are destroyed after this body has run, so they must stop reporting to this
    // object first.
    for (auto& e : effects)
        e.entry->removeComponentListener(this);
}

void GUI_ModOverview::FXOverview::refresh()
{
    // Content comes first, then the height that follows from it, and only then the stacking in
    // resized(), which reads those heights. An entry without a panel is passed over.
    for (auto& e : effects)
        if (auto* panel = e.entry->getPanel())
        {
            panel->updateContent();
            panel->resizeToContent();
        }
    resized();
}

void GUI_ModOverview::FXOverview::updatePanels()
{
    // Panels scrolled away or on a hidden page are skipped. Missing settings count as no limit on
    // animations.
    const auto& settings = owner.engine.settings;
    for (auto& e : effects)
        if (auto* panel = e.entry->getPanel(); panel != nullptr && panel->isShowing())
        {
            if (settings != nullptr && settings->limitAnimations)
                panel->refreshLimited();
            else
                panel->refresh();
        }
}

int GUI_ModOverview::FXOverview::getContentHeight() const
{
    // Must add up the same gaps as resized() uses: editors 100, 80 and 120 high give 2 + 102 + 82
    // + 122 = 308.
    int height = 2;
    for (const auto& e : effects)
        height += e.entry->getHeight() + 2;
    return height;
}

void GUI_ModOverview::FXOverview::resized()
{
    // Each editor keeps its own height; they stack from the top with 2 pixels between them.
    int y = 2;
    for (auto& e : effects)
    {
        auto& entry = *e.entry;
        entry.setBounds(3, y, juce::jmax(0, getWidth() - 6), entry.getHeight());
        y = entry.getBottom() + 2;
    }
    // The footer is the filled area under the last editor. With the editors ending at y 308 in a
    // view 400 high it is 400 - 308 - 4 = 88 high; when nothing is left over it becomes 0, never
    // negative.
    footer = {3, y, juce::jmax(0, getWidth() - 3), juce::jmax(0, getHeight() - y - 4)};
    repaint();
}

void GUI_ModOverview::FXOverview::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Moves are ignored because resized() itself moves the editors. A size change does lay out the
    // whole page again, since the scrolled height depends on it; this settles because a component
    // reports only a real change of its bounds.
    if (wasResized)
        owner.resized();
}

void GUI_ModOverview::FXOverview::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "containerBG", juce::Colours::darkgrey));
    g.fillRoundedRectangle(footer.toFloat(), 5.0f);
}

// ---- the page

GUI_ModOverview::GUI_ModOverview(OrvelEditor& e)
    : editor(e), engine(*e.engine), registry(e.directMemory),
      frame(e, nullptr, GUI_RoutingInspectorFrame::librarianPage)
{
    setName("modOverview");
    overview.setName("overview");
    overview.setTitle("main effects view");
    // This button acts as a plain switch between the two effects views, so it doesn't toggle on a
    // click and is kept lit.
    overview.setClickingTogglesState(false);
    overview.setToggleState(true, juce::dontSendNotification);
    overview.onClick = [this] { switchView(); };
    // False leaves ownership here: fxOverview is a member, and the viewport mustn't delete it.
    fxViewport.setViewedComponent(&fxOverview, false);
    fxViewport.setScrollBarsShown(true, false, true, false);
    fxViewport.setScrollBarThickness(4);
    // Later children lie above earlier ones, so the button comes last; it overlaps the corner of
    // both effects views.
    for (juce::Component* c : {static_cast<juce::Component*>(&filter), static_cast<juce::Component*>(&amp),
                               static_cast<juce::Component*>(&frame), static_cast<juce::Component*>(&fxViewport),
                               static_cast<juce::Component*>(&overview)})
        addAndMakeVisible(c);
    frame.inspector.showFXInspector(mainChain);
}

GUI_ModOverview::~GUI_ModOverview()
{
    // The viewport lets go of its content first, so neither depends on which member is destroyed
    // before the other.
    fxViewport.setViewedComponent(nullptr, false);
}

bool GUI_ModOverview::isShowingCompactView() const
{
    // Without preferences the chain view is shown.
    return engine.preferences != nullptr && engine.preferences->showFXOverview;
}

void GUI_ModOverview::updateIndicators()
{
    if (!isShowing())
        return;
    filter.update();
    amp.update();
    // Only one of the two effects views is visible at a time, and only that one is brought up to
    // date.
    if (frame.isVisible())
        frame.inspector.refreshPanel();
    if (fxViewport.isVisible())
        fxOverview.updatePanels();
}

void GUI_ModOverview::switchView()
{
    // The choice is saved at once, and refresh() then reads it back to swap the views. Without
    // preferences nothing is flipped and the chain view stays.
    if (engine.preferences != nullptr)
    {
        engine.preferences->showFXOverview = !engine.preferences->showFXOverview;
        engine.preferences->save();
    }
    refresh();
    Logging::logMessage(juce::String("overview main effects: ") + (isShowingCompactView() ? "editors" : "chain"),
                        LogLevel::debug);
}

void GUI_ModOverview::refresh()
{
    // Both effects views are refreshed, the hidden one too, before the choice between them is
    // applied. The layout comes last because it needs the editors' new heights.
    frame.inspector.refresh();
    fxOverview.refresh();
    filter.updateStates();
    amp.updateStates();
    // The preference is the user's: every open editor follows it on its next refresh.
    const bool showCompact = isShowingCompactView();
    frame.setVisible(!showCompact);
    fxViewport.setVisible(showCompact);
    overview.setToggleState(true, juce::dontSendNotification);
    resized();
}

void GUI_ModOverview::resized()
{
    auto area = getLocalBounds();
    // Two rows of dials, each with room for its label under the knob.
    const int modifierHeight = juce::jlimit(160, 250, area.getHeight() * 2 / 5);
    // Each modifier takes two fifths of the height within 160 to 250: a page 500 high gives 200
    // each and leaves 100 for the effects, while one 700 high is capped at 250 each. The 2 pixels
    // cut from top and bottom separate the panels.
    filter.setBounds(area.removeFromTop(modifierHeight).reduced(0, 2));
    amp.setBounds(area.removeFromTop(modifierHeight).reduced(0, 2));
    // Placed from the page's own corner, 4 pixels in from the right and bottom edges, and not from
    // the area left over.
    overview.setBounds(getLocalBounds().getRight() - 18, getLocalBounds().getBottom() - 18, 14, 14);
    frame.setBounds(area);
    fxViewport.setBounds(area);
    // The editors keep their heights; the filled footer takes what is left of a taller view.
    const int width = juce::jmax(0, area.getWidth() - fxViewport.getScrollBarThickness());
    // The content is at least as tall as the view, so the footer fills a tall one, and grows
    // beyond it when the editors need more, which makes it scroll.
    fxOverview.setSize(width, juce::jmax(area.getHeight(), fxOverview.getContentHeight()));
    // setSize() calls resized() only when the size changes, but an editor may have grown while the
    // total stayed the same, so the stacking is run here in any case.
    fxOverview.resized();
}

// ---- the panel

GUI_Overview::GUI_Overview(OrvelEditor& editor)
    : engine(*editor.engine),
      layerOverview(editor),
      modOverview(editor),
      pageSwitcher({{&modifiersTab, &modOverview}, {&layersTab, &layerOverview}})
{
    setName("overview");
    navigation.setName("navigation");
    for (auto* tab : {&layersTab, &modifiersTab})
    {
        tab->setButtonText(tab->getName());
        tab->setClickingTogglesState(true);
        tab->setRadioGroupId(1);
        navigation.addAndMakeVisible(tab);
    }
    layersTab.setName("layers");
    modifiersTab.setName("modifiers");
    addAndMakeVisible(navigation);
    addAndMakeVisible(pageSwitcher);
    // The stored tab is shown before onPageChanged is set, so restoring it neither writes the
    // setting back nor logs a tab change.
    pageSwitcher.showPage(engine.instance.overview.settings[3] != 0 ? "modOverview" : "layerOverview");
    pageSwitcher.onPageChanged = [this](const juce::String& page) {
        // The open tab is kept in the instance's state, 0 for the layers and 1 for the modifiers;
        // any other page name leaves it alone.
        if (page == "layerOverview")
            engine.instance.overview.settings[3] = 0;
        else if (page == "modOverview")
            engine.instance.overview.settings[3] = 1;
        Logging::logMessage("overview tab: " + page, LogLevel::debug);
    };
}

GUI_Overview::~GUI_Overview() = default;

void GUI_Overview::refresh()
{
    // Both pages are refreshed whichever tab is open, so switching tabs shows current values
    // without another refresh.
    modOverview.refresh();
    layerOverview.refresh();
    // A state restored from the host switches the tab here.
    pageSwitcher.showPage(engine.instance.overview.settings[3] != 0 ? "modOverview" : "layerOverview");
}

void GUI_Overview::updateIndicators()
{
    layerOverview.updateMeters();
    modOverview.updateIndicators();
}

void GUI_Overview::resized()
{
    auto area = getLocalBounds();
    auto strip = area.removeFromTop(36);
    navigation.setBounds(strip);
    auto tabs = navigation.getLocalBounds().reduced(4);
    // The first tab takes half the width rounded down and the second gets the rest: 431 pixels
    // split into 215 and 216.
    layersTab.setBounds(tabs.removeFromLeft(tabs.getWidth() / 2));
    modifiersTab.setBounds(tabs);
    area.removeFromTop(4);
    pageSwitcher.setBounds(area);
    // Both pages get the full area, so the hidden one is already laid out when its tab is chosen.
    layerOverview.setBounds(pageSwitcher.getLocalBounds());
    modOverview.setBounds(pageSwitcher.getLocalBounds());
}
