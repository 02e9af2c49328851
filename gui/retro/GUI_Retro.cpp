/*
 * Builds and runs the retro panel: five sound sections, an output group, the librarian, an info
 * area and a few status lights, all working on the engine's preset and instance data. Controls are
 * bound to fields through the editor's direct memory, and callbacks registered there keep LEDs and
 * effects in step with a changed field. Each section is built first and then filled with parts
 * registered by name, because the display updates look their LEDs up by those names. updateDisplay
 * advances the meters and fades, refresh brings the displays in line with the data, and
 * skinChanged hands new pictures to the children that exist by then.
 */
#include "gui/retro/GUI_Retro.h"

#include "content/library/PresetNameCache.h"
#include "engine/OS.h"
#include "engine/FxGroupApply.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Assets.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "foundation/ValueTexts.h"
#include "foundation/platform/ImageDecoder.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/retro/GUI_RetroWrapper.h"
#include "gui/skin/PopupPlacement.h"

#include <cstring>

using namespace Tarq;

namespace
{
using DM = TolvenDirectMemory;
// Type tags that go to the direct memory together with a field's address. They have to match the
// field: byteType for the one-byte values, wordType for the reverb's pre-delay, flagType for
// enable bytes and textType for the type and mode texts.
constexpr juce::uint32 byteType = 0x20000, wordType = 0x40000, flagType = 0x60000, textType = 0x70010;
constexpr int textColourId = 0x2000004;

const juce::StringArray& filterKinds()
{
    // These are the spellings stored at the front of the filter's type text, so the notch kind is
    // "ntch" here while its LED is named "notch". The order is the one the type button steps
    // through.
    static const juce::StringArray kinds{"lp", "hp", "bp", "ntch"};
    return kinds;
}

const juce::StringArray& filterSlopes()
{
    static const juce::StringArray slopes{"6", "12", "24"};
    return slopes;
}

const juce::StringArray& delayModes()
{
    // Each mode text is also the name of its LED, and with a "C" added the name of its click area,
    // so renaming one here changes all three and the stored text.
    static const juce::StringArray modes{"mono", "stereo", "cross", "pingpong"};
    return modes;
}

const juce::StringArray& reverbTypes()
{
    // The order matters beyond stepping: updateReverbDisplay treats indices 0 to 2 as one group
    // and the rest as the other, matching the two halves of the names picture.
    static const juce::StringArray types{"room", "hall", "arena", "nuclear", "solar", "nova", "space", "singularity"};
    return types;
}

juce::String readText(const char* field)
{
    // The same 16-byte bound is used by writeTypeText, so a change of the field size has to be
    // made in both places.
    return EditorText::readField(field, 16);
}

// Every descendant of the type, depth first (each child, then its own descendants).
template <typename T, typename Fn> void forEachDescendant(juce::Component& root, Fn&& fn)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<T*>(child)) fn(*found);
        // The callable is passed on as an lvalue because the loop needs it again for the next
        // sibling; forwarding it could leave a moved-from object behind.
        forEachDescendant<T>(*child, fn);
    }
}

juce::String nextIn(const juce::StringArray& cycle, const juce::String& value)
{
    // Wraps at the end: "pingpong" is index 3 of 4, and (3 + 1) % 4 leads back to "mono". A value
    // that is not in the list gives an empty string, which the type buttons take as "leave the
    // field alone".
    const int i = cycle.indexOf(value);
    return i < 0 ? juce::String() : cycle[(i + 1) % cycle.size()];
}
} // namespace

void GUI_Retro::Group::mouseUp(const juce::MouseEvent& e)
{
    // A right-button press that turned into a drag does not count as a request for the menu.
    if (e.mods.isPopupMenu() && !e.mouseWasDraggedSinceMouseDown() && menuCallback) menuCallback();
}

GUI_Retro::GUI_Retro(OrvelEditor& e)
    : editor(e), preset(e.engine->preset), instance(e.engine->instance)
{
    setName("retroPanel");
    infoArea = std::make_unique<GUI_RetroInfoArea>(editor);
    // getLibrarianSettings runs here before the librarian exists, so it must not touch that
    // pointer itself; its callbacks do, but they are called later.
    librarian = std::make_unique<retro::GUI_Retro_Librarian>(getLibrarianSettings(), editor);
    midiLed.setAccessible(false);
    contrast.setAccessible(false);
    setSize(panelWidth, panelHeight);
    // Opaque promises JUCE that paint fills the whole area, which is why paint has a fallback
    // pattern for a missing background.
    setOpaque(true);

    // The librarian listens to two senders, and the destructor has to take it off both before it
    // goes away.
    editor.addActionListener(librarian.get());
    editor.orvelProcessor.addActionListener(librarian.get());

    auto& dm = editor.directMemory;
    // The librarian works on its own copy of the settings, so a change of the engine's preview
    // switch has to be copied over, reduced to 0 or 1.
    dm.addCallback([this] { librarian->settings.defaultPreview = instance.sound.previewOn != 0 ? 1 : 0; }, this,
                   &instance.sound.previewOn, byteType, false);

    addFront_FilterModifier();
    addAndMakeVisible(*librarian);
    addAndMakeVisible(*infoArea);
    addFront_AmpModifier();
    addFront_MainFilter();
    addFront_MainDelay();
    addFront_MainReverb();
    addFront_Output();

    midiLed.style = GUI_RetroLED::midi;
    midiLed.repaint();
    addAndMakeVisible(midiLed);

    dm.bind(contrast, &instance.ui.retroContrast, byteType);
    dm.addCallback(
        [this]
        {
            // The contrast byte is read as signed and mapped to opacity: 0 gives 0.25, so the
            // displays never vanish at that setting, 50 gives 0.625 and 100 gives 1.0.
            const float alpha = float(juce::int8(instance.ui.retroContrast)) * 0.0075f + 0.25f;
            librarian->setAlpha(alpha);
            infoArea->setAlpha(alpha);
        },
        this, &instance.ui.retroContrast, byteType, true);
    addAndMakeVisible(contrast);
    // Restarting the timer on each change puts the save off until the knob has rested for 100 ms,
    // so a drag does not write the preferences at each step.
    contrast.onValueChange = [this] { startTimer(100); };

    // These icons are added hidden; showLoadIcon and showSaveIcon make theirs visible when needed.
    for (auto* icon : {&hddLoad, &hddSave, &hddDelete, &hdd})
        addChildComponent(*icon);

    layout = std::make_unique<LayoutSupport>(*this);
    layout->setLayout({"constants.json", "retro_front.json"});
    PresetNameCache::getInstance()->sendActionMessage("propertiesReady");

    // Every dial, switch and the screw stand for an engine field; the log says how many found theirs.
    int controls = 0, bound = 0;
    std::function<void(juce::Component&)> count = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            // Buttons count only when named "power", since the type and slope buttons write their
            // texts through click handlers and have no binding to find.
            const bool dial = dynamic_cast<GUI_RetroDial*>(child) != nullptr;
            if (dial || dynamic_cast<GUI_RetroScrew*>(child) != nullptr
                || (dynamic_cast<GUI_RetroButton*>(child) != nullptr && child->getName() == "power"))
            {
                ++controls;
                if (editor.directMemory.getBinding(child) != nullptr) ++bound;
            }
            // The inside of a dial is not searched, so its own child components cannot add to the
            // count.
            if (!dial) count(*child);
        }
    };
    count(*this);
    Logging::logMessage("retro panel: " + juce::String(bound) + " of " + juce::String(controls) + " controls bound",
                        LogLevel::debug);
}

