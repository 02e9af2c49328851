#include "gui/pages/librarian/GUI_Overview.h"

#include "dsp/effects/FXId.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

using namespace Tarq;

namespace
{
constexpr int rowHeight = 45, rowStep = 48;
constexpr int mainChain = kNumFxGroups - 1;

juce::String textOf(const char* text, int capacity)
{
    return juce::String::fromUTF8(text, int(strnlen(text, size_t(capacity))));
}
} // namespace

// ---- layer rows

GUI_LayerOverview::GUI_LayerOverview(OS& e, TolvenDirectMemory& r) : engine(e), registry(r)
{
    setName("layerOverview");
    for (int n = 0; n < kNumLayers; ++n)
    {
        rows[size_t(n)] = std::make_unique<Layer>(*this, n);
        rows[size_t(n)]->setName("layer" + juce::String(n + 1));
        addChildComponent(*rows[size_t(n)]);
    }
}

GUI_LayerOverview::~GUI_LayerOverview()
{
    rows = {};
}

void GUI_LayerOverview::edited(void* field)
{
    registry.fieldChanged(field);
    engine.updateFromPreset();
}

GUI_LayerOverview::Layer::Layer(GUI_LayerOverview& o, int l) : owner(o), layer(l)
{
    auto& preset = *o.engine.currentPreset;
    auto& lay = preset.layers[l];
    auto& registry = o.registry;

    power.setTitle("layer power");
    registry.bind(power, &preset.featureMatrix[l].mute, TolvenDirectMemory::onOffByte);
    power.onClick = [this] {
        auto& p = *owner.engine.currentPreset;
        // A layer switched off falls silent at once, not when its voices end.
        if (p.featureMatrix[layer].mute != 0)
        {
            owner.engine.suspendAndLock();
            owner.engine.stopLayerVoices(layer);
            owner.engine.unlockAndResume();
        }
        updateStates();
        owner.engine.updateFromPreset();
    };
    mute.setTitle("mute");
    solo.setTitle("solo");
    mute.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { clickMute(mods); };
    solo.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { clickSolo(mods); };
    registry.addCallback([this] { updateStates(); }, this, &preset.layerSoloMask, TolvenDirectMemory::typeInt32, false);
    registry.addCallback([this] { updateStates(); }, this, &lay.properties.mute, TolvenDirectMemory::onOffByte, false);

    name.setName("name");
    name.setInterceptsMouseClicks(false, false);
    name.setJustificationType(juce::Justification::centredLeft);

    auto setupDial = [this, &registry](GUI_Dial& dial, const juce::String& caption, int low, int high, int initial,
                                       void* field) {
        dial.setNameAndLabel(caption, caption);
        dial.setRange(low, high, 1.0);
        dial.setScrollWheelEnabled(true);
        dial.setTooltip(caption);
        dial.setDoubleClickReturnValue(true, initial);
        registry.bind(dial, field, TolvenDirectMemory::signedByte);
        dial.onValueChange = [this] { owner.engine.updateFromPreset(); };
        addAndMakeVisible(dial);
    };
    setupDial(vol, "Vol", 0, 127, 89, &lay.amp.volume);
    setupDial(pan, "Pan", -64, 64, 0, &lay.amp.pan);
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
    auto& registry = owner.registry;
    registry.removeAllCallbacks(this);
    for (juce::Component* c : {static_cast<juce::Component*>(&power), static_cast<juce::Component*>(&vol),
                               static_cast<juce::Component*>(&pan)})
        registry.unbind(c);
}

void GUI_LayerOverview::Layer::updateStates()
{
    const auto& preset = *owner.engine.currentPreset;
    mute.setToggleState(LayerHelpers::isMuted(preset, layer), juce::dontSendNotification);
    solo.setToggleState(LayerHelpers::isSoloed(preset, layer), juce::dontSendNotification);
    name.setText(LayerHelpers::getLayerTitle(preset, layer), juce::dontSendNotification);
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
    const u8 value = LayerHelpers::isMuted(preset, layer) ? 0 : 1;
    if (mods.isShiftDown())
        LayerHelpers::setMutedExclusive(preset, layer, value);
    else
        LayerHelpers::setMuted(preset, layer, value);
    for (int l = 0; l < kNumLayers; ++l)
        owner.registry.fieldChanged(&preset.layers[l].properties.mute);
    owner.engine.updateFromPreset();
}

