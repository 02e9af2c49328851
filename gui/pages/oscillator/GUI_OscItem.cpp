#include "gui/pages/oscillator/GUI_OscItem.h"

#include "engine/OS.h"
#include "foundation/Logging.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_KeyZoneVis.h"
#include "gui/pages/oscillator/GUI_KeyZoneNumberSlider.h"
#include "gui/pages/oscillator/GUI_OscFM.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/oscillator/OscPresetActions.h"
#include "foundation/ContentNameCaches.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/OscillatorMenus.h"

using Dm = Tarq::TolvenDirectMemory;

namespace
{
constexpr auto s8 = Dm::typeInt8;
constexpr auto u8t = Dm::typeUInt8;
constexpr auto s16 = Dm::typeInt16;

// Kind menu: display order and the kind each position stands for (the item id is always kind + 1).
constexpr auto& kindMenu = oscillatorKindMenu;

OSC_PRESET& oscOf(OrvelEditor& e, int osc)
{
    return e.engine->preset.osc[osc];
}

class GUI_Mod : public GUI_OscSection
{
  public:
    GUI_Mod(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Modulation", "Mod")
    {
        placeByLayout();
        addCard("*card");
        addDials({{"PWM", &record().pulseWidth, s8, 0, 127, 0, 40}});
    }
};

class GUI_Sync : public GUI_OscSection
{
  public:
    GUI_Sync(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Sync", "Sync", &oscOf(e, slot).syncOn)
    {
        placeByLayout();
        addCard("*card");
        addMenu("*SyncMode", &record().syncMode, u8t, {"Hard", "Soft", "Window"});
        addDials({{"Amount", &record().syncAmount, s16, 0, 4800, 0, 41}});
    }
};

class GUI_Unison : public GUI_OscSection
{
  public:
    GUI_Unison(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Unison", "Unison", &oscOf(e, slot).unisonOn)
    {
        placeByLayout();
        addCard("*card");
        addDials({{"Vcs", &record().unisonVoices, s8, 0, 3, 0},
                  {"Det", &record().unisonDetune, s8, -127, 127, 0, 44},
                  {"Wdth", &record().unisonWidth, s8, 0, 127, 0, 45}});
        addMenu("*Mode", &record().unisonMode, u8t, {"Uniform", "Random"});
    }
};

class GUI_Ranges : public GUI_OscSection
{
  public:
    GUI_Ranges(int which, OrvelEditor& e) : GUI_OscSection(e, which, "Ranges", "Ranges", &oscOf(e, which).rangesOn)
    {
        // "layer_osc_base.json" places the fields around the pictures; the fields' captions give way to tooltips.
        placeByLayout();
        addCard("*card");
        auto& r = record();
        const auto notes = editor.engine->getNoteNamesMenuString();
        for (auto** menu : {&keyLow, &keyHigh})
        {
            *menu = &own<Tarq::GUI_DropdownMenu>(menu == &keyLow ? "Klow" : "Khigh");
            // Note n is the item of id n + 1.
            (*menu)->addItems(notes);
            (*menu)->setSize(2 * cellWidth - 6, 20);
            // 40 pixels show a note name only without the menu's arrow.
            (*menu)->setDrawArrow(false);
        }
        const auto field = [this](GUI_KeyZoneNumberSlider*& slot)
        {
            slot = &own<GUI_KeyZoneNumberSlider>();
            slot->setSize(cellWidth - 6, 18);
            return slot;
        };
        addControls({{field(keyFadeIn), "Kfadein", 0, 127, 0, &r.keyFadeIn, s8, 0, 0, nullptr},
                     {keyLow, "Klow", 0, 0, 0, &r.keyLow, s8, 0, 0, nullptr},
                     {keyHigh, "Khigh", 0, 0, 0, &r.keyHigh, s8, 0, 0, nullptr},
                     {field(keyFadeOut), "Kfadeout", 0, 127, 0, &r.keyFadeOut, s8, 0, 0, nullptr},
                     {field(velocityFadeIn), "Vfadein", 0, 127, 0, &r.velocityFadeIn, s8, 0, 0, nullptr},
                     {field(velocityLow), "Vlow", 1, 127, 0, &r.velocityLow, s8, 0, 0, nullptr},
                     {field(velocityHigh), "Vhigh", 1, 127, 127, &r.velocityHigh, s8, 0, 0, nullptr},
                     {field(velocityFadeOut), "Vfadeout", 0, 127, 0, &r.velocityFadeOut, s8, 0, 0, nullptr}});
        keyView = &own<Tarq::GUI_KeyZoneVis>(editor, which);
        velocityView = &own<Tarq::GUI_VelZoneVis>(editor, which);
        addControls({{keyView, "*Keyvis", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                     {velocityView, "*Velvis", 0, 1, 0, nullptr, 0, 0, 0, nullptr}});
        keyView->setName("keyvis");
        velocityView->setName("velvis");
        const std::pair<juce::Component*, const char*> tips[] = {
            {keyFadeIn, "key range fade in"},           {keyLow, "key range start"},
            {keyFadeOut, "key range fade out"},         {keyHigh, "key range end"},
            {velocityFadeIn, "velocity range fade in"}, {velocityLow, "velocity range start"},
            {velocityFadeOut, "velocity range fade out"}, {velocityHigh, "velocity range end"}};
        for (auto [control, tip] : tips)
            if (auto* tooltip = dynamic_cast<juce::SettableTooltipClient*>(control)) tooltip->setTooltip(tip);
        for (void* bound : {static_cast<void*>(&r.keyLow), static_cast<void*>(&r.keyHigh),
                            static_cast<void*>(&r.velocityLow), static_cast<void*>(&r.velocityHigh)})
            watch(bound, s8, [this] { updateValues(); });
        updateValues();
    }

    void updateValues() override
    {
        GUI_OscSection::updateValues();
        const auto& r = record();
        // The low key cannot be chosen above the high key, nor the high key below the low key.
        for (int note = 0; note < 128; ++note)
        {
            keyLow->setItemEnabled(note + 1, note <= r.keyHigh);
            keyHigh->setItemEnabled(note + 1, note >= r.keyLow);
        }
        velocityLow->setVisible(r.velocityHigh >= 2);
        if (r.velocityHigh >= 2) velocityLow->setRange(1.0, double(r.velocityHigh), 1.0);
        velocityHigh->setVisible(r.velocityLow != 127);
        if (r.velocityLow != 127) velocityHigh->setRange(double(std::max<int>(1, r.velocityLow)), 127.0, 1.0);
        if (keyView != nullptr) keyView->update();
        if (velocityView != nullptr) velocityView->refresh();
    }

    // The item's display tick: held notes mark their velocities.
    void updateDisplay() { velocityView->repaintIfNotesChanged(); }
    Tarq::GUI_KeyZoneVis& getKeyView() { return *keyView; }
    Tarq::GUI_VelZoneVis& getVelocityView() { return *velocityView; }

  private:
    Tarq::GUI_DropdownMenu* keyLow = nullptr;
    Tarq::GUI_DropdownMenu* keyHigh = nullptr;
    GUI_KeyZoneNumberSlider* keyFadeIn = nullptr;
    GUI_KeyZoneNumberSlider* keyFadeOut = nullptr;
    GUI_KeyZoneNumberSlider* velocityFadeIn = nullptr;
    GUI_KeyZoneNumberSlider* velocityLow = nullptr;
    GUI_KeyZoneNumberSlider* velocityHigh = nullptr;
    GUI_KeyZoneNumberSlider* velocityFadeOut = nullptr;
    Tarq::GUI_KeyZoneVis* keyView = nullptr;
    Tarq::GUI_VelZoneVis* velocityView = nullptr;
};

class GUI_Shift : public GUI_OscSection
{
  public:
    GUI_Shift(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Shift", "Shift")
    {
        placeByLayout();
        addCard("*card");
        addMenu("*Variation", &record().variationShiftMode, s8, {"Round robin", "Offset", "Random"});
        addDials({{"Val", &record().variationShiftValue, s8, -10, 10, 0}});
    }
};

class GUI_Phase : public GUI_OscSection
{
  public:
    GUI_Phase(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Phase", "Phase")
    {
        // In the stored values' order, as a note start reads them: 0 a random start between "Min" and "Max",
        // 1 one that rises with the velocity from "Min" to "Max", 2 "Min" alone.
        placeByLayout();
        addCard("*card");
        addCard("*bk", "textbox");
        addMenu("*PhaseMode", &record().phaseMode, s8, {"Random", "Velocity", "Fixed"});
        addDials({{"Min", &record().phaseMin, s8, 0, 99, 0}, {"Max", &record().phaseMax, s8, 0, 99, 0}});
        watch(&record().phaseMode, s8, [this] { updateValues(); });
        updateValues();
    }
    ~GUI_Phase() override { releaseBindings(); }

    // A fixed start is "Min" alone: "Max" has no say then.
    void updateValues() override
    {
        GUI_OscSection::updateValues();
        for (const auto& r : getRecords())
            if (r.name == "Max" && r.control != nullptr) r.control->setEnabled(record().phaseMode != 2);
    }
};

class GUI_1UP : public GUI_OscSection
{
  public:
    GUI_1UP(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "1 Up", "1Up", &oscOf(e, slot).octaveUpOn)
    {
        placeByLayout();
        addCard("*card");
        addDials({{"Vol", &record().octaveUpVolume, s8, 0, 127, 89, 37}});
    }
};

class GUI_TPitch : public GUI_OscSection
{
  public:
    GUI_TPitch(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Tempo", "Pitch", &oscOf(e, slot).pitchOn)
    {
        placeByLayout();
        addCard("*card");
        addDials({{"BPM", &record().bpm, s16, 60, 220, 120}});
    }
};

class GUI_Timestretch : public GUI_OscSection
{
  public:
    GUI_Timestretch(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Timestretch", "Timestretch")
    {
        addMenu("*TSMode", &record().timestretchMode, s8, {"Off", "Efficient", "Pro", "Pro Max"});
        addDials({{"Factor", &record().timestretchFactor, s8, -36, 36, 0, 52},
                  {"Order", &record().timestretchOrder, s16, 8, 512, 128},
                  {"BPM", &record().bpm, s16, 60, 220, 120}});
        addSwitch("1 Oct", &record().oneOctave);
    }
};

class GUI_WavetablePhase : public GUI_OscSection
{
  public:
    GUI_WavetablePhase(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Wavetable", "Wavetable Phase")
    {
        addDials({{"Pos", &record().wavetablePosition, s8, 0, 127, 0, 46},
                  {"Bend", &record().wavetableBend, s8, -63, 63, 0, 48},
                  {"Frmnt", &record().formant, s8, -127, 127, 0, 49},
                  {"Remix", &record().remix, s8, 0, 127, 0, 50},
                  {"Mirror", &record().mirror, s8, 0, 127, 0, 51},
                  {"Sync", &record().wavetableSync, s8, 0, 127, 0, 47}});
    }
};

class GUI_Polygonal : public GUI_OscSection
{
  public:
    GUI_Polygonal(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Polygonal", "Polygonal")
    {
        placeByLayout();
        addCard("*card");
        addDials({{"Phase", &record().polygonPhase, s8, 0, 127, 0},
                  {"Teeth", &record().polygonTeeth, s8, 0, 127, 0, 42},
                  {"Rot", &record().polygonRotation, s8, 0, 127, 0, 43}});
        // Only the polygonal waveform reads these.
        auto* column = getColumn(0);
        column->predicate = [this] {
            return Tarq::EditorText::readField(preset().oscNames[this->osc].name, 128) == "OSC/POLYGONAL";
        };
        column->watch(editor.directMemory, &preset().oscNames[slot], u8t);
    }
};

// The auto speed is stored in hundredths and shown as a factor with one decimal.
void showHundredths(Tarq::GUI_Dial& dial)
{
    dial.textFromValueFunction = [](double v) { return juce::String(v * 0.01, 1); };
    dial.valueFromTextFunction = [](const juce::String& text) { return text.getDoubleValue() * 100.0; };
}

// A chance stored as 0..127 and shown as a whole percentage, truncated; with this factor (a hair below
// 100 / 127) the top of the range reads 99%.
void showPercent(Tarq::GUI_Dial& dial)
{
    dial.textFromValueFunction = [](double v) { return juce::String(int(v * 0.7874015748031495)) + "%"; };
    dial.valueFromTextFunction = [](const juce::String& text) { return text.getDoubleValue() * 1.27; };
}

Tarq::GUI_Dial& dialNamed(GUI_ComponentGroup& group, const char* name)
{
    for (const auto& r : group.getRecords())
        if (r.name == name)
            if (auto* dial = dynamic_cast<Tarq::GUI_Dial*>(r.control)) return *dial;
    jassertfalse;
    static Tarq::GUI_Dial none;
    return none;
}

class GUI_Cloud : public GUI_OscSection
{
  public:
    GUI_Cloud(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Cloud", "Cloud")
    {
        auto& c = preset().cloud[slot];
        addDials({{"Speed", &c.autoSpeed, s16, -1000, 1000, 100, 91},
                  {"Dens", &c.density, u8t, 0, 200, 20, 89},
                  {"Len", &c.grainLength, s8, 0, 127, 20, 90},
                  {"Shape", &c.grainShape, s8, 0, 127, 0, 99},
                  {"Pitch", &c.pitchVariation, s8, 0, 127, 3, 92},
                  {"Oct", &c.octaveVariationChance, s8, 0, 127, 32, 93},
                  {"Bal", &c.balanceVariation, s8, 0, 127, 100, 94},
                  {"Vol", &c.volumeVariation, s8, 0, 127, 32, 95},
                  {"Pos", &c.positionVariation, s8, 0, 127, 3, 96},
                  {"Rev", &c.reverseChance, s8, 0, 127, 32, 97}});
        addSwitch("Sync", &c.sync);
        showHundredths(dialNamed(*this, "Speed"));
        showPercent(dialNamed(*this, "Oct"));
        showPercent(dialNamed(*this, "Rev"));
    }
};

class GUI_OscRetro : public GUI_OscSection
{
  public:
    GUI_OscRetro(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Retro", "Retro")
    {
        auto& r = preset().retro[slot];
        addDials({{"Bits", &r.bits, u8t, 4, 16, 8, 101}, {"Rate", &r.rate, u8t, 0, 9, 1, 102}});
        addSwitch("Single", &r.single);
        addSwitch("Mono", &r.mono);
    }
};

class GUI_Grain : public GUI_OscSection
{
  public:
    GUI_Grain(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Grain", "Grain")
    {
        auto& g = preset().grain[slot];
        addDials({{"Speed", &g.autoSpeed, s16, -1000, 1000, 100, 100}});
        addSwitch("Sync", &g.sync);
        showHundredths(dialNamed(*this, "Speed"));
    }
};
} // namespace

// ---- main section ----

GUI_OscItem::GUI_OSC::GUI_OSC(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Settings", "OSC")
{
    cornerMask = 1;
    mode = &own<Tarq::GUI_DropdownMenu>("*mode");
    for (const auto& [text, kind] : kindMenu)
        mode->addItem(text, kind + 1);
    mode->setSize(3 * cellWidth - 6, 22);
    // The wheel steps through the kinds as the menu lists them.
    mode->setScrollWheelEnabled(true);
    muteButton = &own<GUI_MuteSolo>(1);
    soloButton = &own<GUI_MuteSolo>(0);
    presetButton = &own<juce::TextButton>("Preset");
    auto& r = record();
    addControls({{presetButton, "*preset", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {mode, "*mode", 0, 0, 0, &r.type, u8t, 0, 0, nullptr},
                 {muteButton, "*mute", 0, 1, 0, &r.mute, s8, 0, 0, nullptr},
                 {soloButton, "*solo", 0, 1, 0, &r.solo, s8, 0, 0, nullptr}});
    presetButton->setSize(2 * cellWidth - 6, 20);
    // The panel behind the dials, split into its groups, and the darker boxes behind the tracking and AM rate
    // dials; added before the dials, so they lie under them. "layer_osc_base.json" places them all.
    placeByLayout();
    addCard("*card");
    addCard("*bk1", "textbox");
    addCard("*bk2", "textbox");
    addDials({{"Vol", &r.volume, s8, 0, 127, 89, 29},
              {"Pan", &r.pan, s8, -64, 64, 0, 30},
              {"Trs", &r.transpose, s8, -48, 48, 0, 38},
              {"Det", &r.detune, s8, -100, 100, 0, 36},
              {"Ktrk", &r.keyTracking, s8, -100, 100, 0},
              {"Rnd", &r.randomDetune, s8, 0, 100, 0},
              {"Del", &r.startDelay, s8, 0, 127, 0},
              {"Drv", &r.drive, s8, 0, 127, 0, 31},
              {"Asym", &r.asymmetry, s8, 0, 127, 0, 32},
              {"Fold", &r.fold, s8, 0, 127, 0, 33},
              {"AMd", &r.amDepth, s8, -127, 127, 0, 34},
              {"AMt", &r.amRate, s16, -2400, 2400, 0, 35}});

    // The binding has written the new kind when the menu reports; the slot management does the rest.
    mode->onChange = [this]
    {
        const int position = mode->getSelectedItemIndex();
        if (position < 0 || position >= int(std::size(kindMenu))) return;
        editor.setOscillatorType(osc, kindMenu[position].second);
    };
    muteButton->onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        const bool muted = editor.isOscillatorMuted(osc);
        if (mods.isShiftDown())
            editor.setOscillatorMuteExclusive(osc, !muted);
        else
            editor.setOscillatorMute(osc, !muted);
        editor.engine->updateOscillatorMuteSolo();
    };
    soloButton->onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        const bool soloed = editor.isOscillatorSoloed(osc);
        if (mods.isShiftDown() || mods.isRightButtonDown())
            editor.setOscillatorSolo(osc, !soloed);
        else
            editor.setOscillatorSoloExclusive(osc, !soloed);
        editor.engine->updateOscillatorMuteSolo();
    };
    presetButton->onClick = [this]
    {
        if (auto* item = findParentComponentOfClass<GUI_OscItem>()) item->showPresetsMenu(*presetButton);
    };
    watch(&r.type, u8t, [this] { updateValues(); });
    updateValues();
}

GUI_OscItem::GUI_OSC::~GUI_OSC()
{
    releaseBindings();
}

void GUI_OscItem::GUI_OSC::updateValues()
{
    GUI_OscSection::updateValues();
    presetButton->setVisible(record().type == kOscFM);
}

// ---- item ----

template <typename Section, typename... Args> Section* GUI_OscItem::make(Args&&... args)
{
    auto section = std::make_unique<Section>(std::forward<Args>(args)...);
    auto* raw = section.get();
    addAndMakeVisible(*raw);
    sections.push_back(raw);
    owned.push_back(std::move(section));
    return raw;
}

GUI_OscItem::GUI_OscItem(int slot, OrvelEditor& e) : osc(slot), editor(e), frame1(e, 1, "frame1", false, slot)
{
    setName("item");
    frame1.setName("frame1");
    addAndMakeVisible(frame1);
    main = make<GUI_OSC>(osc, editor);
    make<GUI_Mod>(osc, editor);
    make<GUI_Sync>(osc, editor);
    make<GUI_Unison>(osc, editor);
    make<GUI_Ranges>(osc, editor);
    make<GUI_Shift>(osc, editor);
    make<GUI_Phase>(osc, editor);
    make<GUI_1UP>(osc, editor);
    make<GUI_TPitch>(osc, editor);
    make<GUI_Timestretch>(osc, editor);
    make<GUI_WavetablePhase>(osc, editor);
    make<GUI_Polygonal>(osc, editor);
    sample = make<GUI_OscSampleDisplay>(osc, editor);
    fm = make<GUI_OscFM>(osc, editor);
    make<GUI_Cloud>(osc, editor);
    make<GUI_OscRetro>(osc, editor);
    make<GUI_Grain>(osc, editor);
    layoutSupport = std::make_unique<Tarq::LayoutSupport>(*this);
    // Dragging a start-phase dial shows the start range over the viewer until the drag ends.
    if (auto* phase = findSection("Phase"))
        for (const auto& r : phase->getRecords())
            if (auto* dial = dynamic_cast<juce::Slider*>(r.control); dial != nullptr && (r.name == "Min" || r.name == "Max"))
            {
                dial->onDragStart = [this] { sample->getViewer().beginPhaseDrag(); };
                dial->onDragEnd = [this] { sample->getViewer().endPhaseDrag(); };
            }

    auto& p = editor.engine->preset;
    for (void* field : {static_cast<void*>(&p.oscNames[osc]), static_cast<void*>(&p.osc[osc].pitchOn),
                        static_cast<void*>(&p.osc[osc].timestretchMode)})
        editor.directMemory.addCallback([this] { updateLayout(); }, this, field, u8t, false);
}

GUI_OscItem::~GUI_OscItem()
{
    editor.directMemory.removeAllCallbacks(this);
    presetsPopup.reset();
    layoutSupport.reset();
    sections.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        it->reset();
}

GUI_OscSection* GUI_OscItem::findSection(const juce::String& layoutId) const
{
    for (auto* s : sections)
        if (s->getName().equalsIgnoreCase(layoutId)) return s;
    return nullptr;
}

int GUI_OscItem::layoutNumberFor(int type)
{
    static constexpr int numbers[kNumOscillatorTypes] = {1, 2, 3, 4, 7, 6, 5, 8};
    return type >= 0 && type < kNumOscillatorTypes ? numbers[type] : 1;
}

const char* GUI_OscItem::layoutFileFor(int type)
{
    static constexpr const char* files[kNumOscillatorTypes] = {
        "layer_osc_va.json",    "layer_osc_sample.json", "layer_osc_sample_elastique.json", "layer_osc_wavetable.json",
        "layer_osc_retro.json", "layer_osc_cloud.json",  "layer_osc_fm.json",              "layer_osc_grain.json"};
    return type >= 0 && type < kNumOscillatorTypes ? files[type] : files[0];
}

int GUI_OscItem::kindAtMenuPosition(int position)
{
    return position >= 0 && position < int(std::size(kindMenu)) ? kindMenu[position].second : -1;
}

void GUI_OscItem::showPresetsMenu(juce::Button& anchor)
{
    if (presetsPopup != nullptr && presetsPopup->isVisible())
    {
        presetsPopup->setVisible(false);
        return;
    }
    if (editor.engine->oscPresetNames == nullptr) return;
    presetsPopup = std::make_unique<Tarq::GUI_PresetListboxFrame>(*editor.engine->oscPresetNames, "OSC Presets", 500,
                                                                  &editor.getFront());
    presetsPopup->setSize(250, 500);
    // The popup closes from inside its own handler: it goes on the next message-loop turn.
    juce::Component::SafePointer<GUI_OscItem> safe(this);
    auto* popup = presetsPopup.get();
    presetsPopup->onClose = [safe, popup]
    {
        juce::MessageManager::callAsync([safe, popup]
                                        {
                                            if (safe != nullptr && safe->presetsPopup.get() == popup)
                                                safe->presetsPopup.reset();
                                        });
    };
    presetsPopup->showAt(anchor, true, true);
    presetsPopup->onSave = [this](const juce::String& name) { OscPresetActions::save(editor, osc, name); };
    presetsPopup->onLoad = [this](const juce::File& file) { OscPresetActions::load(editor, osc, file); };
}

void GUI_OscItem::updateAll()
{
    for (auto* s : sections)
        s->updateValues();
    updateLayout();
}

void GUI_OscItem::updateLayout()
{
    const int type = editor.engine->preset.osc[osc].type;
    const int number = layoutNumberFor(type);
    if (number == currentLayout && getBounds() == lastBounds) return;
    currentLayout = number;
    lastBounds = getBounds();
    layoutSupport->setLayout({"constants.json", "layer_osc_base.json", layoutFileFor(type)});
    Tarq::Logging::logMessage("oscillator layout: " + juce::String(layoutFileFor(type)), Tarq::LogLevel::debug);
    layoutSupport->onLayoutDone = [this] { resized(); };
    if (number != 3) sample->updateValues();
}

void GUI_OscItem::updateDisplay()
{
    sample->updateDisplay();
    if (auto* ranges = dynamic_cast<GUI_Ranges*>(findSection("Ranges"))) ranges->updateDisplay();
    fm->updateDisplay();
}

void GUI_OscItem::setLayer(int newLayer)
{
    layer = newLayer;
    sample->setLayer(layer);
    fm->setLayer(layer);
    const auto mask = Tarq::u32(1) << (layer & 31);
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* slider = dynamic_cast<Tarq::GUI_ModSlider*>(child)) slider->layerMask = int(mask);
            walk(*child);
        }
    };
    walk(*this);
}

void GUI_OscItem::resized()
{
    updateLayout();
}
