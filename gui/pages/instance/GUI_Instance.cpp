/*
 * Builds the settings page by tying controls directly to the memory they edit: bind() registers a
 * control with the editor's directMemory under its field's address and type, and remembers the
 * pair. The constructor fills four cards this way from the engine's instance records, its
 * preferences and, when present, its settings. refresh() and the destructor walk the same pairs,
 * to update the controls and to unbind them. File events arrive in fileChanged(), which refreshes
 * the tuning menu or rereads the preferences and then calls refresh(). Toggles come from
 * addSwitch(), and their titles are the keys findSwitch() looks up.
 */
#include "gui/pages/instance/GUI_Instance.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"

using namespace Tarq;

namespace
{
// bind() takes the field as a void pointer, so this tag alone carries its type and has to match
// the member it points to.
constexpr u32 int8Field = TolvenDirectMemory::typeInt8, int16Field = TolvenDirectMemory::typeInt16,
              int32Field = TolvenDirectMemory::typeInt32, boolField = TolvenDirectMemory::typeBool,
              byteField = TolvenDirectMemory::typeUInt8;

int textColour() { return findSkinColourId("text"); }
int cardColour() { return findSkinColourId("containerFG"); }
} // namespace

GUI_Instance::GUI_Instance(OrvelEditor& e)
    : editor(e), instanceLabel("instanceL", "Instance", textColour(), 22, 33),
      settingsLabel("settingsL", "Settings", textColour(), 22, 33), instanceCard("instance", cardColour(), 10.0f, 1.0f),
      usability("usability", cardColour(), 10.0f, 1.0f), midi("midi", cardColour(), 10.0f, 1.0f),
      system("system", cardColour(), 10.0f, 1.0f), tuningMenu(microtuning, e.orvelProcessor)
{
    setName("instance");
    setComponentID("instance");
    auto& engine = *editor.engine;
    auto& sound = engine.instance.sound;
    auto& scaleRecord = engine.instance.scale;

    tuning.setRange(400.0, 480.0, 1.0);
    tuning.setSnapValue(440.0, 0.15);
    transpose.setRange(-3.0, 3.0, 1.0);
    transpose.setSnapValue(0.0, 0.15);
    outGain.setItems("-6db | 0db | +6db");
    tempoSync.setItems("Half | Normal | Double");
    arpVelocity.setItems("First | Last");
    arpSync.setItems("Hard | Soft");
    pdc.setItems("Off | On | Fixed");
    // Item ids start at 1 because a juce::ComboBox uses 0 for "nothing selected". A "-" becomes a
    // separator and uses up no id, so in the scale modes "Custom" is 1 and "Major" is 2, not 3.
    const auto fill = [](juce::ComboBox& box, const juce::StringArray& items)
    {
        int id = 1;
        for (const auto& item : items)
            if (item == "-")
                box.addSeparator();
            else
                box.addItem(item, id++);
    };
    fill(scale, {"Off", "Ext + Int", "Ext", "Int"});
    fill(scaleRoot, {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"});
    fill(scaleMode, {"Custom", "-", "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian"});

    // The tuning needs 16 bits: its range of 400 to 480 doesn't fit an int8, which ends at 127.
    bind(tuning, &sound.tuning, int16Field);
    bind(transpose, &sound.octave, int8Field);
    bind(outGain, &sound.setting6, int8Field);
    bind(tempoSync, &sound.tempoMode, int8Field);
    bind(arpVelocity, &sound.settings7[0], int8Field);
    bind(arpSync, &sound.arpMode, int8Field);
    bind(pdc, &sound.latencyMode, int8Field);
    bind(scale, &scaleRecord.enable, int8Field);
    bind(scaleRoot, &scaleRecord.param1, int8Field);
    bind(scaleMode, &scaleRecord.param2, int8Field);

    // The label text is the component's own name, so renaming a control in the header also changes
    // what the card shows.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&tuning, &transpose, &outGain, &tempoSync,
                                                                      &arpVelocity, &arpSync, &pdc, &microtuning,
                                                                      &scale, &scaleRoot, &scaleMode})
    {
        instanceCard.addAndMakeVisible(c);
        instanceCard.addLabel(c->getName());
    }
    addAndMakeVisible(instanceLabel);
    addAndMakeVisible(instanceCard);

    auto& prefs = *engine.preferences;
    auto* settings = engine.settings.get();
    // JUCE parents don't own their children, so each heading label is kept alive in `owned`.
    for (auto* card : {&usability, &midi, &system})
    {
        const juce::String heading = card == &usability ? "Usability" : card == &midi ? "MIDI" : "System";
        auto label = std::make_unique<GUI_Label>(heading, heading, textColour(), 23, 33);
        card->addAndMakeVisible(*label);
        owned.push_back(std::move(label));
    }
    addSwitch(usability, "Single click preset load", &prefs.singleClickPresetLoad, boolField);
    addSwitch(usability, "Start in retro mode", &prefs.startRetro, boolField);
    addSwitch(usability, "Full Keyboard mode", &prefs.keyHookMode, byteField);
    addSwitch(usability, "Unbounded mouse", &prefs.unboundedMouse, boolField);
    addSwitch(usability, "Accessible keyboard", &prefs.accessibleKeyboard, boolField);
    auto& presetSelect = addSwitch(midi, "Midi preset-select", &prefs.midiPresetSelect, boolField);
    auto& volumeExpression = addSwitch(midi, "Midi volume/expression", &prefs.midiVolumeExpression, boolField);
    addSwitch(midi, "Midi cc", &prefs.midiCC, boolField);
    {
        auto label = std::make_unique<GUI_Label>("Middle C OctaveL", "Middle C Octave", textColour(), 24, 33);
        midi.addAndMakeVisible(*label);
        owned.push_back(std::move(label));
        middleC.setRange(2.0, 4.0, 1.0);
        midi.addAndMakeVisible(middleC);
        bind(middleC, &prefs.midiMiddleC, int32Field);
    }
    addSwitch(system, "Confirm file operations", &prefs.confirmFileOps, boolField);
    addSwitch(system, "Split meta-data", &prefs.splitMetaData, boolField);
    // Without settings these two switches don't exist, and findSwitch() returns null for their
    // names.
    if (settings != nullptr)
    {
        addSwitch(system, "Limit animations", &settings->limitAnimations, boolField);
        addSwitch(system, "Use hardware acceleration", &settings->hardwareAcceleration, boolField);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*>{&settingsLabel, &usability, &midi, &system})
        addAndMakeVisible(c);
    outerFrame.setAccessible(false);

    // The reactions hold pointers to two switches that live in `owned`. The unique_ptrs keep those
    // addresses stable when the vector grows. The object has to exist before the two callbacks
    // below can fire, as they use it without a check.
    reactions = std::make_unique<GUI_InstanceReactions>(editor, GUI_InstanceReactions::Controls{&presetSelect, &volumeExpression});
    arpSync.onValueChange = [this] { reactions->arpSyncChanged(); };
    pdc.onValueChange = [this] { reactions->latencyModeChanged(); };
    // Both switches depend on "Midi cc". Their enabled state isn't a bound field, so refresh() has
    // to set it again after the preferences change.
    presetSelect.setEnabled(prefs.midiCC);
    volumeExpression.setEnabled(prefs.midiCC);
    tuningMenu.refreshTuning();
    // resized() uses the layout without a null check, so the page must not be given a size before
    // this point.
    layout = std::make_unique<LayoutSupport>(*this);
    // Registered last, so that a file event finds the switches, reactions and layout in place.
    if (engine.watcher != nullptr) engine.watcher->addListener(this);
}