void GUI_LayerOverview::Layer::clickSolo(juce::ModifierKeys mods)
{
    auto& preset = *owner.engine.currentPreset;
    const bool value = !LayerHelpers::isSoloed(preset, layer);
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
    const bool on = owner.engine.currentPreset->featureMatrix[layer].mute == 0;
    auto strip = findSkinColour(*this, "green", juce::Colours::green);
    g.setColour(on ? strip : strip.withSaturation(0.0f).withMultipliedAlpha(0.5f));
    g.fillRect(area.withWidth(4.0f));
    // Stereo level: two thin bars at the right edge.
    auto meters = getLocalBounds().removeFromRight(14).reduced(3, 6).toFloat();
    const float barWidth = meters.getWidth() / 2.0f - 1.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto bar = juce::Rectangle<float>(meters.getX() + float(ch) * (barWidth + 2.0f), meters.getY(), barWidth,
                                          meters.getHeight());
        g.setColour(findSkinColour(*this, "secondary", juce::Colours::black));
        g.fillRect(bar);
        g.setColour(strip);
        g.fillRect(bar.removeFromBottom(bar.getHeight() * juce::jlimit(0.0f, 1.0f, meter[size_t(ch)])));
    }
}

void GUI_LayerOverview::Layer::resized()
{
    auto area = getLocalBounds().reduced(8, 4);
    area.removeFromRight(14);
    power.setBounds(area.removeFromLeft(20).withSizeKeepingCentre(20, 20));
    area.removeFromLeft(4);
    mute.setBounds(area.removeFromLeft(18).withSizeKeepingCentre(18, 18));
    solo.setBounds(area.removeFromLeft(18).withSizeKeepingCentre(18, 18));
    area.removeFromLeft(6);
    pan.setBounds(area.removeFromRight(area.getHeight()));
    vol.setBounds(area.removeFromRight(area.getHeight()));
    name.setBounds(area);
}

void GUI_LayerOverview::refresh()
{
    for (auto& row : rows)
        row->setVisible(false);
    const int w = getWidth();
    int y = 0;
    for (const int l : LayerHelpers::getLayersInOrder(*engine.currentPreset))
    {
        auto& row = *rows[size_t(l)];
        row.updateStates();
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
        bool changed = false;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The render raises the peak on the audio thread; taking it leaves -1.
            const float v = std::atomic_ref<float>(engine.layers[l].outputPeak[ch])
                                .exchange(-1.0f, std::memory_order_relaxed);
            float& shown = row.meter[size_t(ch)];
            if (v != -1.0f)
            {
                shown = juce::jlimit(0.0f, 1.0f, std::abs(v));
                changed = true;
            }
            else if (shown > 0.0f)
            {
                shown = shown < 0.001f ? 0.0f : shown * 0.9f;
                changed = true;
            }
        }
        if (changed)
            row.repaint(row.getLocalBounds().removeFromRight(14));
    }
}

// ---- main effects

GUI_MainFXOverview::GUI_MainFXOverview(OS& e, TolvenDirectMemory& r) : engine(e), registry(r)
{
    setName("modOverview");
}

GUI_MainFXOverview::~GUI_MainFXOverview()
{
    for (auto& row : rows)
        registry.unbind(row.power.get());
}

juce::String GUI_MainFXOverview::titleOf(const OS_PRESET& preset, const juce::String& entry)
{
    static const std::pair<const char*, const char*> names[] = {
        {"tg", "Trance Gate"}, {"eq1", "EQ 1"}, {"eq2", "EQ 2"}, {"eq3", "EQ 3"}, {"eq4", "EQ 4"},
        {"hex eq", "Hex EQ"},  {"otter", "Otter"}};
    if (entry.startsWith("insert"))
    {
        const int slot = entry.getTrailingIntValue() - 1;
        juce::String title = "Insert " + juce::String(slot + 1);
        if (juce::isPositiveAndBelow(slot, kNumInsertSlots))
        {
            const auto& insert = preset.fxGroups[mainChain].chain.inserts[slot];
            if (const auto effect = textOf(insert.name, int(sizeof(insert.name))); effect.isNotEmpty())
                title << ": " << effect;
        }
        return title;
    }
    for (const auto& [key, text] : names)
        if (entry == key)
            return text;
    // "reverb" -> "Reverb", "bucket delay" -> "Bucket Delay".
    auto words = juce::StringArray::fromTokens(entry, " ", "");
    for (auto& w : words)
        w = w.substring(0, 1).toUpperCase() + w.substring(1);
    return words.joinIntoString(" ");
}