GUI_Retro::~GUI_Retro()
{
    // Everything that could still call into the panel is cut off first: the timer, the two action
    // senders, then the direct memory callbacks that captured this.
    stopTimer();
    editor.orvelProcessor.removeActionListener(librarian.get());
    editor.removeActionListener(librarian.get());
    auto& dm = editor.directMemory;
    dm.removeOwner(this);
    for (auto* section : {&filterMod, &mainFilter, &mainDelay, &ampMod, &mainReverb})
    {
        // addPower registers its callback under the LED and addControl binds the parts themselves,
        // so removing the panel as owner does not reach them and each one has to be removed by its
        // own address.
        dm.removeOwner(&section->led);
        for (auto* part : section->parts)
            dm.removeOwner(part);
    }
    // The layout was created with a reference to this panel, so it is released while the panel's
    // members are still alive.
    layout.reset();
}

FX_CHAIN_PRESET& GUI_Retro::mainChain()
{
    return preset.fxGroups[kMainFxGroup].chain;
}

GUI_Retro::Section& GUI_Retro::getSection(const juce::String& name)
{
    for (auto* s : {&filterMod, &mainFilter, &mainDelay, &ampMod, &mainReverb})
        if (s->group.getName() == name) return *s;
    // An unknown name yields the filter modifier section, because a reference has to be returned.
    // Callers that must tell the difference compare the group's name, as findControl does.
    return filterMod;
}

juce::Component* GUI_Retro::findControl(const juce::String& section, const juce::String& name)
{
    auto& s = getSection(section);
    // Rejects the fallback section that getSection returns for an unknown name; otherwise a
    // misspelt section would find controls of the filter modifier.
    if (s.group.getName() != section) return nullptr;
    // The power button and its LED are members of the section and are not entered in byName, so
    // they are answered before the lookup.
    if (name == "power") return &s.power;
    if (name == "led") return &s.led;
    const auto it = s.byName.find(name);
    return it != s.byName.end() ? it->second : nullptr;
}

// ---- building ----

void GUI_Retro::addControl(juce::Component& parent, const ControlSpec& spec)
{
    auto* control = spec.control;
    control->setName(spec.label);
    if (auto* dial = dynamic_cast<GUI_Dial*>(control))
    {
        // The label serves as the component's name, while the title can spell out a short form,
        // such as "resonance" for "res".
        dial->setTitle(spec.title != nullptr ? spec.title : spec.label);
        dial->styleName = "retro";
        // Float fields move without steps, all other types in whole numbers.
        dial->setRange(spec.minimum, spec.maximum, spec.type == DM::typeFloat ? 0.0 : 1.0);
        // Ranges that reach below zero snap to the centre. The width is 15% of the whole range, so
        // -127 to 127 gives 0.15 * 254 = 38.1.
        if (spec.minimum < 0) dial->setSnapValue(0.0, 0.15 * double(spec.maximum - spec.minimum));
    }
    parent.addAndMakeVisible(*control);
    if (spec.field != nullptr) editor.directMemory.bind(*control, spec.field, spec.type);
}

void GUI_Retro::addPower(Section& section, const juce::String& label, juce::uint8* flag)
{
    section.power.setName("power");
    section.power.setTitle(label);
    section.cover.addAndMakeVisible(section.power);
    section.led.setName("led");
    section.led.style = GUI_RetroLED::power;
    section.led.repaint();
    section.cover.addAndMakeVisible(section.led);
    // The button is bound before the LED's callback is added, because that callback reads the
    // button's toggle state and not the flag itself. The LED is named as the callback's owner, and
    // the destructor removes it under that address.
    editor.directMemory.bind(section.power, flag, flagType);
    editor.directMemory.addCallback([&section] { section.led.showLevel(section.power.getToggleState() ? 1.0f : 0.0f); },
                                    &section.led, flag, flagType, true);
}

juce::PopupMenu GUI_Retro::buildLockMenu(Section& section)
{
    // The lock byte holds two independent bits: bit 0 for "locked" and bit 1 for "global off".
    // Each item flips its own bit with XOR, so choosing "global off" on a byte of 1 gives 3 and
    // the lock stays set.
    auto* lock = section.lockByte;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&section.group.getLookAndFeel());
    juce::Component::SafePointer<GUI_Retro> safe(this);
    menu.addItem("locked", true, (*lock & 1) != 0, [lock] { *lock ^= 1; });
    menu.addItem("global off", true, (*lock & 2) != 0,
                 [safe, lock]
                 {
                     *lock ^= 2;
                     // The menu is shown asynchronously and the panel may be deleted before an
                     // item is chosen, hence the SafePointer. The covers are updated directly
                     // because the byte was changed without telling the direct memory.
                     if (safe != nullptr) safe->updateCoverEnablement();
                 });
    return menu;
}

