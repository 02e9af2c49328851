/*
 * Shows and edits a group's two LFOs and its eight modulation slots, writing straight into the
 * FX_GROUP_PRESET passed in. The constructor binds each control to its byte or name field in the
 * direct memory registry. LFO switches and the shape menu hand their changes to the engine through
 * updateFxGroupLfos, while a change in a slot field reaches slotsChanged, which rebuilds the
 * group's routes. updatePanel goes the other way: it reads LFO phases and route results from the
 * engine's chain for display. The destructor undoes the callbacks and bindings made here.
 */
#include "gui/pages/routing/GUI_Group_ModInspector.h"

#include "engine/ModDestinationMenus.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/LayerSpeedTexts.h"
#include "gui/skin/SkinColourIds.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/NameKeys.h"
#include "tables/SharedTables.h"

using DM = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kFrameHeight = 150, kRowHeight = 24, kRowGap = 5;
} // namespace

// The synced branch scales 0 to 127 onto 24 steps; the 0.01 taken off keeps 127 at index 23
// instead of 24. A value of 64 gives 12.09, so entry 12. The free branch is quadratic, which gives
// slow rates more of the dial: 10 reads "0.64", 20 reads "2.5" and 64 reads "25", with fewer
// decimals as the rate grows.
juce::String GUI_Group_ModInspector::speedText(double value, bool synced)
{
    const auto v = float(value);
    if (synced)
    {
        const auto& lengths = LayerSpeedTexts::lfoNoteLengths();
        return lengths[juce::jlimit(0, lengths.size() - 1, int(v * 0.007874016f * (24.0f - 0.01f)))];
    }
    const float r = v * v * 0.006198462f + 0.025f;
    if (r > 10.0f) return juce::String(int(r));
    return juce::String(r, r > 1.0f ? 1 : 2);
}

GUI_Group_ModInspector::LfoFrame::LfoFrame(Tarq::TolvenDirectMemory& registry, FX_GROUP_LFO_PRESET& lfo)
    : card(Tarq::findSkinColourId("containerFG"), 3.0f, 1.0f), vis("vis", registry, lfo)
{
    card.setName("card1");
    mod.setName("mod");
    // Added first, so it lies behind the controls added further down.
    addAndMakeVisible(card);
    // The ids skip 5, so an id is not the same as the position in the list: chaos is sixth and has
    // id 6.
    shape.addItemList({{"sine", 0}, {"triangle", 1}, {"sawtooth", 2}, {"ramp", 3}, {"square", 4}, {"chaos", 6}});
    sync.setButtonText("sync");
    trg.setButtonText("trig");
    for (auto* t : {&sync, &trg})
        t->setClickingTogglesState(true);
    const std::pair<Tarq::GUI_Dial*, const char*> dials[] = {
        {&speed, "spd"}, {&depth, "depth"}, {&granular, "gran"}, {&smooth, "smth"}, {&offset, "offset"}};
    for (const auto& [dial, caption] : dials)
    {
        // Whole steps from 0 to 127 fit the signed bytes these dials are bound to.
        dial->setRange(0.0, 127.0, 1.0);
        dial->setNameAndLabel(dial->getName(), caption);
    }
    for (auto* dial : {&granular, &smooth, &offset})
        dial->background.tickCount = 2;
    speed.setTooltip("speed");
    granular.setTooltip("granular");
    smooth.setTooltip("smoothing");
    depth.setTooltip("depth");
    offset.setTooltip("offset");
    for (juce::Component* c : std::initializer_list<juce::Component*>{&vis, &shape, &mod, &speed, &depth, &granular,
                                                                     &smooth, &offset, &sync, &trg})
        addAndMakeVisible(c);
}