GUI_Instance::~GUI_Instance()
{
    // The watcher goes first, so no new event is directed at a page that is being taken apart. The
    // controls are unbound while they still exist, as the members die only after this body.
    if (editor.engine->watcher != nullptr) editor.engine->watcher->removeListener(this);
    for (const auto& [c, field] : bindings)
        editor.directMemory.unbind(c);
    editor.directMemory.removeOwner(this);
}

// Stores bare pointers only: the field has to stay where it is for as long as the page is bound to
// it.
void GUI_Instance::bind(juce::Component& c, void* field, u32 type)
{
    editor.directMemory.bind(&c, field, type);
    bindings.emplace_back(&c, field);
}

// Adds a toggle and its label to the card, binds the toggle and hands it to `owned`. The returned
// reference stays valid for the page's lifetime, because the vector moves only the pointers.
GUI_iOSToggle& GUI_Instance::addSwitch(GUI_Card& card, const juce::String& name, void* field, u32 type)
{
    auto toggle = std::make_unique<GUI_iOSToggle>(name, true, 12.0f);
    // Layouts find components by name paths, so a "/" in the text can't stay in the name.
    const auto layoutName = name.replaceCharacter('/', '-');
    toggle->setName(layoutName);
    // The title keeps the original text for findSwitch(): "Midi volume/expression" is named "Midi
    // volume-expression", and its label "Midi volume-expressionL".
    toggle->setTitle(name);
    toggle->setClickingTogglesState(true);
    // The card's label names the switch: a text of its own would be cut to a letter or two beside it.
    toggle->setButtonText({});
    card.addAndMakeVisible(*toggle);
    card.addLabel(name)->setName(layoutName + "L");
    bind(*toggle, field, type);
    // Taken before the move below, which leaves `toggle` null.
    auto& result = *toggle;
    owned.push_back(std::move(toggle));
    return result;
}