void GUI_Retro::addMenuButton_Locks(Section& section)
{
    // The menu is built anew on each request, so its ticks show the lock byte as it is at that
    // moment.
    section.group.menuCallback = [this, &section]
    { buildLockMenu(section).showMenuAsync(PopupPlacement::menuOptions(section.group)); };
}

void GUI_Retro::updateCoverEnablement()
{
    for (auto* s : {&filterMod, &mainFilter, &mainDelay, &ampMod, &mainReverb})
        s->cover.updateEnablement();
}

void GUI_Retro::buildSection(Section& section, const juce::String& label, const juce::String& description,
                             juce::uint8* flag, juce::uint8* lockByte)
{
    // The byte is stored first because the menu callback reads it through the section later on.
    section.lockByte = lockByte;
    addPower(section, label, flag);
    section.group.setTitle(description);
    section.group.setDescription(description);
    section.group.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    section.group.addAndMakeVisible(section.cover);
    // The cover is a container between the group and its controls; it is kept out of the
    // accessibility tree so that it does not appear as a level of its own.
    section.cover.accessibilityIgnored = true;
    section.cover.watchFlag(editor.directMemory, lockByte);
    // Bit 1 of the lock byte, "global off", disables the cover and with it the controls inside.
    // Bit 0 has no influence here, so a locked section can still be edited.
    section.cover.predicate = [lockByte] { return (*lockByte & 2) == 0; };
    section.cover.updateEnablement();
    addMenuButton_Locks(section);
    addAndMakeVisible(section.group);
}

// Creates a dial, hands it to the section's parts and binds it to the field. The label becomes its
// key in byName, so it has to be unique within the section. A negative midiSlot leaves the dial
// without a MIDI learn target; other values index the instance's controller table and should not
// be used twice on this panel.
GUI_RetroDial& GUI_Retro::addDial(Section& section, const char* label, const char* title, int minimum, int maximum,
                                  void* field, juce::uint32 type, int midiSlot)
{
    auto* dial = new GUI_RetroDial();
    section.parts.add(dial);
    addControl(section.cover, {dial, label, title, minimum, maximum, field, type});
    if (midiSlot >= 0) dial->setMidiLearnTarget(editor.engine, &instance.midiLearn.controllers[midiSlot]);
    section.byName[label] = dial;
    return *dial;
}

GUI_RetroLED& GUI_Retro::addLed(Section& section, const char* label)
{
    auto* led = new GUI_RetroLED(label);
    // Being in parts matters for teardown, since the destructor walks that array to remove direct
    // memory owners.
    section.parts.add(led);
    led->style = GUI_RetroLED::type;
    section.cover.addAndMakeVisible(*led);
    led->repaint();
    section.byName[label] = led;
    return *led;
}

BlankButton& GUI_Retro::addClickArea(Section& section, const char* label, std::function<void()> onClick)
{
    auto* area = new BlankButton();
    section.parts.add(area);
    area->setName(label);
    area->onClick = std::move(onClick);
    section.cover.addAndMakeVisible(*area);
    section.byName[label] = area;
    return *area;
}

GUI_RetroButton& GUI_Retro::addTypeButton(Section& section, const char* label, int row, std::function<void()> onClick)
{
    auto* button = new GUI_RetroButton(row);
    section.parts.add(button);
    button->setName(label);
    // A click moves on to the next type instead of switching something on or off, so the button
    // must not keep a toggle state.
    button->setClickingTogglesState(false);
    button->onClick = std::move(onClick);
    section.cover.addAndMakeVisible(*button);
    section.byName[label] = button;
    return *button;
}

void GUI_Retro::addFront_FilterModifier()
{
    auto& m = preset.filterMod;
    buildSection(filterMod, "filter mod", "filter mod", &m.enable, &instance.sound.filterModFlags);
    const struct
    {
        const char* label;
        const char* title;
        void* field;
    } rows[] = {{"env", "envelope", &m.envelope}, {"cutoff", nullptr, &m.cutoff}, {"res", "resonance", &m.resonance},
                {"atk", "attack", &m.attack},     {"dec", "decay", &m.decay},   {"sus", "sustain", &m.sustain},
                {"rel", "release", &m.release}};
    // The seven dials take controller slots 22 to 28 in row order. Reordering the rows would
    // attach existing MIDI assignments to different dials.
    int slot = 22;
    for (const auto& row : rows)
        addDial(filterMod, row.label, row.title, -127, 127, row.field, byteType, slot++);
}

void GUI_Retro::addFront_AmpModifier()
{
    auto& m = preset.ampMod;
    buildSection(ampMod, "amp mod", "amp mod", &m.enable, &instance.sound.ampModFlags);
    const struct
    {
        const char* label;
        const char* title;
        void* field;
    } rows[] = {{"pan", nullptr, &m.pan},         {"spike", nullptr, &m.spike}, {"spread", nullptr, &m.spread},
                {"atk", "attack", &m.attack},     {"dec", "decay", &m.decay},   {"sus", "sustain", &m.sustain},
                {"rel", "release", &m.release}};
    // Continues after the filter modifier with slots 29 to 35, again tied to the row order.
    int slot = 29;
    for (const auto& row : rows)
        addDial(ampMod, row.label, row.title, -127, 127, row.field, byteType, slot++);
}