GUI_Group_ModInspector::GUI_Group_ModInspector(OrvelEditor& e, FX_GROUP_PRESET& g, int index)
    : GUI_InspectorBase(e, "lfo"), record(g), group(index)
{
    setName("lfos");
    setTitle("lfos");
    setDescription("lfos");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    // The base class makes this switch for its inspectors; here it stays hidden, as each slot has
    // its own enable byte.
    enableButton.setVisible(false);
    auto& dm = editor.directMemory;
    for (int i = 0; i < 2; ++i)
    {
        auto& lfo = record.lfos[i];
        // The frame lives on the heap and keeps its address, so the lambdas below may hold
        // references to it.
        auto& f = *(frames[size_t(i)] = std::make_unique<LfoFrame>(dm, lfo));
        f.setName("frame" + juce::String(i + 1));
        disabler.addAndMakeVisible(f);
        const auto handOver = [this] { editor.engine->updateFxGroupLfos(group); };
        f.shape.onChange = handOver;
        // The bound switches have written their byte when their click action runs.
        f.sync.onClick = [&f, handOver] {
            // The byte just changed decides between note length and rate, so the text must be made
            // again although the dial's value is the same.
            f.speed.updateText();
            handOver();
        };
        f.trg.onClick = [&f, &lfo, handOver] {
            // The offset dial can be used only while trigger is on; the same rule is applied once
            // below for the state at opening.
            f.offset.setEnabled(lfo.trigger != 0);
            handOver();
        };
        f.offset.setEnabled(lfo.trigger != 0);
        f.speed.textFromValueFunction = [&lfo](double v) { return speedText(v, lfo.sync != 0); };
        // Listening here starts the base class's delayed refresh. The sync and trigger switches
        // are not listened to and act through their click handlers alone.
        f.shape.addListener(this);
        for (auto* dial : {&f.speed, &f.granular, &f.smooth, &f.depth, &f.offset})
            dial->addListener(this);
        dm.bind(f.shape, &lfo.shape, DM::signedByte);
        dm.bind(f.sync, &lfo.sync, DM::signedByte);
        dm.bind(f.trg, &lfo.trigger, DM::signedByte);
        dm.bind(f.speed, &lfo.speed, DM::signedByte);
        dm.bind(f.granular, &lfo.granular, DM::signedByte);
        dm.bind(f.smooth, &lfo.smooth, DM::signedByte);
        dm.bind(f.depth, &lfo.depth, DM::signedByte);
        dm.bind(f.offset, &lfo.offset, DM::signedByte);
        f.mod.setSource(2, "LFO" + juce::String(i + 1), group);
    }

    const PresetDestinationNames names(*editor.engine->currentPreset);
    // The two maps run in opposite directions: toDisplay is keyed by the stored name in lower
    // case, fromDisplay returns the stored name with its case kept.
    for (const auto& [text, name] : Tarq::buildMainModDestinations(names, group, false, false))
    {
        toDisplay[name.toLowerCase()] = text;
        fromDisplay[text] = name;
    }
    list.setName("matrix");
    disabler.addAndMakeVisible(list);
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = row(i);
        auto& slot = record.modSlots[i];
        r.setName("mod" + juce::String(i + 1));
        r.sourceWidth = 70;
        r.depthWidth = 70;
        r.src.addItem("---", 1);
        r.src.addSeparator();
        r.src.addItem("LFO1", 2);
        r.src.addItem("LFO2", 3);
        r.shaper.addItems(Tarq::sharedTables().curveShapeTokens);
        r.dst.setDisplayMaps(&toDisplay, &fromDisplay);
        r.bindNamedSlot(dm, slot);
        // The destination menu is made anew at each opening, so it follows the current preset.
        // Clearing sends no notification, since it is not an edit, and updateComponent then puts
        // the bound value back on the refilled menu.
        r.dst.onShowPopup = [this, &dm, &r] {
            r.dst.clear(juce::dontSendNotification);
            r.dst.addItems("--- | - | " +
                           Tarq::ModDestinationMenus::fxGroup(*editor.engine->currentPreset, group, false, false));
            dm.updateComponent(&r.dst);
        };
        for (auto* c : std::initializer_list<juce::Component*>{&r.src, &r.shaper, &r.depthNumber, &r.depth, &r.dst})
        {
            c->setMouseClickGrabsKeyboardFocus(false);
            // The wheel scrolls the inspector, never a row's value.
            if (auto* s = dynamic_cast<juce::Slider*>(c)) s->setScrollWheelEnabled(false);
            if (auto* m = dynamic_cast<juce::ComboBox*>(c)) m->setScrollWheelEnabled(false);
        }
        const auto changed = [this] { slotsChanged(); };
        // The callbacks sit on the slot's fields and not on the row's controls, so a change
        // announced through the registry from elsewhere also rebuilds the routes.
        dm.addCallback(changed, this, &slot.enable, DM::onOffByte, false);
        dm.addCallback(changed, this, &slot.bipolar, DM::onOffByte, false);
        dm.addCallback(changed, this, &slot.depth, DM::signedByte, false);
        dm.addCallback(changed, this, &slot.curve, DM::signedByte, false);
        dm.addCallback(changed, this, slot.source, DM::nameField, false);
        dm.addCallback(changed, this, slot.destination, DM::nameField, false);
    }
    list.onDragEnded = [this](int from, int to) {
        // Each row stays bound to the slot of its own index, so the rows go back to their places
        // and the slot contents are moved instead. This also happens when the drop is then
        // ignored.
        list.resetOrder();
        if (from == to || from < 0 || to < 0 || from >= kRows || to >= kRows) return;
        editor.engine->moveFxGroupModSlot(group, from, to);
        auto& registry = editor.directMemory;
        // The engine call moves the data without going through the row controls, so the six fields
        // of each slot are announced, whichever slots the move touched.
        for (auto& slot : record.modSlots)
            for (const void* field : {static_cast<const void*>(&slot.enable), static_cast<const void*>(slot.source),
                                      static_cast<const void*>(&slot.curve), static_cast<const void*>(&slot.bipolar),
                                      static_cast<const void*>(&slot.depth), static_cast<const void*>(slot.destination)})
                registry.fieldChanged(field);
        slotsChanged();
        editor.scheduleUndoSnapshot(false);
    };
    // The first pass takes the same steps as slotsChanged except for refreshing the targets.
    rowLooks();
    editor.engine->rebuildFxGroupModMatrix(group);
    // Comes last, when the children that the layout places exist.
    setLayoutFile("routing_group_mod.json");
}

