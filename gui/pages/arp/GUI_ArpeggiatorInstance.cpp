/*
 * Builds and runs the controls of one arpeggiator target, either the preset level or a single
 * layer, working directly on the settings, pattern and sequence records it is given by reference.
 * The constructor wires the controls, then connects both editors to the host, binds the controls
 * to their fields and finally reads the records. An edit writes its record and is announced
 * through the registry, whose callbacks adjust the page, while the engine's pattern players are
 * updated directly or through the coalescing updater. Tool, follow and preview choices live in an
 * engine record shared by the targets. The destructor withdraws what was registered with the
 * registry and the host.
 */
#include "gui/pages/arp/GUI_ArpeggiatorInstance.h"

#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Preferences.h"
#include "gui/editor/EditorText.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/ArpMidiExchange.h"
#include "gui/pages/arp/ArpPresetActions.h"
#include "gui/toolkit/dialogs/FileDialog.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

#include <cstring>
#include <map>

namespace Tarq
{
namespace
{
using Memory = TolvenDirectMemory;

// The order is fixed by the code below: counted from zero, poly is 5, which enables the strum
// dial, and seq is 6, which is kSequencerMode. A new mode put in front of them would shift both
// tests.
const char* const kModes = "up | down | alter | order | random | poly | seq";
// The ^ entries split the list into straight, T and D groups of seven, one for each of the menu's
// three columns. Straight 1/32 and 1/16 are entries 1 and 2 counted from zero, the values
// speedTakesShuffle tests, so the order must stay.
const char* const kSpeeds = "1/64 | 1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | 1/64T | 1/32T | 1/16T | 1/8T | 1/4T | "
                            "1/2T | 1/1T | ^ | 1/64D | 1/32D | 1/16D | 1/8D | 1/4D | 1/2D | 1/1D";

// The five fixed entries name the same notes in the user's octave numbering of middle C.
juce::String filterList(int middleC)
{
    // A middle C outside 2 to 4 gives an empty list. Inside it, the five fixed entries start two
    // octaves below the given number: 3 gives "fixed c1" to "fixed c5".
    if (middleC < 2 || middleC > 4) return {};
    juce::String text = "none | first | last | lowest | highest";
    for (int k = 0; k < 5; ++k) text << " | fixed c" << (middleC - 2 + k);
    return text;
}

// Shuffle only means something on the straight 1/32 and 1/16 grids (and in the sequencer).
bool speedTakesShuffle(int speed) { return speed == 1 || speed == 2; }

// The toolbar's own icons: plain geometry, 12 by 12.
juce::String toolbarIcon(const juce::String& name)
{
    // Built once, on the first call, and then shared by the buttons.
    static const std::map<juce::String, const char*> shapes = {
        {"arpPencil", "<path d='M2 10l1-3 6-6 2 2-6 6z'/>"},
        {"arpPaint", "<path d='M7 1h4v5H7zM8 6h2v2l-1 3-1-3z'/>"},
        {"arpSelect", "<path fill='none' stroke='#fff' stroke-dasharray='2 1' d='M1.5 1.5h9v9h-9z'/>"},
        {"arpDelete", "<path d='M2 3h8v1H2zM3 4h6l-1 7H4zM5 1h2v2H5z'/>"},
        {"arpExport", "<path d='M5 8V3H3l3-3 3 3H7v5zM1 9h10v2H1z'/>"},
        {"arpImport", "<path d='M5 0h2v5h2L6 8 3 5h2zM1 9h10v2H1z'/>"},
        {"arpLock", "<path d='M2 5h8v6H2zM4 5V3a2 2 0 0 1 4 0v2H7V3a1 1 0 0 0-2 0v2z'/>"},
        {"arpFollow", "<path d='M1 1h1v10H1zM4 2l7 4-7 4z'/>"},
        {"arpPreview", "<path d='M1 4h3l3-3v10L4 8H1zM8.5 3.5a3.5 3.5 0 0 1 0 5'/>"},
        {"arpZoomIn", "<path d='M5 0a5 5 0 1 0 .01 0zM4 2h2v2h2v2H6v2H4V6H2V4h2z'/>"},
        {"arpZoomOut", "<path d='M5 0a5 5 0 1 0 .01 0zM2 4h6v2H2z'/>"},
        {"arpZoomFit", "<path d='M0 0h4v1H1v3H0zM8 0h4v4h-1V1H8zM0 8h1v3h3v1H0zM11 8h1v4H8v-1h3zM3 3h6v6H3z'/>"},
    };
    // A name without a shape here, such as the dice icon of the preset button, is passed on as a
    // bare "inline:" name, leaving createIconDrawable to find it. The button copes with a null
    // result by drawing its text alone.
    const auto it = shapes.find(name);
    if (it == shapes.end()) return "inline:" + name;
    // The root fill is white because paintButton swaps exactly white for the button's current
    // colour. A shape in another colour would keep that colour in every state, apart from black,
    // which the button's constructor turns white.
    return "inline:" + name + "/<svg xmlns='http://www.w3.org/2000/svg' width='12' height='12' fill='#fff'>" +
           juce::String(it->second) + "</svg>";
}
} // namespace

// ---- toolbar button ----

GUI_ToggleToolbarButton::GUI_ToggleToolbarButton(const juce::String& name, const juce::String& iconName, float side)
    : juce::Button(name), icon(createIconDrawable(toolbarIcon(iconName))), iconSide(side)
{
    setButtonText(name);
    // Icons drawn without a fill of their own are black: they take the button's colour like the white ones.
    if (icon != nullptr) icon->replaceColour(juce::Colours::black, juce::Colours::white);
}

// Draws one of three layouts: the icon alone when the button is narrower than 51 pixels, icon and
// text side by side when it is wider, and centred text when there is no icon.
void GUI_ToggleToolbarButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto blue = findSkinColour(*this, "blue", juce::Colour(0xFF3C8CFF));
    if (getToggleState())
    {
        g.setColour(blue.withAlpha(0.3f));
        g.fillRoundedRectangle(bounds, 3.0f);
    }
    auto colour = getToggleState() ? blue : findSkinColour(*this, "text", juce::Colour(0xFFD0D4D8));
    // Hover and press brighten the colour slightly. A disabled button loses its saturation and
    // keeps 37.5% of its brightness, so the fallback text colour, brightness 216 of 255, becomes a
    // grey of about 81.
    if (isEnabled())
        colour = colour.brighter(down || highlighted ? 0.1f : 0.0f);
    else
        colour = juce::Colour::fromHSV(colour.getHue(), 0.0f, colour.getBrightness() * 0.375f, colour.getFloatAlpha());
    const juce::Font font(12.0f);
    const int textWidth = juce::roundToInt(font.getStringWidthFloat(getButtonText()));
    // Icon, a 4 pixel gap and text are centred as one block. With a width of 80, a 12 pixel icon
    // and 30 pixels of text, left is (80 - 4 - 30 - 12) / 2 = 17 and the text starts at 17 + 4 +
    // 12 = 33.
    const float left = getWidth() < 51 || icon == nullptr ? (bounds.getWidth() - iconSide) * 0.5f
                                                          : (bounds.getWidth() - 4.0f - float(textWidth) - iconSide) * 0.5f;
    const juce::Rectangle<float> iconArea(left, (bounds.getHeight() - iconSide) * 0.5f, iconSide, iconSide);
    if (icon != nullptr)
    {
        // The drawable is kept white between paints. replaceColour matches by colour, so without
        // the swap back after drawing, the next paint would find no white to replace and the icon
        // would stay in its old state's colour.
        icon->replaceColour(juce::Colours::white, colour);
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, 1.0f);
        icon->replaceColour(colour, juce::Colours::white);
    }
    if (getWidth() < 51 && icon != nullptr) return;
    g.setColour(colour);
    g.setFont(font);
    const float textLeft = icon != nullptr ? left + 4.0f + iconSide : 0.0f;
    g.drawText(getButtonText(), juce::Rectangle<float>(textLeft, 0.0f, bounds.getWidth() - textLeft, bounds.getHeight()),
               icon != nullptr ? juce::Justification::centredLeft : juce::Justification::centred, false);
}