void GUI_Retro::addFront_MainFilter()
{
    auto& f = mainChain().filter;
    buildSection(mainFilter, "filter", "main filter", &f.enable, &instance.sound.settings15[1]);
    // Unlike the two modifier sections, the main effects need more than their flag: the effect may
    // still have to be put into the chain.
    mainFilter.power.onClick = [this] { mainEffectPowered(FXId::kFilter); };
    // The stored text joins kind and slope, as in "lp24", so each button replaces one half. If the
    // current half is not recognised, the next value is empty and nothing is written.
    addTypeButton(mainFilter, "type", 2, [this] { if (auto k = nextFilterKind(getFilterKind()); k.isNotEmpty()) setFilterKind(k); });
    addTypeButton(mainFilter, "slope", 2,
                  [this] { if (auto s = nextFilterSlope(getFilterSlope()); s.isNotEmpty()) setFilterSlope(s); });
    addDial(mainFilter, "cutoff", nullptr, 0, 127, &f.cutoff, byteType, 9);
    addDial(mainFilter, "res", "resonance", 0, 127, &f.resonance, byteType, 10);
    for (const char* led : {"lp", "hp", "bp", "notch", "6", "12", "24"})
        addLed(mainFilter, led);
    // Pairs the click area's name with the text to store; the notch area is the one where the two
    // differ by more than the added "C".
    const std::pair<const char*, const char*> kinds[] = {{"lpC", "lp"}, {"hpC", "hp"}, {"bpC", "bp"}, {"notchC", "ntch"}};
    for (const auto& [area, kind] : kinds)
        addClickArea(mainFilter, area, [this, k = juce::String(kind)] { setFilterKind(k); });
    const std::pair<const char*, const char*> slopes[] = {{"6C", "6"}, {"12C", "12"}, {"24C", "24"}};
    for (const auto& [area, slope] : slopes)
        addClickArea(mainFilter, area, [this, s = juce::String(slope)] { setFilterSlope(s); });
    auto& dm = editor.directMemory;
    // The LEDs follow the field and not the click, so a type changed from elsewhere shows up here
    // too.
    dm.addCallback([this] { updateFilterDisplay(); }, this, &f.enable, flagType, false);
    dm.addCallback([this] { updateFilterDisplay(); }, this, f.type, textType, false);
}

void GUI_Retro::addFront_MainDelay()
{
    auto& d = mainChain().delay;
    buildSection(mainDelay, "delay", "main delay", &d.enable, &instance.sound.settings15[2]);
    mainDelay.power.onClick = [this] { mainEffectPowered(FXId::kDelay); };
    addTypeButton(mainDelay, "type", 1, [this] { if (auto m = nextDelayMode(readText(mainChain().delay.mode)); m.isNotEmpty()) setDelayMode(m); });
    addDial(mainDelay, "mix", nullptr, 0, 127, &d.mix, byteType, 11);
    // The time dial passes -1 and so gets no MIDI learn target. Its text depends on the sync flag,
    // which is read each time the text is made, so the same value can read as a note length or as
    // a time.
    auto& time = addDial(mainDelay, "time", nullptr, 0, 127, &d.time, byteType, -1);
    time.textFromValueFunction = [this](double v) { return formatSyncOrTime(mainChain().delay.sync != 0, v); };
    addDial(mainDelay, "f-back", "feedback", 0, 127, &d.feedback, byteType, 13);
    addDial(mainDelay, "mod", "modulation", 0, 127, &d.modulation, byteType, 12);
    addDial(mainDelay, "lo-cut", "low-cut", 0, 127, &d.lowCut, byteType, 14);
    addDial(mainDelay, "hi-cut", "high-cut", 0, 127, &d.highCut, byteType, 15);
    for (const char* led : {"mono", "stereo", "cross", "pingpong"})
        addLed(mainDelay, led);
    for (const auto& mode : delayModes())
        addClickArea(mainDelay, (mode + "C").toRawUTF8(), [this, mode] { setDelayMode(mode); });
    auto& dm = editor.directMemory;
    dm.addCallback([this] { updateDelayDisplay(); }, this, &d.enable, flagType, false);
    dm.addCallback([this] { updateDelayDisplay(); }, this, d.mode, textType, false);
    // A changed delay time is applied to the main effect group explicitly, whatever it was that
    // changed the field.
    dm.addCallback([this] { OSHelpers::FX::applyFxGroupDelay(*editor.engine, kMainFxGroup); }, this, &d.time, byteType, false);
}

void GUI_Retro::addFront_MainReverb()
{
    auto& r = mainChain().reverb;
    buildSection(mainReverb, "reverb", "main reverb", &r.enable, &instance.sound.settings15[3]);
    mainReverb.power.onClick = [this] { mainEffectPowered(FXId::kReverb); };
    addTypeButton(mainReverb, "type", 1, [this] { setReverbType(nextReverbType(readText(mainChain().reverb.type))); });
    addDial(mainReverb, "mix", nullptr, 0, 127, &r.mix, byteType, 16);
    // Pre-delay runs to 1000 and does not fit a byte, so it is the one dial here bound with
    // wordType.
    auto& preDelay = addDial(mainReverb, "pre-dly", "pre-delay", 0, 1000, &r.preDelay, wordType, -1);
    preDelay.setTextValueSuffix(" ms");
    addDial(mainReverb, "dec", "decay", 0, 127, &r.decay, byteType, 18);
    addDial(mainReverb, "mod", "modulation", 0, 127, &r.modulation, byteType, 17);
    addDial(mainReverb, "lo-cut", "low-cut", 0, 127, &r.lowCut, byteType, 19);
    addDial(mainReverb, "hi-cut", "high-cut", 0, 127, &r.highCut, byteType, 20);
    // LEDs and click areas are made for all eight types; updateReverbDisplay then hides those of
    // the group that is not shown.
    for (const auto& type : reverbTypes())
        addLed(mainReverb, type.toRawUTF8());
    for (const auto& type : reverbTypes())
        addClickArea(mainReverb, (type + "C").toRawUTF8(), [this, type] { setReverbType(type); });
    // The names picture is a child of the group and not of the cover, and being added after the
    // cover it lies above it.
    mainReverb.group.addAndMakeVisible(reverbNames);
    auto& dm = editor.directMemory;
    dm.addCallback([this] { updateReverbDisplay(); }, this, r.type, textType, false);
    dm.addCallback([this] { updateReverbDisplay(); }, this, &r.enable, flagType, false);
    dm.addCallback([this] { OSHelpers::FX::applyFxGroupReverb(*editor.engine, kMainFxGroup); }, this, &r.preDelay, wordType, false);
}

