/*
 * Builds the modulation page: vibrato, pitch bend, portamento and misc sections, four LFOs and the
 * matrix. The constructor binds the section controls to addresses in the engine's current preset,
 * so values pass between control and preset through the editor's direct memory and not through
 * handlers here. Two callbacks add side effects when the vibrato source or the voice count
 * changes. refresh brings the page in line with the preset, tick drives the live displays, and the
 * destructor takes back callbacks and bindings while the controls still exist.
 */
#include "gui/pages/mod/GUI_Modulation.h"

#include "engine/OS.h"
#include "gui/editor/EditorUiHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/InlineIcons.h"
#include "tables/SharedTables.h"

using namespace Tarq;
using DM = Tarq::TolvenDirectMemory;

namespace
{
// Gives the id under which the skin's colour is found, not the colour itself.
int textColour()
{
    return findSkinColourId("text");
}
int boxColour()
{
    return findSkinColourId("textbox");
}
} // namespace

// Switch, title and lock are children of the group beside the content, not inside it, so disabling
// the content does not reach them. With an empty switch name the power button gets no parent and
// is not seen.
GUI_Modulation::Section::Section(const juce::String& name, const juce::String& titleText,
                                 const juce::String& switchName, const juce::String& disablerName)
    : group(name, true, true), power(switchName, false, false), title(titleText, titleText, textColour(), 15, 33),
      lock(InlineIcons::get("lock"), InlineIcons::get("lock")), content(disablerName)
{
    lock.setName("lock");
    lock.setClickingTogglesState(true);
    power.setClickingTogglesState(true);
    if (switchName.isNotEmpty()) group.addAndMakeVisible(power);
    group.addAndMakeVisible(title);
    group.addAndMakeVisible(lock);
    group.addAndMakeVisible(content);
    group.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
}