// ---- instance ----

GUI_ArpeggiatorInstance::GUI_ArpeggiatorInstance(ArpPageHost& h, ARP_PRESET& s, ARP_PATTERN_PRESET& p,
                                                 SEQUENCE_PRESET& q, int l)
    : host(h), settings(s), pattern(p), sequence(q), layer(l),
      arpGroup(h.getRegistry(), h.getEngine().instance.arpSeqUi, s, p, l),
      seqGroup(h.getRegistry(), h.getEngine().instance.arpSeqUi, h.getKeyboardState(),
               [&engine = h.getEngine()](int note) { return engine.getNoteName(note); }, s, q, l)
{
    // Names count layers from one while the index counts from zero: layer 0 is "temp1" with the
    // layout ID "layer1". The preset level, -1, is "main" and gets no layout ID.
    setName(layer < 0 ? "main" : "temp" + juce::String(layer + 1));
    if (layer >= 0) getProperties().set("layoutID", "layer" + juce::String(layer + 1));

    // Edits announce their field at once; the engine takes them over once per message-loop turn.
    auto announceFn = [this](const void* field) { announce(field); };
    getArpGrid().getModel().onFieldChanged = announceFn;
    getSequenceModel().onFieldChanged = announceFn;
    getArpGrid().getModel().onEngineUpdate = [this] { updater.triggerAsyncUpdate(); };
    getSequenceModel().onEngineUpdate = [this] { updater.triggerAsyncUpdate(); };
    // The three records lead to the same follow-up, so it makes no difference to the engine call
    // which of them an edit touched.
    updater.watch(&settings, int(sizeof(ARP_PRESET)), [this] { updatePlayers(); });
    updater.watch(&pattern, int(sizeof(ARP_PATTERN_PRESET)), [this] { updatePlayers(); });
    updater.watch(&sequence, int(sizeof(SEQUENCE_PRESET)), [this] { updatePlayers(); });

    getSeqGrid().onMidiFileDropped = [this](const juce::File& f) { importMidiFile(f); };
    // While the export button drags its own MIDI file out, the sequencer grid refuses drops, so
    // letting go over it does not import the pattern just exported.
    getSeqGrid().acceptsFileDrops = [this] { return !exportButton.dragging; };
    auto& engine = host.getEngine();
    auto previewNote = [this, &engine](int note)
    {
        // While the pattern plays its notes are heard anyway.
        if (view().settings[2] == 0 || arpGroup.getPlayPosition() >= 0.0f) return;
        // Stopping the previous preview first keeps notes from piling up when the pitch changes
        // quickly.
        engine.stopPreviewNotes();
        engine.playPreviewNote(layer, note, 0);
    };
    // The step grid reports pitches relative to note 60, so -12 plays note 48. The sequencer
    // reports the note number itself and needs no offset.
    getArpGrid().getModel().onPreview = [previewNote](int pitch) { previewNote(60 + pitch); };
    getSequenceModel().onPreview = previewNote;

    addAndMakeVisible(disabler);
    // The single tab of the inner frame sits under the switch and the title, which are drawn over it.
    dummy.setToggleState(true, juce::dontSendNotification);
    // The tab is only the shape under the header, which carries the title.
    dummy.setButtonText({});
    dummy.setInterceptsMouseClicks(false, false);
    inner.colourId = findSkinColourId("containerFG");
    inner.addTab(dummy);
    // These panels go into the disabler before the controls do, which puts them behind the
    // controls. They are decoration, so accessibility clients skip them.
    for (auto* c : std::initializer_list<juce::Component*>{&dummy, &outer, &inner, &patternCard, &toolbarCard})
    {
        c->setAccessible(false);
        disabler.addAndMakeVisible(c);
    }
    // Switch and title are children of the instance and not of the disabler.
    // updateControlEnablement disables the disabler when the arpeggiator is off, and inside it the
    // switch could not be turned on again.
    addAndMakeVisible(arpToggle);
    addAndMakeVisible(header);
    arpToggle.setClickingTogglesState(true);
    // A click on the title goes through the switch's own click handling, so it takes the same
    // route to the bound field as a click on the switch.
    header.onClick = [this] { arpToggle.triggerClick(); };
    header.setInterceptsMouseClicks(true, false);

    mode.addItems(kModes);
    speed.addItems(kSpeeds);
    speed.numColumns = 3;
    const auto& prefs = engine.preferences;
    // Without preferences the list is built for middle C as 2, giving "fixed c0" to "fixed c4".
    filter.addItems(filterList(prefs != nullptr ? prefs->midiMiddleC : 2));
    filter.numColumns = 2;
    octaves.setRange(0.0, 3.0, 1.0);
    // The field holds 0 to 3 but the user sees 1 to 4: a stored 0 reads "1", and typing "4" stores
    // 3. The two functions must stay inverse to each other.
    octaves.textFromValueFunction = [](double v) { return juce::String(juce::roundToInt(v) + 1); };
    octaves.valueFromTextFunction = [](const juce::String& t) { return double(t.getIntValue() - 1); };
    length.setRange(0.0, double(kArpPatternSteps), 1.0);
    for (auto* dial : {&gate, &strum, &shuffle}) dial->setRange(0.0, 127.0, 1.0);
    gate.setNameAndLabel("gate", "Gate");
    strum.setNameAndLabel("strum", "Strum");
    shuffle.setNameAndLabel("shuffle", "Shuffle");
    // The speed menu's 21 note values count from 0 to 20, leaving out the ^ separators.
    speedMod.setRange({0.0f, 20.0f});
    for (auto* c : std::initializer_list<juce::Component*>{&mode, &octaves, &speed, &speedMod, &gate, &length, &filter,
                                                          &strum, &shuffle})
        disabler.addAndMakeVisible(c);
    // The modulation the engine applies to gate, shuffle and speed shows on their controls.
    const int mask = layer < 0 ? 0xFFFF : 1 << layer;
    // Layer 3 listens with mask 1 << 3 = 8, the preset level with all 16 bits. The instance is
    // listed beside the gate dial and gets the same "arpGate" target. GUI_ModulationValue is a
    // separate base from the component, hence the cast. The destructor removes these same four
    // targets.
    for (auto [control, shortName] :
         {std::pair<GUI_ModulationValue*, const char*>{&gate, "arpGate"}, {this, "arpGate"}, {&shuffle, "arpShf"},
          {&speedMod, "arpSpd"}})
    {
        control->layerMask = mask;
        host.addModulationTarget(dynamic_cast<juce::Component*>(control), shortName);
    }
    for (const char* text : {"Mode", "Speed", "Octaves", "Length", "Filter"})
    {
        // The trailing L keeps a label's name apart from its control's, as in "SpeedL" and
        // "speed". The array owns the labels; octavesLabel is a borrowed pointer used to dim that
        // label in sequencer mode.
        auto* label = labels.add(new juce::Label(juce::String(text) + "L", text));
        label->setAccessible(false);
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        disabler.addAndMakeVisible(label);
        if (juce::String(text) == "Octaves") octavesLabel = label;
    }

    // The position in this array is the tool number that gets stored. showToolState lists the
    // buttons in the same order, and the two must be changed together.
    const std::pair<GUI_ToggleToolbarButton*, const char*> tools[] = {
        {&pencil, "Draw notes"}, {&brush, "Paint notes"}, {&select, "Select notes"}, {&erase, "Erase notes"}};
    int tool = 0;
    for (auto [b, tip] : tools)
    {
        b->setTooltip(tip);
        b->onClick = [this, tool]
        {
            // The handler only stores and announces the number. The buttons and grids follow from
            // the callback that bindControls puts on this byte, so a change made elsewhere shows
            // in the same way.
            view().settings[0] = u8(tool);
            announce(&view().settings[0]);
        };
        disabler.addAndMakeVisible(b);
        ++tool;
    }
    presetButton.onClick = [this] { showArpPresetsMenu(); };
    importButton.onClick = [this] { showImportDialog(); };
    follow.setTooltip("View follows playhead");
    preview.setTooltip("Preview notes");
    for (auto* b : {&follow, &preview, &lock}) b->setClickingTogglesState(true);
    lock.setName("lock");
    // Added hidden and then shown for the preset level alone, which is also the one case where
    // bindControls binds it.
    disabler.addChildComponent(lock);
    lock.setVisible(layer < 0);
    zoomIn.onClick = [this] { forBothGroups([](GUI_PatternEditorGroup& g) { g.zoomIn(); }); };
    zoomOut.onClick = [this] { forBothGroups([](GUI_PatternEditorGroup& g) { g.zoomOut(); }); };
    zoomAll.onClick = [this] { forBothGroups([](GUI_PatternEditorGroup& g) { g.zoomToFit(); }); };
    for (auto* b : std::initializer_list<juce::Component*>{&presetButton, &importButton, &exportButton, &follow, &preview,
                                                          &zoomIn, &zoomOut, &zoomAll})
        disabler.addAndMakeVisible(b);

    // Order matters here: refreshAll shows the records in editors and controls that must already
    // be connected, and as the first refresh it may keep the stored view.
    connectGroups();
    bindControls();
    refreshAll();
}