void GUI_Retro::addFront_Output()
{
    output.addAndMakeVisible(meterL);
    output.addAndMakeVisible(meterR);
    output.setTitle("output");
    output.setDescription("output");
    output.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    addControl(output, {&outputDial, "output", "output", 0, 127, &preset.properties.output, byteType});
    outputDial.setMidiLearnTarget(editor.engine, &instance.midiLearn.controllers[21]);
    logos.setAccessible(false);
    const auto [data, size] = getAssetData("retro/logos.png");
    // A missing asset leaves an invalid image, and the button then simply has no picture. The
    // hover picture is derived from the normal one, so one file is enough.
    const auto picture = data != nullptr ? ImageDecoder::decode(data, size_t(size), "retro/logos.png") : juce::Image();
    const auto hovered = adjustBrightnessContrast(picture, 30.0f, 30.0f);
    logos.setImages(true, true, true, picture, 1.0f, {}, hovered, 1.0f, {}, {}, 1.0f, {});
    logos.onClick = [this] { editor.showBackPanel(); };
    output.addAndMakeVisible(logos);
    addAndMakeVisible(output);
}

// ---- type texts ----

juce::String GUI_Retro::getFilterKind() const
{
    // The text is lower-cased first, so "LP24" is recognised as "lp". A text that starts with none
    // of the kinds gives an empty result.
    const auto text = readText(preset.fxGroups[kMainFxGroup].chain.filter.type).toLowerCase();
    for (const auto& kind : filterKinds())
        if (text.startsWith(kind)) return kind;
    return {};
}

juce::String GUI_Retro::getFilterSlope() const
{
    const auto text = readText(preset.fxGroups[kMainFxGroup].chain.filter.type);
    // None of the slopes is the ending of another, so the order of the tests does not matter:
    // "lp12" ends with "12" and with neither "6" nor "24".
    for (const auto& slope : filterSlopes())
        if (text.endsWith(slope)) return slope;
    return {};
}

juce::String GUI_Retro::nextFilterKind(const juce::String& kind) { return nextIn(filterKinds(), kind); }
juce::String GUI_Retro::nextFilterSlope(const juce::String& slope) { return nextIn(filterSlopes(), slope); }
juce::String GUI_Retro::nextDelayMode(const juce::String& mode) { return nextIn(delayModes(), mode); }

juce::String GUI_Retro::nextReverbType(const juce::String& type)
{
    const int i = reverbTypes().indexOf(type);
    // Unlike the other cycles, this one always yields a type: an unknown text starts over at
    // "room", and so does "singularity", the last entry.
    return reverbTypes()[i < 0 || i + 1 >= reverbTypes().size() ? 0 : i + 1];
}

void GUI_Retro::writeTypeText(char* field, const juce::String& text)
{
    // The order counts: the bounded copy changes the preset, fieldChanged tells the callbacks
    // registered on this field, and the engine then takes over the new preset data.
    EditorText::copyUtf8Bounded(field, 16, text);
    editor.directMemory.fieldChanged(field);
    editor.engine->updateFromPreset();
}

void GUI_Retro::setFilterKind(const juce::String& kind)
{
    // The other half is read back from the same field before it is overwritten: with "lp24"
    // stored, choosing "hp" keeps the slope and writes "hp24".
    writeTypeText(mainChain().filter.type, kind + getFilterSlope());
}

void GUI_Retro::setFilterSlope(const juce::String& slope)
{
    writeTypeText(mainChain().filter.type, getFilterKind() + slope);
}

void GUI_Retro::setDelayMode(const juce::String& mode)
{
    writeTypeText(mainChain().delay.mode, mode);
}

void GUI_Retro::setReverbType(const juce::String& type)
{
    writeTypeText(mainChain().reverb.type, type);
}

void GUI_Retro::mainEffectPowered(int fxId)
{
    auto& engine = *editor.engine;
    auto& chain = mainChain();
    // Judges by the enable byte and not by the button, so the byte must already hold the new state
    // when this is called.
    const auto* enable = FXId::enableByte(chain, fxId);
    if (enable != nullptr && *enable != 0 && !OSHelpers::FX::isInChain(chain, fxId))
    {
        // Switching on an effect that is not yet in the chain has to insert it first. That can
        // change more than the one flag, so all bound controls are updated, and the plain apply
        // calls below are skipped.
        OSHelpers::FX::addNewEffect(engine, kMainFxGroup, fxId, -1, -1);
        editor.directMemory.updateAll();
        return;
    }
    // Reached when the effect is being switched off or already sits in the chain; then applying
    // its settings to the group is enough.
    if (fxId == FXId::kFilter) OSHelpers::FX::applyFxGroupFilter(engine, kMainFxGroup);
    if (fxId == FXId::kDelay) OSHelpers::FX::applyFxGroupDelay(engine, kMainFxGroup);
    if (fxId == FXId::kReverb) OSHelpers::FX::applyFxGroupReverb(engine, kMainFxGroup);
}

// ---- displays ----

void GUI_Retro::updateFilterDisplay()
{
    // One text drives both rows of LEDs: its start picks the kind and its end the slope, so
    // "ntch12" lights "notch" and "12". An unknown text leaves all of them dark.
    const auto text = readText(mainChain().filter.type).toLowerCase();
    const std::pair<const char*, const char*> kinds[] = {{"hp", "hp"}, {"lp", "lp"}, {"bp", "bp"}, {"notch", "ntch"}};
    for (const auto& [led, kind] : kinds)
        if (auto* l = dynamic_cast<GUI_RetroLED*>(findControl("filter", led))) l->showLevel(text.startsWith(kind) ? 1.0f : 0.0f);
    for (const auto& slope : filterSlopes())
        if (auto* l = dynamic_cast<GUI_RetroLED*>(findControl("filter", slope))) l->showLevel(text.endsWith(slope) ? 1.0f : 0.0f);
}