void GUI_MainFXOverview::refresh()
{
    for (auto& row : rows)
        registry.unbind(row.power.get());
    rows.clear();
    auto& chain = engine.currentPreset->fxGroups[mainChain].chain;
    const int count = juce::jlimit(0, kMaxChainEntries, int(chain.prop.count));
    for (int i = 0; i < count; ++i)
    {
        const auto entry = textOf(chain.prop.entries[i], kChainEntryLength);
        const int id = FXId::fromName(chain.prop.entries[i], kChainEntryLength);
        if (id < 0)
            continue;
        Row row;
        row.power = std::make_unique<GUI_PowerButton>("power", false, false);
        row.power->setTitle(entry + " power");
        if (auto* enable = FXId::enableByte(chain, id))
        {
            registry.bind(*row.power, enable, TolvenDirectMemory::onOffByte);
            row.power->onClick = [this] { engine.updateFromPreset(); };
        }
        row.title = std::make_unique<juce::Label>(entry, titleOf(*engine.currentPreset, entry));
        row.title->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*row.power);
        addAndMakeVisible(*row.title);
        rows.push_back(std::move(row));
    }
    resized();
    repaint();
}

juce::StringArray GUI_MainFXOverview::getRowTitles() const
{
    juce::StringArray titles;
    for (const auto& row : rows)
        titles.add(row.title->getText());
    return titles;
}

juce::Button* GUI_MainFXOverview::getPowerButton(int row) const
{
    return juce::isPositiveAndBelow(row, int(rows.size())) ? rows[size_t(row)].power.get() : nullptr;
}

void GUI_MainFXOverview::resized()
{
    auto area = getLocalBounds().reduced(8, 34);
    for (auto& row : rows)
    {
        auto line = area.removeFromTop(28);
        row.power->setBounds(line.removeFromLeft(24).withSizeKeepingCentre(20, 20));
        row.title->setBounds(line);
        area.removeFromTop(4);
    }
}

void GUI_MainFXOverview::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "text", juce::Colours::white).withMultipliedAlpha(0.7f));
    g.setFont(14.0f);
    g.drawText(rows.empty() ? "Main FX: none" : "Main FX", getLocalBounds().reduced(8, 4).removeFromTop(24),
               juce::Justification::centredLeft, true);
}

// ---- modifiers

namespace
{
struct ModifierDial
{
    const char* label;
    int field; // byte of the modifier record
};

// Dials in screen order; the field is the record byte each one moves.
constexpr ModifierDial filterDials[] = {{"Vel", 8}, {"Env", 1}, {"Cutoff", 2}, {"Res", 3},
                                        {"Atk", 4}, {"Dec", 5}, {"Sus", 6},   {"Rel", 7}};
constexpr ModifierDial ampDials[] = {{"Drive", 8}, {"Pan", 1}, {"Spike", 2}, {"Spread", 3},
                                     {"Atk", 4},   {"Dec", 5}, {"Sus", 6},   {"Rel", 7}};

// Locks are bit 0 of their byte; the other bits belong to other switches.
void flipLock(std::uint8_t& flags, TolvenDirectMemory& registry)
{
    flags = std::uint8_t(flags ^ 1u);
    registry.fieldChanged(&flags);
}
} // namespace

namespace
{
const juce::String& checkedModifierName(const juce::String& name)
{
    if (name != "filter" && name != "amp")
        throw std::out_of_range("unordered_map::at: key not found");
    return name;
}
} // namespace