// Puts both editors into the focus frame, hidden until showMode picks one, and links their
// commands into the host's command chain. The host keeps pointers to the commands, so the
// destructor has to take them out again.
void GUI_ArpeggiatorInstance::connectGroups()
{
    focusRect.setName("focusRect");
    focusRect.getProperties().set("focus", 13);
    disabler.addAndMakeVisible(focusRect);
    focusRect.addChildComponent(arpGroup);
    focusRect.addChildComponent(seqGroup);
    // The sequencer's strips are placed by the layout; they can only fit a fresh view once they have their sizes.
    layout.onLayoutDone = [this] { seqGroup.childrenPlaced(); };
    for (const auto& entry : {std::pair<PatternGridCommands*, juce::Component*>{&arpGroup.getCommands(), &getArpGrid()},
                              {&seqGroup.getCommands(), &getSeqGrid()}})
    {
        auto* commands = entry.first;
        // A command this editor does not handle is passed on to whichever target the host names
        // next. The pointer is copied into the lambda because the loop variable is gone by the
        // time it runs.
        commands->nextTarget = [this, commands] { return host.findNextCommandTarget(commands); };
        host.addCommandTarget(commands, entry.second);
    }
}

// Undoes bindControls, connectGroups and the modulation targets while the members still exist. A
// control newly bound in bindControls belongs in this list too, or the registry would keep a
// pointer to a destroyed component.
GUI_ArpeggiatorInstance::~GUI_ArpeggiatorInstance()
{
    auto& memory = host.getRegistry();
    for (auto* c : std::initializer_list<juce::Component*>{&arpToggle, &mode, &octaves, &speed, &speedMod, &gate, &length, &filter,
                                                          &strum, &shuffle, &follow, &preview, &lock})
        memory.unbind(c);
    // Drops the callbacks registered with this instance as owner; their lambdas capture it.
    memory.removeOwner(this);
    for (auto* c : std::initializer_list<juce::Component*>{&gate, this, &shuffle, &speedMod}) host.removeModulationTarget(c);
    host.removeCommandTarget(&arpGroup.getCommands());
    host.removeCommandTarget(&seqGroup.getCommands());
    unwatchAll();
}