// `owned` also holds the heading labels, which the cast skips. The title must match exactly,
// including case and any "/"; without a match the result is null.
GUI_iOSToggle* GUI_Instance::findSwitch(const juce::String& name) const
{
    for (const auto& c : owned)
        if (auto* t = dynamic_cast<GUI_iOSToggle*>(c.get()); t != nullptr && t->getTitle() == name) return t;
    return nullptr;
}

void GUI_Instance::refresh()
{
    // Goes from the fields to the controls, for use after something other than the page's controls
    // has written the fields.
    for (const auto& [c, field] : bindings)
        editor.directMemory.updateComponent(c);
    const bool cc = editor.engine->preferences->midiCC;
    if (auto* s = findSwitch("Midi preset-select")) s->setEnabled(cc);
    if (auto* s = findSwitch("Midi volume/expression")) s->setEnabled(cc);
    tuningMenu.refreshTuning();
}

void GUI_Instance::fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent event)
{
    // Any kind of event on a scale file counts, also a deletion or a rename, since each may change
    // what the menu has to offer.
    if (file.hasFileExtension("scl"))
    {
        tuningMenu.refreshTuning();
        return;
    }
    // The cheap name test comes first, then the full path, because a file of the same name may lie
    // in another folder. The old-name half of a rename is passed over.
    if (file.getFileName() != "preferences.json" || event == FileSystemWatcher::fileRenamedOldName) return;
    auto& prefs = *editor.engine->preferences;
    if (file != prefs.getFile()) return;
    // read() overwrites the shared preferences, so the old values are copied first. The messages
    // below go out only for a value that really changed, and after the page itself has been
    // refreshed.
    const bool sortByName = prefs.sortByName, singleClick = prefs.singleClickPresetLoad;
    prefs.read();
    refresh();
    editor.repaint();
    if (prefs.sortByName != sortByName) editor.sendActionMessage("sortOrder_changed");
    if (prefs.singleClickPresetLoad != singleClick) editor.sendActionMessage("singleClickPresetLoad_changed");
}

void GUI_Instance::resized()
{
    layout->setLayout({"constants.json", "page_instance.json"});
}