GUI_ModOverview::Modifier::Modifier(GUI_ModOverview& o, const juce::String& name)
    : owner(o), isFilter(checkedModifierName(name) == "filter"), env(nullptr, isFilter ? 1 : 0, 7.0f)
{
    setName(name);
    setTitle(name);
    setFocusContainerType(FocusContainerType::focusContainer);
    auto& preset = *owner.engine.currentPreset;
    auto& sound = owner.engine.instance.sound;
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
        dials.addAndMakeVisible(d);
    }
    env.setInterceptsMouseClicks(false, false);
    for (juce::Component* c : {static_cast<juce::Component*>(&power), static_cast<juce::Component*>(&label),
                               static_cast<juce::Component*>(&lock), static_cast<juce::Component*>(&env), &dials})
        addAndMakeVisible(c);
    updateStates();
}

void GUI_ModOverview::Modifier::update()
{
    auto& preset = *owner.engine.currentPreset;
    // Attack, decay and release are the module's parameters 1, 3 and 5 cubed (in units of 15 s); sustain is 4.
    auto shapeOf = [](Tarq::CModSource_DAHDSR& m) {
        auto cube = [](float v) { return v * v * v; };
        return GUI_EnvDisplay::EnvelopeShape{cube(m.getParameter(1)), cube(m.getParameter(3)), m.getParameter(4),
                                             cube(m.getParameter(5))};
    };
    float span = 0.0f;
    int counts[2] = {};
    bool seen[2] = {};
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
            env.setEnvelope(stage * kNumLayers + l, active, shape);
            counts[stage] += active ? 1 : 0;
            seen[stage] = seen[stage] || active;
        }
    env.setTimeScale(span);
    // Two bands only when some layer uses the first filter and some the second.
    env.setCompact(isFilter && seen[0] && seen[1]);
    env.setDimming(counts[0], counts[1]);
}

GUI_ModOverview::Modifier::~Modifier()
{
    owner.registry.removeAllCallbacks(this);
    owner.registry.unbind(&power);
    for (auto& d : dial)
        owner.registry.unbind(&d);
}