// settings[0] is the edit tool, settings[1] the follow switch and settings[2] the preview switch,
// common to the targets. arpValues and seqValues have a slot per target at layer + 1, so the
// preset level uses slot 0 and layer 0 uses slot 1.
INSTANCE_UI_ARP_SEQ_PRESET& GUI_ArpeggiatorInstance::view() const { return host.getEngine().instance.arpSeqUi; }

// The sound settings' byte that keeps the preset-level arpeggiator records when a preset is applied.
u8& GUI_ArpeggiatorInstance::patternLock() const { return host.getEngine().instance.sound.settings7[3]; }

// Searches depth first and returns the first match, so a match nested in an earlier child wins
// over a later sibling. Hidden components are found too; an unknown name gives null.
juce::Component* GUI_ArpeggiatorInstance::findControl(const juce::String& name) const
{
    std::function<juce::Component*(const juce::Component&)> find = [&](const juce::Component& c) -> juce::Component*
    {
        for (auto* child : c.getChildren())
        {
            if (child->getName() == name) return child;
            if (auto* found = find(*child)) return found;
        }
        return nullptr;
    };
    return find(*this);
}

// Returns the bound count first and the total second. A hidden child is skipped with everything
// inside it, so the editor that is not showing adds nothing.
std::pair<int, int> GUI_ArpeggiatorInstance::countBoundControls() const
{
    int bound = 0, controls = 0;
    std::function<void(const juce::Component&)> count = [&](const juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            // The depth handles beside modulated dials belong to the modulation matrix.
            if (!child->isVisible() || dynamic_cast<GUI_ModDepth*>(child) != nullptr) continue;
            auto* button = dynamic_cast<juce::Button*>(child);
            if (dynamic_cast<juce::Slider*>(child) != nullptr || dynamic_cast<juce::ComboBox*>(child) != nullptr
                || (button != nullptr && button->getClickingTogglesState()))
            {
                ++controls;
                if (host.getRegistry().getBinding(child) != nullptr) ++bound;
                // A counted control is not searched further, so the parts a slider or menu is
                // built from are not counted as controls of their own.
                continue;
            }
            count(*child);
        }
    };
    count(*this);
    return {bound, controls};
}