void GUI_Retro::updateDelayDisplay()
{
    // The comparison is exact, so at most one of the four LEDs is lit.
    const auto mode = readText(mainChain().delay.mode);
    for (const auto& name : delayModes())
        if (auto* l = dynamic_cast<GUI_RetroLED*>(findControl("delay", name))) l->showLevel(mode == name ? 1.0f : 0.0f);
}

void GUI_Retro::updateReverbDisplay()
{
    const auto type = readText(mainChain().reverb.type).toLowerCase();
    // The panel has room for one group of names at a time. A text that is no known type counts as
    // the second group, with none of its LEDs lit.
    const bool groupA = type == "room" || type == "hall" || type == "arena";
    reverbNames.setIndex(groupA ? 0 : 1);
    for (int i = 0; i < reverbTypes().size(); ++i)
    {
        const auto& name = reverbTypes()[i];
        // True when the type's index and the current type fall in the same group. With "nova"
        // stored, groupA is false: index 5 gives false == false and is shown, index 0 gives true
        // == false and is hidden.
        const bool inShownGroup = (i < 3) == groupA;
        if (auto* l = dynamic_cast<GUI_RetroLED*>(findControl("reverb", name)))
        {
            l->setVisible(inShownGroup);
            l->showLevel(type == name ? 1.0f : 0.0f);
        }
        // Click areas are hidden along with their LEDs, so a click cannot choose a type whose name
        // is not on display.
        if (auto* area = findControl("reverb", name + "C")) area->setVisible(inShownGroup);
    }
}

// ---- the front panel's calls ----

void GUI_Retro::updateDisplay()
{
    if (shownIcon != nullptr && iconFading)
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        // iconTime lies in the past, so the difference is negative and the level falls by the
        // seconds elapsed. The fade therefore takes the same time however often this is called.
        iconLevel += float((iconTime - now) * 0.001);
        iconTime = now;
        if (iconLevel >= 0.0f)
        {
            // The level starts at 2, so the clamp keeps the icon fully opaque for the first
            // second. It then fades along a square: 1.5 seconds in, the level is 0.5 and the
            // opacity 0.25.
            const float a = juce::jlimit(0.0f, 1.0f, iconLevel);
            shownIcon->setAlpha(a * a);
        }
        else
        {
            shownIcon->setVisible(false);
            shownIcon = nullptr;
            iconFading = false;
        }
    }
    infoArea->tick();
    // Relaxed loads are enough, since each value is only displayed and nothing else is read on the
    // strength of it.
    const float m = editor.engine->midiActivityLevel.load(std::memory_order_relaxed);
    midiLed.showLevel(m * m);
    meterL.setLevel(editor.engine->outputLevels[0].load(std::memory_order_relaxed));
    meterR.setLevel(editor.engine->outputLevels[1].load(std::memory_order_relaxed));
}

void GUI_Retro::refresh()
{
    librarian->refresh();
    infoArea->refresh();
    updateCoverEnablement();
    updateReverbDisplay();
    updateFilterDisplay();
    updateDelayDisplay();
    editor.scheduleUndoSnapshot(false);
    repaint();
}

void GUI_Retro::showLoadIcon()
{
    // Both icons share one slot, so whichever is still showing has to be hidden before the pointer
    // is replaced.
    if (shownIcon != nullptr) shownIcon->setVisible(false);
    shownIcon = &hddLoad;
    iconLevel = 2.0f;
    // Stops a fade that may still be running; the icon then stays up until startIconFade is
    // called.
    iconFading = false;
    shownIcon->setAlpha(1.0f);
    shownIcon->setVisible(true);
}

void GUI_Retro::showSaveIcon()
{
    if (shownIcon != nullptr) shownIcon->setVisible(false);
    shownIcon = &hddSave;
    iconLevel = 2.0f;
    iconFading = false;
    shownIcon->setAlpha(1.0f);
    shownIcon->setVisible(true);
}

void GUI_Retro::startIconFade()
{
    iconFading = true;
    // The clock has to start here, because updateDisplay subtracts the time since iconTime and an
    // old value would make the icon vanish at once.
    iconTime = juce::Time::getMillisecondCounterHiRes();
}

void GUI_Retro::timerCallback()
{
    // Stopping first makes this a one-shot: the next save waits for another change of the
    // contrast.
    stopTimer();
    if (auto& prefs = editor.engine->preferences)
    {
        prefs->retroContrast = instance.ui.retroContrast;
        prefs->save();
    }
}

// ---- librarian settings ----