GUI_Modulation::GUI_Modulation(OrvelEditor& e)
    : vibrato("vibrato-group", "Vibrato", "vibToggle", "vibDisabler"),
      pitchBend("pitchbend-group", "Pitchbend", "pbToggle", "pbDisabler"),
      portamento("portamento-group", "Portamento", "portToggle", "portDisabler"), misc("misc-group", "Misc", {}, {}),
      editor(e), header(e), vibratoBox("bk", boxColour(), 3.0f, 1.0f),
      pitchBendBox("bk", boxColour(), 3.0f, 1.0f), miscBox1("bk1", boxColour(), 3.0f, 1.0f),
      miscBox2("bk2", boxColour(), 3.0f, 1.0f), matrix(e)
{
    setName("modulation");
    auto& dm = editor.directMemory;
    // The bindings below keep addresses inside this object, so a new preset has to be written into
    // the same memory; one at another address would not reach these controls.
    OS_PRESET& p = *editor.engine->currentPreset;
    // The four lock bytes start at offset 24 of the sound structure, in the order vibrato, pitch
    // bend, portamento, misc. The offset is written out by hand, so a change to that structure's
    // layout must be matched here.
    auto* locks = reinterpret_cast<u8*>(&editor.engine->instance.sound) + 24;

    addAndMakeVisible(header);

    // Vibrato: the box lies behind the dials.
    vibrato.content.addAndMakeVisible(vibratoBox);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&vibratoSource, &vibratoSpeed, &vibratoDepth})
        vibrato.content.addAndMakeVisible(c);
    bind(vibrato.lock, &locks[0], DM::signedByte);
    vibratoSource.addItems(" modwheel | aftertouch | mw + at | - | macro1 | macro2 | macro3 | macro4 ");
    bind(vibrato.power, &p.vibrato.enable, DM::onOffByte);
    bind(vibratoSource, &p.vibrato.source, DM::signedByte);
    bind(vibratoSpeed, &p.vibrato.speed, DM::signedByte);
    bind(vibratoDepth, &p.vibrato.depth, DM::signedByte);
    // Watches the same byte that the power button edits, which ties the content to the switch.
    vibrato.content.watchByte(dm, &p.vibrato.enable);
    // The source may be a macro, whose highlight follows.
    dm.addCallback([this] { editor.getFront().getFooter().getMacros().updateMacroHighlights(); }, this,
                   &p.vibrato.source, DM::signedByte, false);
    vibrato.group.addLabel("Source", &vibrato.content);
    vibrato.group.setTitle("vibrato");
    vibrato.group.setDescription("vibrato");

    // Pitch bend.
    for (auto* range : {&pitchBendUp, &pitchBendDown})
    {
        // Both dials cover negative and positive values; nothing here ties the sign to up or down.
        range->setRange(-48.0, 48.0, 1.0);
        range->setSnapValue(0.0, 0.15);
    }
    bind(pitchBend.lock, &locks[1], DM::signedByte);
    pitchBend.content.watchByte(dm, &p.pitchBend.enable);
    bind(pitchBend.power, &p.pitchBend.enable, DM::onOffByte);
    bind(pitchBendDown, &p.pitchBend.down, DM::signedByte);
    bind(pitchBendUp, &p.pitchBend.up, DM::signedByte);
    bind(pitchBendSpeed, &p.pitchBend.speed, DM::signedByte);
    minCaption.setName("minL");
    maxCaption.setName("maxL");
    for (juce::Component* c : std::initializer_list<juce::Component*>{&pitchBendBox, &pitchBendUp, &pitchBendDown,
                                                                     &minCaption, &maxCaption, &pitchBendSpeed})
        pitchBend.content.addAndMakeVisible(c);
    pitchBend.group.setTitle("pitch bend");
    pitchBend.group.setDescription("pitch bend");

    // Portamento, with the glide rates the layer page offers too.
    bind(portamento.lock, &locks[2], DM::signedByte);
    portamentoMode.addItems("poly | retrigger | legato");
    portamentoSpeed.addItems(sharedTables().glideRateTokens);
    portamento.content.watchByte(dm, &p.portamento.enable);
    bind(portamento.power, &p.portamento.enable, DM::onOffByte);
    bind(portamentoMode, &p.portamento.mode, DM::signedByte);
    bind(portamentoSpeed, &p.portamento.speed, DM::signedByte);
    portamento.content.addAndMakeVisible(portamentoMode);
    portamento.content.addAndMakeVisible(portamentoSpeed);
    portamento.group.addLabel("Mode", &portamento.content);
    portamento.group.addLabel("Speed", &portamento.content);
    portamento.group.setTitle("portamento");
    portamento.group.setDescription("portamento");

    // Voice settings: no switch, so their content is always on.
    bind(misc.lock, &locks[3], DM::signedByte);
    voices.setRange(1.0, 100.0, 1.0);
    voices.setSnapValue(32.0, 0.15);
    velocityVolume.setRange(-127.0, 127.0, 1.0);
    velocityVolume.setSnapValue(0.0, 0.15);
    volumeBoost.setRange(0.0, 127.0, 1.0);
    volumeBoost.setSnapValue(64.0, 0.15);
    // The voice count is a 16-bit field, unlike the byte fields around it. The type passed must
    // agree with the field's width, or the binding would read and write the wrong bytes.
    bind(voices, &p.properties.voices, DM::typeInt16);
    // The voice meters show the limit the engine's refresh publishes.
    dm.addCallback([this] { editor.engine->updateFromPreset(); }, this, &p.properties.voices, DM::typeInt16, false);
    bind(velocityVolume, &p.properties.velocityVolume, DM::signedByte);
    bind(volumeBoost, &p.properties.volumeBoost, DM::signedByte);
    voicesCaption.setName("voicesL");
    for (juce::Component* c : std::initializer_list<juce::Component*>{&miscBox1, &miscBox2, &voices, &voicesCaption,
                                                                     &velocityVolume, &volumeBoost})
        misc.group.addAndMakeVisible(c);
    // The misc controls are children of the group itself, so the content holds nothing and is
    // hidden.
    misc.content.setVisible(false);
    misc.group.setTitle("misc");
    misc.group.setDescription("misc");

    for (auto* dial : {&vibratoSpeed, &vibratoDepth, &pitchBendSpeed})
        dial->background.tickCount = 2;
    velocityVolume.background.tickCount = 3;
    volumeBoost.background.tickCount = 3;

    for (auto* s : {&vibrato, &portamento, &pitchBend, &misc})
        addAndMakeVisible(s->group);

    for (int i = 0; i < 4; ++i)
    {
        // The LFO's index runs from 0 to 3 while its title counts from 1, so index 0 shows "LFO1".
        auto& lfo = *(lfos[size_t(i)] = std::make_unique<GUI_mod_LFO>(editor, i));
        auto& title = *(lfoTitles[size_t(i)] =
                            std::make_unique<GUI_Label>("title", "LFO" + juce::String(i + 1), textColour(), 15, 33));
        // Position 0 puts the title behind the LFO's other children.
        lfo.addAndMakeVisible(title, 0);
        lfo.setTitle(lfo.getName());
        lfo.setDescription(lfo.getName());
        lfo.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
        addAndMakeVisible(lfo);
    }

    // Short captions for every dial of the page; the two whose names the dictionary lacks get their own.
    OSHelpers::UI::abbreviateDialLabels(*this);
    velocityVolume.setNameAndLabel("Velvol", "Vel>Vol");
    volumeBoost.setNameAndLabel("Volboost", "Boost");

    matrix.setTitle("mod matrix");
    matrix.setDescription("mod matrix");
    matrix.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    addAndMakeVisible(matrix);
    // Keeps the two frames out of what screen readers are offered.
    outerFrame.setAccessible(false);
    innerFrame.setAccessible(false);
    // Comes after the LFOs are made, because refresh follows their pointers without a test.
    refresh();
}