// Reports a field this page has written. While the flag is set, the callback on the pattern record
// skips its full refresh, which would rebuild the grid's working list in the middle of an edit.
// The old flag value is restored instead of false, so an announcement made from inside another
// leaves the outer one marked.
void GUI_ArpeggiatorInstance::announce(const void* field)
{
    const bool was = announcing;
    announcing = true;
    host.getRegistry().fieldChanged(field);
    announcing = was;
    getArpVelocityLane().repaint();
    getSeqVelocityLane().repaint();
}

void GUI_ArpeggiatorInstance::updatePlayers() { host.getEngine().updatePatternPlayers(); }

// Ties each control to its field and adds the side effects a change needs beyond the shown value.
// The type constant tells the registry how to read the field, so it has to change along with the
// record's declaration. The menu and the modulation bar share the speed field.
void GUI_ArpeggiatorInstance::bindControls()
{
    auto& r = host.getRegistry();
    r.bind(arpToggle, &settings.enable, Memory::typeBool);
    r.bind(mode, &settings.mode, Memory::typeUInt8);
    r.bind(octaves, &settings.octaves, Memory::typeInt8);
    r.bind(speed, &settings.speed, Memory::typeInt8);
    r.bind(speedMod, &settings.speed, Memory::typeInt8);
    r.bind(gate, &settings.gate, Memory::typeInt8);
    r.bind(length, &settings.length, Memory::typeInt16);
    r.bind(filter, &settings.inputFilter, Memory::typeInt8);
    r.bind(strum, &settings.strumDelay, Memory::typeInt8);
    r.bind(shuffle, &settings.shuffle, Memory::typeInt8);
    r.bind(follow, &view().settings[1], Memory::typeBool);
    r.bind(preview, &view().settings[2], Memory::typeBool);
    if (layer < 0) r.bind(lock, &patternLock(), Memory::typeBool);

    // A mode change swaps the visible editor, informs the engine and re-evaluates the octaves,
    // strum and shuffle controls, which depend on the mode.
    r.addCallback([this] { showMode(), updatePlayers(), updateControlEnablement(); }, this, &settings.mode,
                  Memory::typeUInt8, false);
    r.addCallback([this] { updatePlayers(); }, this, &settings.octaves, Memory::typeInt8, false);
    r.addCallback([this] { updatePlayers(); }, this, &settings.inputFilter, Memory::typeInt8, false);
    // The speed decides whether shuffle applies, so this callback updates enablement and makes no
    // engine call of its own.
    r.addCallback([this] { updateControlEnablement(); }, this, &settings.speed, Memory::typeInt8, false);
    r.addCallback([this] { updatePlayers(), updateControlEnablement(); }, this, &settings.enable, Memory::typeBool, true);
    r.addCallback([this] { updatePlayers(); }, this, &settings.length, Memory::typeInt16, false);
    // Goes through the coalescing updater instead of calling the engine directly as the
    // neighbouring callbacks do.
    r.addCallback([this] { updater.triggerAsyncUpdate(); }, this, &settings.loopStart, Memory::typeInt16, false);
    r.addCallback([this] { showToolState(); }, this, &view().settings[0], Memory::typeUInt8, false);

    // Anything else that rewrites the records (a load, an undo, a paste) re-reads them; the grids' own writes
    // keep the working list and the selection.
    r.addCallbackObject(
        [this]
        {
            if (!announcing) refreshAll();
        },
        this, &pattern, i32(sizeof(ARP_PATTERN_PRESET)), false);
}