retro::GUI_Retro_LibrarianSettings GUI_Retro::getLibrarianSettings()
{
    // Collects the librarian's settings from the instance and the preferences and gives it
    // callbacks for writing changes back. The callbacks capture this panel and read the
    // librarian's settings when they run, so they store its current state and not the one gathered
    // here.
    retro::GUI_Retro_LibrarianSettings s;
    auto& engine = *editor.engine;
    retro::readRetroView(s, instance.retroLibrarian, instance.sound);
    // Preferences may be absent; the three values then keep the defaults of the settings struct or
    // what readRetroView put there.
    if (auto& prefs = engine.preferences)
    {
        s.splitMetaData = prefs->splitMetaData ? 1 : 0;
        s.sortByName = prefs->sortByName ? 1 : 0;
        // This is a pointer into the preferences and not a copy, so the preferences must stay
        // alive as long as the librarian uses it.
        s.fileOpFlags = &prefs->confirmFileOps;
    }
    s.fromRetroPanel = 1;
    s.onLoadPreset = [this](const juce::File& file) { editor.getFront().loadPresetFile(file); };
    s.onPreviewStart = [this](const juce::String& key) { editor.engine->nksPreview.play(key); };
    s.onPreviewStop = [this] { editor.engine->nksPreview.stop(); };
    s.onSortChanged = [this] { editor.sendActionMessage("sortOrder_changed"); };
    s.playingPresetFile = [this] { return editor.getFront().playingPresetFile(); };
    s.onSettingsChanged = [this]
    {
        // Written to two places: the instance keeps the choice for this sound, the preferences
        // keep it as the default.
        const auto& current = librarian->settings;
        retro::writeDefaultPreview(current, instance.sound);
        if (auto& settings = editor.engine->settings) settings->save();
        if (auto& prefs = editor.engine->preferences)
        {
            prefs->defaultPreview = current.defaultPreview != 0;
            prefs->sortByName = current.sortByName != 0;
            prefs->save();
        }
    };
    s.onViewChanged = [this]
    {
        retro::writeRetroView(librarian->settings, instance.retroLibrarian);
        std::uint64_t selected = 0;
        // The selected id is stored as raw bytes; copying them avoids an unaligned or wrongly
        // typed read.
        std::memcpy(&selected, librarian->settings.viewValue64, sizeof selected);
        editor.setSelectedPresetId(selected);
    };
    s.onSetDefaultPreviewVolume = [this]
    {
        retro::writePreviewVolume(librarian->settings, instance.sound);
        if (auto& prefs = editor.engine->preferences)
        {
            prefs->defaultPreviewVolume = librarian->settings.previewVolume;
            prefs->save();
        }
    };
    return s;
}

void GUI_Retro::updateLibrarianSettings()
{
    // Builds the whole set anew, so changes in the instance or the preferences reach the librarian
    // together with fresh callbacks.
    librarian->applySettings(getLibrarianSettings());
}

// ---- skin pictures ----

juce::Image GUI_Retro::loadSkinImage(const juce::String& fileName)
{
    juce::Image image;
    // The skin's own file comes first, but a missing or unreadable one falls through to the
    // built-in asset, so a skin may replace just some of the pictures.
    if (wrapper != nullptr && wrapper->getSkinName() != SkinSupport::builtInSkinName && wrapper->skinFileExists(fileName))
        image = wrapper->loadImageFromSkin(fileName);
    if (!image.isValid())
    {
        const auto [data, size] = getAssetData("retro/" + fileName);
        if (data != nullptr && size > 0) image = ImageDecoder::decode(data, size_t(size), "retro/" + fileName);
    }
    // Skin files can come without an alpha channel; one pixel format spares the later steps from
    // handling several. If neither source worked, the invalid image is returned and callers have
    // to check for it.
    return image.isValid() ? image.convertedToFormat(juce::Image::ARGB) : image;
}

void GUI_Retro::loadFilmStrip(juce::Array<juce::Image>& frames, const juce::String& fileName, int columns, int rows,
                              bool hover)
{
    // The array is emptied even if loading fails, so callers can tell a missing picture by the
    // empty result.
    frames.clearQuick();
    const auto picture = loadSkinImage(fileName);
    if (!picture.isValid()) return;
    splitIntoFrames(frames, columns, rows, picture);
    // The brighter hover frames go into the same array after the normal ones, so the normal frames
    // keep their indices.
    if (hover) splitIntoFrames(frames, columns, rows, adjustBrightnessContrast(picture, 0.0f, 20.0f));
}

std::array<juce::Image, 6> GUI_Retro::splitButtonImage(const juce::Image& picture)
{
    std::array<juce::Image, 6> out;
    if (!picture.isValid()) return out;
    // Cells are square with half the picture's height. A picture of 96 by 96 gives s = 48 and
    // cells at (0,0), (0,48), (48,0) and (48,48).
    const int s = picture.getHeight() / 2;
    const auto cell = [&](int x, int y)
    {
        // A cell that would reach past the right edge comes back invalid, which is how a picture
        // with a single column is noticed. The copy detaches the cell from the large picture.
        return x + s <= picture.getWidth() && s > 0 ? picture.getClippedImage({x, y, s, s}).createCopy() : juce::Image();
    };
    out[0] = cell(0, 0);
    out[1] = cell(0, s);
    out[2] = adjustBrightnessContrast(out[0], 0.0f, 20.0f);
    out[3] = cell(s, 0);
    out[4] = cell(s, s);
    // With one column the second set repeats the first. A picture 48 wide and 96 high ends up
    // here, because 48 + 48 exceeds its width.
    if (!out[3].isValid())
    {
        out[3] = out[0].createCopy();
        out[4] = out[1].isValid() ? out[1].createCopy() : juce::Image();
    }
    // Made last, so that it brightens the substituted picture when there was no second column.
    out[5] = adjustBrightnessContrast(out[3], 0.0f, 20.0f);
    return out;
}