GUI_Group_ModInspector::~GUI_Group_ModInspector()
{
    auto& dm = editor.directMemory;
    dm.removeAllCallbacks(this);
    for (auto& f : frames)
        for (juce::Component* c : std::initializer_list<juce::Component*>{&f->shape, &f->sync, &f->trg, &f->speed,
                                                                         &f->granular, &f->smooth, &f->depth, &f->offset})
            dm.unbind(c);
    for (int i = 0; i < kRows; ++i)
        for (auto* c : row(i).boundControls())
            dm.unbind(c);
}

// With eight rows this is 150 + 8 + 8 * 24 + 7 * 5 = 385.
int GUI_Group_ModInspector::preferredHeight()
{
    return kFrameHeight + 8 + kRows * kRowHeight + (kRows - 1) * kRowGap;
}

void GUI_Group_ModInspector::slotsChanged()
{
    rowLooks();
    editor.engine->rebuildFxGroupModMatrix(group);
    editor.getFront().refreshAllTargets();
}

void GUI_Group_ModInspector::rowLooks()
{
    for (int i = 0; i < kRows; ++i)
    {
        const auto& slot = record.modSlots[i];
        row(i).wrapper.setAlpha(slot.enable != 0 ? 1.0f : 0.2f);
        // Clears the bar at once; updatePanel leaves the rows alone while a preset loads.
        if (slot.enable == 0) row(i).depth.setCurrentValue(0.0f);
    }
}

void GUI_Group_ModInspector::updatePanel()
{
    const bool showing = isShowing();
    auto& chain = editor.engine->fxChains[group];
    for (int i = 0; i < 2; ++i)
    {
        frames[size_t(i)]->vis.setPhase(showing ? chain.lfos[i].getPhase(0) : -1.0f);
        frames[size_t(i)]->vis.setValue(showing ? chain.lfos[i].getCurrentValue(0) : -1.0f);
    }
    if (editor.getFront().isPresetLoading()) return;
    // The chain keeps one route per active slot, in slot order; a slot the routing has not caught up with
    // yet reads no route past the list's end.
    const auto& routes = chain.modLinks;
    // k counts routes while i counts slots. With slots 0 and 2 active and slot 1 off, slot 0 reads
    // route 0, slot 1 shows zero and slot 2 reads route 1.
    int k = 0;
    for (int i = 0; i < kRows; ++i)
    {
        const auto& slot = record.modSlots[i];
        const auto source = Tarq::NameKeys::boundedName(slot.source, sizeof slot.source);
        const auto destination = Tarq::NameKeys::boundedName(slot.destination, sizeof slot.destination);
        // This test must agree with the engine's choice of slots that get a route. If they
        // differed, k would drift and later rows would show another slot's value.
        const bool active = slot.enable != 0 && slot.depth != 0 && !source.empty() && source != "---" &&
                            !destination.empty() && destination != "---";
        float value = 0.0f;
        if (active && k < routes.count) value = routes.resultOf(k++);
        row(i).depth.setCurrentValue(value);
    }
}

void GUI_Group_ModInspector::resized()
{
    // The layout's frames and rows follow the size the routing inspector gives.
    if (getLocalBounds() != laidOut)
    {
        // Stored before the layout runs, so a nested call with the same size does nothing.
        laidOut = getLocalBounds();
        applyLayout();
    }
}