// Exactly one editor is visible afterwards, and isSequencerShown reads its answer from that.
void GUI_ArpeggiatorInstance::showMode()
{
    const bool seq = settings.mode == kSequencerMode;
    arpGroup.setVisible(!seq);
    seqGroup.setVisible(seq);
}

// A stored byte above 3 is shown as tool 3. The toggle states are set without notification so the
// buttons do not report a click. Both grids get the tool, so it stays the same when the mode
// switches editors.
void GUI_ArpeggiatorInstance::showToolState()
{
    const int tool = juce::jlimit(0, 3, int(view().settings[0]));
    int i = 0;
    for (auto* b : {&pencil, &brush, &select, &erase}) b->setToggleState(i++ == tool, juce::dontSendNotification);
    getArpGrid().setTool(tool);
    getSeqGrid().setTool(tool);
}

// The disabler covers the whole page body; the finer rules are applied even while it is off, so
// they are right once it is switched on. For example, mode 0 (up) at speed 3 (1/8) leaves octaves
// usable but strum and shuffle disabled, while mode 5 (poly) at speed 2 (1/16) enables all three.
void GUI_ArpeggiatorInstance::updateControlEnablement()
{
    const bool on = settings.enable != 0, seq = settings.mode == kSequencerMode;
    disabler.setEnabled(on);
    arpGroup.setEnabled(on);
    seqGroup.setEnabled(on);
    octaves.setEnabled(!seq);
    if (octavesLabel != nullptr) octavesLabel->setEnabled(!seq);
    strum.setEnabled(settings.mode == 5);
    shuffle.setEnabled(seq || speedTakesShuffle(settings.speed));
}