void GUI_Retro::skinChanged()
{
    visibilityChanged();
    // A skin without a background gets the built-in one, stored in the wrapper, where paint looks
    // for it.
    if (wrapper != nullptr && !wrapper->getBackground().isAvailable())
    {
        const auto [data, size] = getAssetData("retro/background.jpg");
        if (data != nullptr && size > 0) wrapper->getBackground() = SkinImage(data, size_t(size));
    }

    juce::Array<juce::Image> frames;
    loadFilmStrip(frames, "contrast-screw.png", 13, 5, true);
    // Bounded by both sizes, so a short strip replaces the frames it has and a missing picture
    // leaves the present ones in place.
    for (int i = 0; i < frames.size() && i < int(contrast.frames.size()); ++i)
        contrast.frames[size_t(i)] = frames[i];

    loadFilmStrip(frames, "dial.png", 13, 5, true);
    // Frames 100 pixels wide are centred on a transparent 134-pixel square, with (134 - 100) / 2 =
    // 17 pixels on each side. Other widths are used as they are.
    if (!frames.isEmpty() && frames[0].getWidth() == 100)
        for (auto& frame : frames)
        {
            juce::Image padded(juce::Image::ARGB, 134, 134, true);
            juce::Graphics g(padded);
            g.drawImageAt(frame, 17, 17);
            frame = padded;
        }
    forEachDescendant<GUI_RetroDial>(*this, [&frames](GUI_RetroDial& dial)
    {
        for (int i = 0; i < frames.size(); ++i)
            dial.setFrame(i, frames[i]);
    });

    auto names = loadSkinImage("reverb_names.png");
    // A skin that brings its own names picture has chosen its colours, so only the built-in
    // picture is tinted below.
    const bool ownNames = wrapper != nullptr && wrapper->getSkinName() != SkinSupport::builtInSkinName
                          && wrapper->skinFileExists("reverb_names.png");
    if (names.isValid() && !ownNames)
    {
        const auto tint = findSkinColour(textColourId);
        // JUCE images share their pixels when copied, so a separate copy is made before writing.
        // Each channel is multiplied by the skin's text colour: white takes the colour fully, and
        // 0.5 times 0.8 becomes 0.4.
        names = names.createCopy();
        const juce::Image::BitmapData pixels(names, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < names.getHeight(); ++y)
            for (int x = 0; x < names.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour(x, y);
                pixels.setPixelColour(x, y, juce::Colour::fromFloatRGBA(c.getFloatRed() * tint.getFloatRed(),
                                                                        c.getFloatGreen() * tint.getFloatGreen(),
                                                                        c.getFloatBlue() * tint.getFloatBlue(),
                                                                        c.getFloatAlpha() * tint.getFloatAlpha()));
            }
    }
    if (names.isValid())
    {
        // The upper half belongs to room, hall and arena, the lower to the other types, as
        // setIndex expects. The lower half takes the odd row: a height of 101 is split into 50 and
        // 51.
        const int h = names.getHeight(), w = names.getWidth();
        reverbNames.images[0] = names.getClippedImage({0, 0, w, h / 2}).createCopy();
        reverbNames.images[1] = names.getClippedImage({0, h / 2, w, h - h / 2}).createCopy();
        reverbNames.repaint();
    }

    std::array<juce::Array<juce::Image>, 6> ledFrames;
    const char* ledFiles[] = {"led_vu.png", "led_vu_warn.png", "led_vu_clip.png", "led_power.png", "led_type.png", "led_midi.png"};
    for (int k = 0; k < 6; ++k)
        loadFilmStrip(ledFrames[size_t(k)], ledFiles[k], 2, 1, false);
    // The order of these three lines matters, since each may rely on the one before: a skin with
    // nothing but "led_vu.png" ends up using it for power, type and MIDI alike.
    if (ledFrames[3].isEmpty()) ledFrames[3] = ledFrames[0];
    if (ledFrames[4].isEmpty()) ledFrames[4] = ledFrames[3];
    if (ledFrames[5].isEmpty()) ledFrames[5] = ledFrames[4];
    forEachDescendant<GUI_RetroLED>(*this, [&ledFrames](GUI_RetroLED& led)
    {
        // Each LED receives the pictures of all six kinds, two per kind, so kind 3 fills slots 6
        // and 7 and the LED can pick by its style. A strip without exactly two frames is skipped
        // and the earlier pictures remain.
        for (int k = 0; k < 6; ++k)
            if (ledFrames[size_t(k)].size() == 2)
            {
                led.images[size_t(2 * k)] = ledFrames[size_t(k)][0];
                led.images[size_t(2 * k + 1)] = ledFrames[size_t(k)][1];
            }
        led.repaint();
    });

    juce::Image buttons[] = {loadSkinImage("button1.png"), loadSkinImage("button2.png"), loadSkinImage("button3.png")};
    // Without a second picture both other rows are darker versions of the first; a third picture
    // is then replaced as well, so the rows stay a matching set.
    if (!buttons[1].isValid())
    {
        buttons[1] = adjustBrightnessContrast(buttons[0], -10.0f, 0.0f);
        buttons[2] = adjustBrightnessContrast(buttons[0], -20.0f, 0.0f);
    }
    const std::array<std::array<juce::Image, 6>, 3> cut{splitButtonImage(buttons[0]), splitButtonImage(buttons[1]),
                                                        splitButtonImage(buttons[2])};
    forEachDescendant<GUI_RetroButton>(*this, [&cut](GUI_RetroButton& button)
    {
        // All three rows are handed to each button, whichever row it was created with.
        for (int row = 0; row < 3; ++row)
            button.setImages(row, cut[size_t(row)]);
    });
    repaint();
}

// ---- painting ----

void GUI_Retro::visibilityChanged()
{
    // The check covers calls that arrive before the constructor has made the info area.
    if (infoArea != nullptr) infoArea->visibilityChanged();
}

void GUI_Retro::paint(juce::Graphics& g)
{
    // The background may be available and still fail to give a valid image, so both are tested
    // before the fallback is skipped.
    if (wrapper != nullptr && wrapper->getBackground().isAvailable())
    {
        const auto& image = wrapper->getBackground().getImage();
        if (image.isValid())
        {
            drawImageFitted(g, image, getLocalBounds().toFloat());
            return;
        }
    }
    for (int y = 0; y < getHeight(); y += 64)
        for (int x = 0; x < getWidth(); x += 64)
        {
            // Squares alternate by the sum of column and row: (0,0) gives 0 and the dark grey,
            // (64,0) gives 1 and the lighter one, (64,64) gives 2 and dark again.
            g.setColour(juce::Colour::greyLevel(((x + y) / 64) % 2 == 0 ? 0.1f : 0.2f));
            g.fillRect(x, y, 64, 64);
        }
}

void GUI_Retro::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children, so the overlay covers the controls as well; without a wrapper or
    // an overlay nothing is added.
    if (wrapper == nullptr || !wrapper->getOverlay().isAvailable()) return;
    const auto& image = wrapper->getOverlay().getImage();
    if (image.isValid()) drawImageFitted(g, image, getLocalBounds().toFloat());
}