void GUI_ModOverview::Modifier::updateStates()
{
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
    env.setBounds(area.removeFromTop(area.getHeight() / 3));
    area.removeFromTop(4);
    dials.setBounds(area);
    const int w = dials.getWidth() / 4, h = dials.getHeight() / 2;
    // Square knobs with their label drawn underneath, inside the cell.
    const int side = juce::jmax(0, juce::jmin(w - 8, h - 18));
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

GUI_ModOverview::GUI_ModOverview(OS& e, TolvenDirectMemory& r) : engine(e), registry(r), chain(e, r)
{
    setName("modOverview");
    compact.setName("fxOverview");
    overview.setName("overview");
    overview.setTitle("main effects view");
    overview.setClickingTogglesState(false);
    overview.setToggleState(true, juce::dontSendNotification);
    overview.onClick = [this] { switchView(); };
    for (juce::Component* c : {static_cast<juce::Component*>(&filter), static_cast<juce::Component*>(&amp),
                               static_cast<juce::Component*>(&chain), &compact,
                               static_cast<juce::Component*>(&overview)})
        addAndMakeVisible(c);
    auto& lockBytes = engine.instance.sound.settings15;
    // The main filter, delay and reverb locks are bytes 16, 17 and 18 of the sound record.
    for (int n = 0; n < 3; ++n)
    {
        effects[size_t(n)].lockFlags = &lockBytes[size_t(n + 1)];
        registry.addCallback([this] { updateEffectLocks(); }, this, &lockBytes[size_t(n + 1)],
                             TolvenDirectMemory::byteField, true);
    }
    rebuildEffects();
}

GUI_ModOverview::~GUI_ModOverview()
{
    registry.removeAllCallbacks(this);
    for (auto& row : effects)
        if (row.power != nullptr)
            registry.unbind(row.power.get());
}

void GUI_ModOverview::rebuildEffects()
{
    static const std::pair<int, const char*> shown[] = {{FXId::kFilter, "Filter"}, {FXId::kDelay, "Delay"},
                                                        {FXId::kReverb, "Reverb"}};
    auto& mainFx = engine.currentPreset->fxGroups[mainChain].chain;
    for (int n = 0; n < 3; ++n)
    {
        auto& row = effects[size_t(n)];
        if (row.power != nullptr)
            registry.unbind(row.power.get());
        const auto [id, name] = shown[n];
        row.power = std::make_unique<GUI_PowerButton>("power", false, false);
        row.power->setTitle(juce::String(name) + " power");
        if (auto* on = FXId::enableByte(mainFx, id))
        {
            registry.bind(*row.power, on, TolvenDirectMemory::onOffByte);
            row.power->onClick = [this] { engine.updateFromPreset(); };
        }
        row.title = std::make_unique<juce::Label>(name, name);
        row.title->setInterceptsMouseClicks(false, false);
        row.lock = std::make_unique<Tarq::GUI_LockButton>("inline:lock", "inline:lock");
        row.lock->setName("lock");
        row.lock->setTitle(juce::String(name) + " lock");
        row.lock->setClickingTogglesState(false);
        row.lock->onClick = [this, n] { flipLock(*effects[size_t(n)].lockFlags, registry); };
        for (juce::Component* c : {static_cast<juce::Component*>(row.power.get()),
                                   static_cast<juce::Component*>(row.title.get()),
                                   static_cast<juce::Component*>(row.lock.get())})
            compact.addAndMakeVisible(c);
    }
    updateEffectLocks();
}

void GUI_ModOverview::updateEffectLocks()
{
    for (auto& row : effects)
        if (row.lock != nullptr)
            row.lock->setToggleState((*row.lockFlags & 1) != 0, juce::dontSendNotification);
}

bool GUI_ModOverview::isShowingCompactView() const
{
    return engine.preferences != nullptr && engine.preferences->showFXOverview;
}

void GUI_ModOverview::updateIndicators()
{
    if (!isShowing())
        return;
    filter.update();
    amp.update();
}

void GUI_ModOverview::switchView()
{
    if (engine.preferences != nullptr)
    {
        engine.preferences->showFXOverview = !engine.preferences->showFXOverview;
        engine.preferences->save();
    }
    refresh();
}

void GUI_ModOverview::refresh()
{
    chain.refresh();
    rebuildEffects();
    filter.updateStates();
    amp.updateStates();
    // The preference is the user's: every open editor follows it on its next refresh.
    const bool showCompact = isShowingCompactView();
    chain.setVisible(!showCompact);
    compact.setVisible(showCompact);
    overview.setToggleState(true, juce::dontSendNotification);
    resized();
}

void GUI_ModOverview::resized()
{
    auto area = getLocalBounds();
    // Two rows of dials, each with room for its label under the knob.
    const int modifierHeight = juce::jlimit(160, 250, area.getHeight() * 2 / 5);
    filter.setBounds(area.removeFromTop(modifierHeight).reduced(0, 2));
    amp.setBounds(area.removeFromTop(modifierHeight).reduced(0, 2));
    overview.setBounds(getLocalBounds().getRight() - 18, getLocalBounds().getBottom() - 18, 14, 14);
    chain.setBounds(area);
    compact.setBounds(area);
    auto rows = compact.getLocalBounds().reduced(8, 6);
    for (auto& row : effects)
    {
        if (row.power == nullptr)
            continue;
        auto line = rows.removeFromTop(28);
        row.power->setBounds(line.removeFromLeft(24).withSizeKeepingCentre(20, 20));
        row.lock->setBounds(line.removeFromRight(20).withSizeKeepingCentre(14, 14));
        row.title->setBounds(line);
        rows.removeFromTop(4);
    }
}

// ---- the panel

GUI_Overview::GUI_Overview(OS& e, TolvenDirectMemory& registry)
    : engine(e),
      layerOverview(e, registry),
      modOverview(e, registry),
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
    pageSwitcher.showPage(engine.instance.overview.settings[3] != 0 ? "modOverview" : "layerOverview");
    pageSwitcher.onPageChanged = [this](const juce::String& page) {
        if (page == "layerOverview")
            engine.instance.overview.settings[3] = 0;
        else if (page == "modOverview")
            engine.instance.overview.settings[3] = 1;
    };
}

GUI_Overview::~GUI_Overview() = default;

void GUI_Overview::refresh()
{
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
    layersTab.setBounds(tabs.removeFromLeft(tabs.getWidth() / 2));
    modifiersTab.setBounds(tabs);
    area.removeFromTop(4);
    pageSwitcher.setBounds(area);
    layerOverview.setBounds(pageSwitcher.getLocalBounds());
    modOverview.setBounds(pageSwitcher.getLocalBounds());
}