void GUI_ArpeggiatorInstance::refreshAll()
{
    updateControlEnablement();
    showMode();
    showToolState();
    arpGroup.presetChanged();
    seqGroup.presetChanged();
    // The first refresh keeps the view the groups took from the instance record for this target; later ones
    // (a load, an undo) fit both editors to the pattern.
    const auto& v = view();
    // The slot is layer + 1. A value of zero or less for either editor counts as no stored view,
    // and then both are fitted even on the first refresh.
    if (!firstRefresh || v.arpValues[layer + 1] <= 0.0f || v.seqValues[layer + 1] <= 0.0f)
        forBothGroups([](GUI_PatternEditorGroup& g) { g.zoomToFit(); });
    // Refreshes before the page is first laid out (the editor opening) still keep the stored view.
    if (arpGroup.getWidth() > 0) firstRefresh = false;
    // A layer's editors are tinted in the layer's colour.
    if (layer >= 0)
        setColour(findSkinColourId("tint"),
                  layerColourForIndexByte(u8(host.getEngine().preset.layers[layer].keyZone)));
}

// Takes the same route as the toolbar buttons: store, announce, and let the callback show it.
// Numbers outside 0 to 3 are clamped, so 7 becomes 3.
void GUI_ArpeggiatorInstance::setTool(int tool)
{
    view().settings[0] = u8(juce::jlimit(0, 3, tool));
    announce(&view().settings[0]);
}

void GUI_ArpeggiatorInstance::setPlayPosition(float steps)
{
    // The hidden editor gets the position as well. The note preview asks the step grid's group
    // whether a pattern is playing, even in sequencer mode, and a negative position has to reach
    // both.
    forBothGroups([steps](GUI_PatternEditorGroup& g) { g.setPlayPosition(steps); });
    if (steps < 0.0f || view().settings[1] == 0) return;
    // Following keeps the playhead in the middle of the view (the scroll is held inside the pattern).
    auto& group = settings.mode == kSequencerMode ? static_cast<GUI_PatternEditorGroup&>(seqGroup)
                                                  : static_cast<GUI_PatternEditorGroup&>(arpGroup);
    // Steps times zoom is the playhead's x in the pattern. At step 8, zoom 20 and a visible width
    // of 200, the scroll becomes 160 - 100 = 60; at step 2 it would be -60, which is where the
    // limit applies.
    group.setScrollX(steps * group.getZoom() - float(group.getVisibleWidth() / 2));
}

bool GUI_ArpeggiatorInstance::exportMidiFile(const juce::File& file)
{
    return ArpMidiExchange::exportMidiFile(settings, pattern, sequence, file);
}

// Reached from both the import dialog and a file dropped on the sequencer grid. The fields it
// changes are announced as its own edits, so the pattern callback does not refresh; the explicit
// refresh after success does that once.
bool GUI_ArpeggiatorInstance::importMidiFile(const juce::File& file)
{
    const bool ok = ArpMidiExchange::importMidiFile(file, settings, getSequenceModel(),
                                                    [this](const void* field) { announce(field); });
    // A cancelled dialog or an unreadable file leaves the pattern and the view as they were.
    if (!ok) return false;
    updater.triggerAsyncUpdate();
    refreshAll();
    return true;
}

void GUI_ArpeggiatorInstance::savePreset(const juce::String& name)
{
    // The typed name becomes the preset's own name, which names the file.
    EditorText::copyUtf8Bounded(settings.name, sizeof(settings.name), name);
    // The name is read back from the record for saving, so a name too long for the field is saved
    // in the same shortened form that the record holds.
    announce(&settings.name);
    // The completion may run after this page is gone or its list has been closed, so both are
    // checked before the list is refreshed.
    juce::Component::SafePointer<GUI_ArpeggiatorInstance> safe(this);
    ArpPresetActions::save(host, layer, EditorText::readField(settings.name, sizeof(settings.name)),
                           [safe]
                           {
                               if (safe != nullptr && safe->presetList != nullptr) safe->presetList->list.refresh();
                           });
}

// A failed load leaves the page as it is; a successful one re-reads the records and fits both
// editors.
bool GUI_ArpeggiatorInstance::loadPreset(const juce::File& file)
{
    const bool ok = ArpPresetActions::load(host, layer, file);
    if (ok) refreshAll();
    return ok;
}