// The callbacks capture this and would otherwise run on a destroyed page. The bindings hold
// pointers to member controls, which are destroyed right after this body.
GUI_Modulation::~GUI_Modulation()
{
    auto& dm = editor.directMemory;
    dm.removeAllCallbacks(this);
    for (const auto& [c, field] : bindings)
        dm.unbind(c);
}

// Bind this page's controls through here and not on the direct memory itself: the recorded entry
// is what lets the destructor unbind them.
void GUI_Modulation::bind(juce::Component& c, void* field, u32 type)
{
    editor.directMemory.bind(&c, field, type);
    bindings.emplace_back(&c, field);
}

void GUI_Modulation::refresh()
{
    header.refreshButtons();
    for (auto& lfo : lfos)
        lfo->refresh();
    // The destinations are renewed before the bound controls are updated, and the matrix refreshes
    // itself last; keep this order.
    matrix.updateDestinations();
    // Only this page's controls: the editor refreshes the others itself.
    editor.directMemory.updateWithin(*this);
    matrix.refresh();
}

void GUI_Modulation::tick()
{
    // Flips while the page is hidden too. While it shows, the matrix's live values are renewed on
    // every second tick, the header and the LFO displays on each one.
    oddTick = !oddTick;
    if (!isShowing()) return;
    if (oddTick) matrix.updateLiveValues();
    header.updateIndicators();
    for (auto& lfo : lfos)
        lfo->updateDisplay();
}

void GUI_Modulation::skinChanged()
{
    // A negative id is passed over. Otherwise the page overrides the tint on itself with the
    // skin's "purple", looked up again at each skin change.
    if (const int tint = findSkinColourId("tint"); tint >= 0) setColour(tint, Tarq::findSkinColour(*this, "purple"));
    Tarq::PathButton::setBlendedColoursOf(*this, Tarq::findSkinColour(*this, "groupBackground"),
                                          Tarq::findSkinColour(*this, "groupText"));
}

void GUI_Modulation::resized()
{
    // Positions come from these layout files; the page computes no bounds in code, so moving a
    // control means editing the layout.
    layout.setLayout({"constants.json", "page_modulation.json"});
}