// Works as a toggle: a visible list is hidden, otherwise a new one is built, replacing a hidden
// list left from before. Without the engine's name cache nothing opens.
void GUI_ArpeggiatorInstance::showArpPresetsMenu()
{
    if (presetList != nullptr && presetList->isVisible())
    {
        presetList->setVisible(false);
        return;
    }
    auto& names = host.getEngine().arpNames;
    if (names == nullptr) return;
    presetList = std::make_unique<GUI_PresetListboxFrame>(*names, "Arp Presets", 500, getTopLevelComponent());
    juce::Component::SafePointer<GUI_ArpeggiatorInstance> safe(this);
    presetList->onClose = [safe]
    {
        // The list asks from its own handler; it goes once that has returned.
        juce::MessageManager::callAsync(
            [safe]
            {
                if (safe != nullptr) safe->presetList.reset();
            });
    };
    presetList->onSave = [safe](const juce::String& name)
    {
        if (safe != nullptr) safe->savePreset(name);
    };
    presetList->onLoad = [safe](const juce::File& file)
    {
        if (safe != nullptr) safe->loadPreset(file);
    };
    // The entries are filled in first, so that the target's current preset name can be selected
    // among them.
    presetList->list.refresh();
    presetList->selectPreset(EditorText::readField(settings.name, sizeof(settings.name)));
    presetList->showAt(presetButton, false, true);
}

juce::File GUI_ArpeggiatorInstance::dragOutFile() const
{
    const auto& preset = host.getEngine().preset;
    // The name may fill its whole field without a terminator, so strnlen stops at the field's
    // size.
    const juce::String presetName(juce::CharPointer_UTF8(preset.properties.name),
                                  strnlen(preset.properties.name, sizeof(preset.properties.name)));
    juce::String layerName = "main";
    if (layer >= 0)
    {
        // The reference keeps the array type, so sizeof(n) is the size of the field. With a plain
        // auto, n would be a pointer and sizeof would give the pointer's size.
        const auto& n = preset.layers[layer].properties.name;
        layerName = juce::String(juce::CharPointer_UTF8(n), strnlen(n, sizeof(n)));
    }
    return PatternMidi::dragOutFile(presetName, layerName);
}

void GUI_ArpeggiatorInstance::showExportDialog()
{
    FileDialog::open(*this,
                     {"Export MIDI File",
                      {},
                      "*.mid",
                      juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles},
                     [this](const juce::Array<juce::File>& files) { exportMidiFile(files.getFirst()); });
}

void GUI_ArpeggiatorInstance::showImportDialog()
{
    // Closing the dialog without a choice leaves the array empty, and getFirst then yields an
    // empty File, which importMidiFile turns down without touching the page.
    FileDialog::open(*this, {"Import MIDI File", {}, "*.mid;*.midi"},
                     [this](const juce::Array<juce::File>& files) { importMidiFile(files.getFirst()); });
}

// The receiving program needs a real file, so the pattern is written to disk before the drag
// starts, and a failed export cancels the drag. The false argument offers the file for copying,
// not moving.
void GUI_ArpeggiatorInstance::startDragOut()
{
    const auto file = dragOutFile();
    if (!exportMidiFile(file)) return;
    juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false, &exportButton);
}

void GUI_ArpeggiatorInstance::ExportButton::mouseDown(const juce::MouseEvent& e)
{
    GUI_ToggleToolbarButton::mouseDown(e);
    // Each press starts as a possible click.
    dragging = false;
}

void GUI_ArpeggiatorInstance::ExportButton::mouseDrag(const juce::MouseEvent& e)
{
    GUI_ToggleToolbarButton::mouseDrag(e);
    // Starts at most one drag-out per press. A movement of 6 pixels still counts as a click, 7
    // begins the drag.
    if (dragging || e.getDistanceFromDragStart() < 7) return;
    // Set before the drag starts, because the sequencer grid consults it when a file hovers over
    // it.
    dragging = true;
    owner.startDragOut();
}

void GUI_ArpeggiatorInstance::ExportButton::mouseUp(const juce::MouseEvent& e)
{
    // The click that ends a drag-out still sees the flag, so it opens no dialog.
    GUI_ToggleToolbarButton::mouseUp(e);
    // Cleared last, which also lets the sequencer grid accept file drops again.
    dragging = false;
}

void GUI_ArpeggiatorInstance::ExportButton::clicked()
{
    if (!dragging) owner.showExportDialog();
}

// Returns whether the value changed, so a caller can tell a repeated value from a new one.
bool GUI_ArpeggiatorInstance::setModulationValue(float value)
{
    if (value == modulationValue) return false;
    modulationValue = value;
    return true;
}

// Once the layout is done, the hook set in connectGroups tells the sequencer group that its strips
// have their sizes.
void GUI_ArpeggiatorInstance::resized() { layout.setLayout({"constants.json", "page_arp.json"}); }
} // namespace Tarq
