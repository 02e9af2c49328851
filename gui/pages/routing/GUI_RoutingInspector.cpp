/*
 * Shows one target at a time as a scrolling column of entries, under a header with title, bypass,
 * lock, rack presets and modulation. The target is three record bytes (shown, kind, index), and
 * only kind 1, an FX group, gets entries built. Showing a group runs in a fixed order: clear the
 * old target, store the new one, bind the header to the group's record, add an entry per effect,
 * then set the size and restore the scroll position. While the routing page is not in front, its
 * inspector stores only the target and leaves the entries to a later refresh. Reordering entries
 * writes the chain back by effect name.
 */
#include "gui/pages/routing/GUI_RoutingInspector.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/fx/GUI_FX_Base.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Logging.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/GUI_RoutingMatrix.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/SkinColourIds.h"
#include "state/records/InstanceRecords.h"

#include <cstring>
#include <map>

namespace
{
using namespace Tarq;

// Follows the engine's pointer on each call. A reference kept across a change of that pointer
// would still name the old preset.
OS_PRESET& presetOf(OrvelEditor& editor)
{
    return *editor.engine->currentPreset;
}

// Turns any index into one that fxGroups can take: -1 and values above kMainFxGroup both become
// Main FX, the rest pass unchanged.
int normalGroup(int group)
{
    return group < 0 || group > kMainFxGroup ? kMainFxGroup : group;
}

constexpr int kSpacing = 2;
constexpr const char* kGroupNameSuggestions = "-|claps|crash|drums|fx|hihats|kick|noise|percussion|ride|snaps|snare|^|"
                                              "arp|bass|bells|brass|chords|flute|guitar|lead|organ|pads|piano|pluck|"
                                              "strings|sub-bass|synth|vocal";

// The drop-down's own text label, where the look-and-feel draws an "altText" in place of the text.
juce::Label* labelOf(juce::Component& c)
{
    // Direct children are tried before any deeper level, so the box's own label wins over one
    // nested inside an earlier sibling.
    for (auto* child : c.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child)) return label;
    for (auto* child : c.getChildren())
        if (auto* label = labelOf(*child)) return label;
    return nullptr;
}
// How many inspectors (the routing page's, the overview's, of every open editor) show each chain's meters; a
// chain measures while any does. Message thread only.
std::map<const FxChain*, int>& meterWatchers()
{
    // Keyed by address, with an entry present only while its count is above zero. Each watchMeters
    // call therefore needs exactly one unwatchMeters call for the same chain.
    static std::map<const FxChain*, int> watchers;
    return watchers;
}

void watchMeters(FxChain& chain)
{
    // A chain not yet in the map is inserted with 0, so its first watcher brings it to 1.
    ++meterWatchers()[&chain];
    chain.metering = true;
}

void unwatchMeters(FxChain& chain)
{
    auto& watchers = meterWatchers();
    const auto it = watchers.find(&chain);
    // With two watchers the first release goes from 2 to 1 and returns with metering still on; the
    // second reaches 0, erases the entry and switches metering off.
    if (it != watchers.end() && --it->second > 0) return;
    if (it != watchers.end()) watchers.erase(it);
    chain.metering = false;
}

// One 16-bit scroll position per target in the view record, after its first 16 bytes: 64 oscillators, then 16
// layers, then 17 FX groups (Main FX last).
constexpr int kOscScroll = 0, kLayerScroll = 128, kGroupScroll = 160;
} // namespace

// ---- inspector ----

GUI_RoutingInspector::GUI_RoutingInspector(GUI_RoutingInspectorFrame& f, OrvelEditor& e, GUI_RoutingMatrix* m)
    : frame(f), editor(e), matrix(m)
{
    setName("inspector");
    setTitle("inspector");
    setDescription("inspector");
    setFocusContainerType(FocusContainerType::focusContainer);
    setGridLayout(true);
    setSpacing(kSpacing);
    // Entries move by their header strip, never by their buttons.
    canStartDrag = [](const juce::MouseEvent& ev)
    { return dynamic_cast<GUI_Group_FXInspector*>(ev.originalComponent) != nullptr && ev.getDistanceFromDragStart() >= 5; };
    // Each change of order goes into the chain at once, while the edit is reported only when the
    // drag ends.
    onOrderChanged = [this](int, int) { storeChainOrder(); };
    onDragEnded = [this](int, int) { RoutingActions::edited(editor); };
}

GUI_RoutingInspector::~GUI_RoutingInspector()
{
    saveScroll();
    releaseMeters();
}

void GUI_RoutingInspector::releaseMeters()
{
    // A meteredChain of -1 means no watch is held, which makes a repeated release harmless and
    // keeps the shared count right.
    if (meteredChain >= 0) unwatchMeters(editor.engine->fxChains[meteredChain]);
    meteredChain = -1;
}

u8* GUI_RoutingInspector::scrollSlot() const
{
    // The scroll positions are the routing page's; the overview's inspector keeps none.
    if (*shown() == 0 || frame.getPage() != GUI_Routing::pageId) return nullptr;
    auto& slots = GUI_Routing::viewOf(editor).record.view16;
    const int i = *index();
    // Kind 1 is an FX group, 2 an oscillator and 3 a layer. A group index is normalised and so has
    // a slot whatever its value; the other two get null outside their range, and callers then skip
    // the scroll position.
    switch (*kind())
    {
    // Two bytes per target: group 3 uses bytes 166 and 167 (160 + 2 * 3).
    case 1: return &slots[size_t(kGroupScroll + 2 * normalGroup(i))];
    case 2: return i >= 0 && i < kNumOscillators ? &slots[size_t(kOscScroll + 2 * i)] : nullptr;
    case 3: return i >= 0 && i < kNumLayers ? &slots[size_t(kLayerScroll + 2 * i)] : nullptr;
    default: return nullptr;
    }
}

void GUI_RoutingInspector::saveScroll()
{
    // A target whose entries were never built has no place of its own in the viewport yet.
    if (rebuildPending) return;
    auto* slot = scrollSlot();
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (slot == nullptr || viewport == nullptr) return;
    // Limited to 32767 because restoreScroll reads the two bytes back as a signed 16-bit number,
    // where anything larger would turn negative.
    const int y = juce::jlimit(0, 32767, viewport->getViewPositionY());
    const auto records = editor.engine->lockSavedRecords();
    // Low byte first: position 300 is stored as 44 and 1, and read back as 44 + 256. The lock
    // spans both writes so that a save cannot copy half a position.
    slot[0] = u8(y & 0xFF);
    slot[1] = u8(y >> 8);
}

void GUI_RoutingInspector::restoreScroll()
{
    auto* slot = scrollSlot();
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (slot == nullptr || viewport == nullptr) return;
    // The cast to i16 makes stored values from 0x8000 up negative, and those go to the top of the
    // list.
    const auto y = i16(u16(slot[0] | (slot[1] << 8)));
    viewport->setViewPosition(0, std::max(0, int(y)));
}

// Outside the routing page the target lives in the overview's record: shown, kind and index in bytes 0 to 2.
u8* GUI_RoutingInspector::shown() const
{
    if (frame.getPage() != GUI_Routing::pageId) return &editor.engine->instance.overview.settings[0];
    return &GUI_Routing::viewOf(editor).inspectorShown();
}

u8* GUI_RoutingInspector::kind() const
{
    if (frame.getPage() != GUI_Routing::pageId) return &editor.engine->instance.overview.settings[1];
    return &GUI_Routing::viewOf(editor).inspectorKind();
}

i8* GUI_RoutingInspector::index() const
{
    // The settings byte is read as signed, so an index of -1 is held there as 255 and still
    // compares as negative.
    if (frame.getPage() != GUI_Routing::pageId)
        return reinterpret_cast<i8*>(&editor.engine->instance.overview.settings[2]);
    return &GUI_Routing::viewOf(editor).inspectorIndex();
}

// A save on the preset thread copies these bytes with the instance records.
void GUI_RoutingInspector::setTarget(u8 isShown, u8 targetKind, i8 targetIndex)
{
    // Held over all three writes, so a copy taken under the same lock never mixes the old target
    // with the new one.
    const auto records = editor.engine->lockSavedRecords();
    *shown() = isShown;
    *kind() = targetKind;
    *index() = targetIndex;
}

int GUI_RoutingInspector::getShownGroup() const
{
    // Gives -1 when nothing is shown or the target is not a group. A stored negative index still
    // counts as Main FX.
    return *shown() != 0 && *kind() == 1 ? normalGroup(*index()) : -1;
}

GUI_Group_FXInspector* GUI_RoutingInspector::getEntry(int position) const
{
    // Positions follow the order on screen, which a drag changes, so a position must not be kept
    // across a reorder. Out-of-range positions and items of another type give null.
    return position >= 0 && position < getOrder().size() ? dynamic_cast<GUI_Group_FXInspector*>(getOrder()[position])
                                                          : nullptr;
}

bool GUI_RoutingInspector::isOnItsPage() const
{
    // Only the routing page's inspector depends on which page is in front; one on another page may
    // build at once.
    return frame.getPage() != GUI_Routing::pageId || editor.getFront().getCurrentPageId() == GUI_Routing::pageId;
}

void GUI_RoutingInspector::showFXInspector(int group)
{
    group = normalGroup(group);
    frame.setVisible(true);
    // Keeps the built entries, with their open panel and scroll position, when this group is
    // already shown with the right number of entries. Effects themselves are not compared, so a
    // forced rebuild has to go through refresh, which resets the kind first.
    if (!rebuildPending && *shown() != 0 && *kind() == 1 && normalGroup(*index()) == group &&
        getOrder().size() == juce::jlimit(0, 32, int(presetOf(editor).fxGroups[group].chain.prop.count)))
        return;
    // Must come before setTarget: it saves the scroll position under the old target, releases the
    // old meters and resets the target bytes and rebuildPending.
    clear();
    setTarget(1, 1, i8(group));
    rebuildPending = !isOnItsPage();
    if (rebuildPending)
    {
        // The new target is announced even though no entries exist yet.
        editor.directMemory.fieldChanged(shown());
        return;
    }
    // The old chain was released in clear, so one inspector never holds more than one watch.
    // meteredChain records which one to release later.
    watchMeters(editor.engine->fxChains[group]);
    meteredChain = group;
    auto& record = presetOf(editor).fxGroups[group];
    // Has to precede the title: showNumberedTitle reads the frame's group to find the number.
    frame.setGroup(group);
    // Main FX gets a fixed title. Another group edits its name field directly, and its suggestions
    // start with its one-based number, so group 2 puts "fxgrp3" ahead of the shared list.
    if (group == kMainFxGroup)
        frame.setInspectorFixedTitle("Main FX");
    else
        frame.setInspectorTitle(record.properties.name, int(sizeof record.properties.name),
                                "fxgrp" + juce::String(group + 1) + "|" + juce::String(kGroupNameSuggestions));
    // The hold byte serves as the bypass: non-zero disables the list below the header.
    frame.setInspectorPower(&record.chain.prop.hold);
    // Null hides the lock button, so only Main FX shows it.
    frame.setInspectorLock(group == kMainFxGroup ? &editor.engine->instance.sound.setting29 : nullptr);
    frame.addEffect.setVisible(true);
    frame.presets.setVisible(true);
    // The count comes from preset data and is limited before it is used to index the entries.
    const int count = juce::jlimit(0, kMaxChainEntries, int(record.chain.prop.count));
    for (int e = 0; e < count; ++e)
        addFXEditor(group, e);
    editor.directMemory.fieldChanged(shown());
    // The new controls and the header's watchers (the bypass greying its content) take the record's values.
    editor.directMemory.updateAll();
    // The viewport limits a scroll position to the size of its content, so the full height must be
    // set before the old position is restored.
    updateSize();
    // Where the user left this chain last time (a relayout alone keeps the current place).
    restoreScroll();
    if (matrix != nullptr) matrix->setSelectedTile(&matrix->getGroup(group));
    // New controls: their modulation depth knobs bind to the slots that reach them.
    editor.getFront().refreshAllTargets();
}

void GUI_RoutingInspector::addFXEditor(int group, int entry)
{
    auto& chain = presetOf(editor).fxGroups[normalGroup(group)].chain;
    const int id = FXId::fromName(chain.prop.entries[entry], kChainEntryLength);
    // Only the main chain's filter, delay and reverb can be locked.
    const bool lockable = normalGroup(group) == kMainFxGroup &&
                          (id == FXId::kFilter || id == FXId::kDelay || id == FXId::kReverb);
    auto* item = new GUI_Group_FXInspector(editor, frame.getPage(), id, normalGroup(group), entry, true, lockable);
    // storeChainOrder reads this property back to name the effects in their new order.
    item->getProperties().set("fxName", item->getComponentID());
    item->setSize(std::max(1, getWidth()), GUI_Group_FXInspector::kHeaderHeight);
    item->setViewportIgnoreDragFlag(true);
    // The position is looked up at the click, since a drag may have moved the entry since it was
    // built.
    item->onHeaderClicked = [this](GUI_Group_FXInspector& e) { openPanel(getOrder().indexOf(&e)); };
    item->onPanelResized = [this](GUI_Group_FXInspector&)
    {
        saveScroll();
        updateSize();
    };
    addItem(item, -1, true);
    item->setVisible(true);
    // Lets the open panel survive a rebuild: the entry with the remembered effect in the
    // remembered group opens again. An unknown effect has a negative id and must not match the -1
    // that stands for no open panel.
    if (id >= 0 && id == openFxId && normalGroup(group) == openGroup) item->showPanel(true);
}

void GUI_RoutingInspector::openPanel(int position)
{
    saveScroll();
    auto* wanted = getEntry(position);
    // A click on the entry that is already open closes it.
    const bool closing = wanted != nullptr && wanted->getPanel() != nullptr;
    // The other panels close first, which keeps at most one open. A position without an entry
    // gives null here and so closes them all.
    for (int k = 0; k < getOrder().size(); ++k)
        if (auto* e = getEntry(k); e != nullptr && e != wanted) e->showPanel(false);
    // Reset first and set again only if showPanel succeeds, so a closed or failed panel is not
    // reopened by a later rebuild.
    openFxId = -1;
    if (wanted != nullptr)
    {
        if (closing)
            wanted->showPanel(false);
        else if (wanted->showPanel(true))
        {
            openFxId = wanted->fxId;
            openGroup = wanted->group;
        }
    }
    updateSize();
}

GUI_FX_Base* GUI_RoutingInspector::getOpenPanel() const
{
    for (int k = 0; k < getOrder().size(); ++k)
        if (auto* e = getEntry(k); e != nullptr && e->getPanel() != nullptr) return e->getPanel();
    return nullptr;
}

void GUI_RoutingInspector::refreshPanel()
{
    for (int k = 0; k < getOrder().size(); ++k)
        if (auto* e = getEntry(k)) e->updatePanel();
}

void GUI_RoutingInspector::clear()
{
    // Must run first: the slot is found from the target bytes, and a pending rebuild tells
    // saveScroll to leave the stored position alone. Both are reset below.
    saveScroll();
    releaseMeters();
    rebuildPending = false;
    clearItems();
    setTarget(0, 0, -1);
    updateSize();
    frame.clearInspectorHeader();
    if (matrix != nullptr) matrix->setSelectedTile(nullptr);
}

bool GUI_RoutingInspector::isTargetValid() const
{
    const auto& p = presetOf(editor);
    const int i = *index();
    switch (*kind())
    {
    // Main FX, also in the form of a negative index, is valid at any time; other groups must be
    // active.
    case 1: return i < 0 || i >= kMainFxGroup || p.fxGroups[i].properties.active != 0;
    // An oscillator is a valid target while at least one enabled layer uses it as a source.
    case 2:
        for (const auto& l : p.layers)
            if (l.properties.enable != 0 && i >= 0 && i < kNumOscillators && l.sourceOsc.oscillators[i] != 0) return true;
        return false;
    case 3: return i >= 0 && i < kNumLayers && p.layers[i].properties.enable != 0;
    default: return false;
    }
}

void GUI_RoutingInspector::refresh()
{
    // Shown with no kind yet: an instance that never chose, which the page fills with Main FX.
    const bool neverChosen = *shown() != 0 && *kind() == 0;
    // A cleared target has kind 0 and fails the validity test, so the never-chosen state has to be
    // told apart first.
    if (!neverChosen && !isTargetValid())
    {
        frame.hideInspector();
        return;
    }
    if (*shown() != 0 && !isOnItsPage())
    {
        // The entries are built again from the engine state of the moment the page is shown.
        saveScroll();
        releaseMeters();
        // Drops the entries but not the target bytes, unlike clear, so the same target can be
        // built when refresh next runs with the page in front.
        clearItems();
        rebuildPending = true;
        return;
    }
    if (*shown() != 0)
    {
        // Without entries the viewport's position says nothing about this target and would
        // overwrite the stored one.
        if (!getOrder().isEmpty()) saveScroll();
        // Copied before the next line overwrites both bytes.
        const int k = *kind(), i = *index();
        // Kind 0 defeats the early return in showFXInspector and forces a rebuild. It also leaves
        // clear without a scroll slot, so the position saved just above stays as it is.
        setTarget(*shown(), 0, -1);
        if (k == 1) showFXInspector(i);
    }
    updateSize();
    restoreScroll();
}

void GUI_RoutingInspector::showMainFXIfNothingShown()
{
    const auto& p = presetOf(editor);
    const int i = *index();
    // Falls back to Main FX when nothing is shown, the kind is not a group, the index is negative
    // or the stored group is no longer active.
    if (*shown() == 0 || *kind() != 1 || i < 0 || (i < kMainFxGroup && p.fxGroups[i].properties.active == 0))
        showFXInspector(kMainFxGroup);
}

juce::Array<juce::Rectangle<int>> GUI_RoutingInspector::computeLayout()
{
    juce::Array<juce::Rectangle<int>> result;
    int y = kSpacing;
    for (auto* item : getOrder())
    {
        // Entries are stacked with a gap before, between and after: two of height 24 start at 2
        // and 28, and updateSize arrives at 54 for the whole. Both methods stop at 100000, and an
        // entry past that gets height 0.
        const int h = std::min(item->getHeight(), std::max(0, 100000 - y));
        result.add({0, y, std::max(0, getWidth()), h});
        y += h + kSpacing;
    }
    return result;
}

void GUI_RoutingInspector::mouseDrag(const juce::MouseEvent& e)
{
    GUI_ComponentArranger::mouseDrag(e);
    // Only while an entry is carried: the entries are kept from the viewport's own drag panning, and a drag
    // on a panel's control (a dial near the edge) must not move the list.
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr || !isDragging()) return;
    // Measured against the viewport, because the inspector itself moves under the mouse as the
    // list scrolls.
    const auto at = e.getEventRelativeTo(viewport).getPosition();
    // Scrolling starts within 20 pixels of an edge and moves by at most 50 pixels a step.
    viewport->autoScroll(at.x, at.y, 20, 50);
}

juce::MouseCursor GUI_RoutingInspector::getMouseCursor()
{
    if (juce::ModifierKeys::currentModifiers.isMiddleButtonDown()) return cursors->getGrabCursor();
    return juce::MouseCursor::NormalCursor;
}

void GUI_RoutingInspector::updateSize()
{
    int height = kSpacing;
    for (auto* item : getOrder())
        height += item->getHeight() + kSpacing;
    // Inside the viewport the parent is its content holder, so the entries take the visible width.
    const int width = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
    setSize(width, std::min(height, 100000));
    // setSize lays out only when the size changes. Entries can change places or heights with the
    // same total, so the layout is run here in any case.
    resized();
}

void GUI_RoutingInspector::scrollToEffect(int position)
{
    auto* item = getEntry(position);
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (item == nullptr || viewport == nullptr) return;
    // Puts the entry's middle at the viewport's middle: an entry at 400 with height 100 in a
    // viewport of 300 scrolls to 300. Entries near the top stop at 0.
    const int centre = item->getY() + item->getHeight() / 2;
    viewport->setViewPosition(0, std::max(0, centre - viewport->getHeight() / 2));
}

void GUI_RoutingInspector::storeChainOrder()
{
    const int group = getShownGroup();
    if (group < 0) return;
    juce::StringArray names;
    for (auto* item : getOrder())
        if (auto* entry = dynamic_cast<GUI_Group_FXInspector*>(item)) names.add(entry->getProperties()["fxName"].toString());
    OSHelpers::FX::storeChainOrder(*editor.engine, group, names);
}

// ---- add-effect button ----

void GUI_AddEffectButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    g.setColour(findSkinColour(*this, "containerFG").brighter(down ? 0.2f : (highlighted ? 0.1f : 0.0f)));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(findSkinColour(*this, "text"));
    g.setFont(14.0f);
    g.drawText("+ " + getName(), area, juce::Justification::centred);
}

// ---- frame ----

static_assert(GUI_RoutingInspectorFrame::routingPage == GUI_Routing::pageId);

GUI_RoutingInspectorFrame::GUI_RoutingInspectorFrame(OrvelEditor& e, GUI_RoutingMatrix* matrix, int onPage)
    : inspector(*this, e, matrix), header("header", findSkinColourId("containerBG"), 3.0f, 1.0f),
      editor(e), page(onPage)
{
    setName("frame");
    setTitle("inspector frame");
    setDescription("inspector frame");
    setFocusContainerType(FocusContainerType::focusContainer);
    // Holds the list and the add button but not the header, so the bypass button stays usable
    // while a bypassed chain disables the rest.
    disabler.setName("disabler");
    addAndMakeVisible(disabler);
    disabler.addChildComponent(addEffect);
    // False because the inspector is a member of the frame and must not be deleted by the
    // viewport.
    viewport.setViewedComponent(&inspector, false);
    viewport.setScrollBarsShown(true, false, true, false);
    viewport.setScrollBarThickness(4);
    // Drags between and below the entries pan the list; the entries themselves are marked to be left alone.
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    disabler.addAndMakeVisible(viewport);
    addAndMakeVisible(header);
    bypass.setClickingTogglesState(true);
    header.addChildComponent(bypass);
    lock.setTitle("lock");
    lock.setClickingTogglesState(true);
    header.addChildComponent(lock);
    header.addChildComponent(presets);
    name.setJustificationType(juce::Justification::centredLeft);
    for (const int id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId})
        name.setColour(id, juce::Colours::transparentBlack);
    name.setEditableText(true);
    header.addAndMakeVisible(name);
    addEffect.onClick = [this]
    {
        if (group >= 0) RoutingActions::showAddEffectMenu(editor, addEffect, group, inspector.getNumEntries());
    };
    presets.onClick = [this] { showRackPresets(); };
    bypass.onClick = [this]
    {
        if (group >= 0) OSHelpers::FX::refreshChain(*editor.engine, group);
    };
    expand.setButtonText("mod");
    expand.setTitle("modulation");
    expand.setClickingTogglesState(true);
    header.addChildComponent(expand);
    expand.onClick = [this]
    {
        if (lfos != nullptr) lfos->setVisible(expand.getToggleState());
        resized();
        Logging::logMessage(juce::String("inspector modulation: ") + (expand.getToggleState() ? "open" : "closed"),
                            LogLevel::debug);
    };
    expandExtra.setWantsKeyboardFocus(false);
    expandExtra.setAccessible(false);
    // Passes the click on to the small button, so the open state is kept in one place.
    expandExtra.onClick = [this] { expand.triggerClick(); };
    // Behind the header's controls, so it takes only the clicks none of them takes.
    header.addChildComponent(expandExtra);
    expandExtra.toBack();
}

void GUI_RoutingInspectorFrame::mouseUp(const juce::MouseEvent& e)
{
    // Takes only a context-menu click on the frame's own surface, not one on a child or at the end
    // of a drag, and needs a group to add to.
    if (e.eventComponent != this || e.mouseWasDraggedSinceMouseDown() || !e.mods.isPopupMenu() || group < 0) return;
    RoutingActions::showAddEffectMenu(editor, addEffect, group, inspector.getNumEntries());
}

void GUI_RoutingInspectorFrame::setGroup(int g)
{
    // The same group is built again only if its modulation panel is missing.
    if (g == group && lfos != nullptr) return;
    group = g;
    // The old panel goes before the range test, so a group without a chain ends with no panel and
    // both expand buttons hidden.
    lfos.reset();
    if (g >= 0 && g < OS::kNumFxChains)
    {
        lfos = std::make_unique<GUI_Group_ModInspector>(editor, editor.engine->currentPreset->fxGroups[g], g);
        header.addChildComponent(*lfos);
        // The button's state outlives the panel, so a new group opens with modulation shown if the
        // last one had it.
        lfos->setVisible(expand.getToggleState());
    }
    expand.setVisible(lfos != nullptr);
    expandExtra.setVisible(lfos != nullptr);
    resized();
}

GUI_RoutingInspectorFrame::~GUI_RoutingInspectorFrame()
{
    // The editor's directMemory has bindings to these controls and callbacks that capture the
    // frame, so they are withdrawn while the members still exist.
    unbindTitle();
    setInspectorLock(nullptr);
    viewport.setViewedComponent(nullptr, false);
    editor.directMemory.unbind(bypass);
    editor.directMemory.removeOwner(this);
}

void GUI_RoutingInspectorFrame::unbindTitle()
{
    if (titleField == nullptr) return;
    editor.directMemory.unbind(name);
    // The title callback is registered under the name box and the bypass callback under the frame,
    // so either can be removed without losing the other.
    editor.directMemory.removeOwner(&name);
    titleField = nullptr;
}

void GUI_RoutingInspectorFrame::setInspectorTitle(char* field, int maxLength, const juce::String& suggestions)
{
    // A field already bound is left alone. Null does not stop here, since a fixed title needs the
    // box cleared each time.
    if (field != nullptr && field == titleField) return;
    // Comes before the box is emptied, so that clearing cannot reach the old field through its
    // binding.
    unbindTitle();
    name.clear(juce::dontSendNotification);
    name.setVisible(true);
    name.setInterceptsMouseClicks(field != nullptr, field != nullptr);
    name.setEditableText(field != nullptr);
    name.setDrawArrow(field != nullptr);
    // Otherwise the last group's numbered title would still be drawn over the new text.
    if (auto* label = labelOf(name)) label->getProperties().remove("altText");
    // Leaves an empty, read-only box for setInspectorFixedTitle to fill.
    if (field == nullptr) return;
    name.addItems(suggestions);
    titleField = field;
    editor.directMemory.bind(name, field, TolvenDirectMemory::typeText | u32(maxLength));
    editor.directMemory.addCallback([this] { showNumberedTitle(); }, &name, field,
                                    TolvenDirectMemory::typeText | u32(maxLength), false);
    showNumberedTitle();
}

void GUI_RoutingInspectorFrame::showNumberedTitle()
{
    // The field holds the bare name; the header shows it after the group's number.
    auto* label = labelOf(name);
    if (label == nullptr) return;
    // Main FX and the state without a group have no numbered title; they drop altText and show the
    // plain text.
    const auto title = group >= 0 && group < kMainFxGroup ? OSHelpers::FX::getFXGroupTitle(*editor.engine->currentPreset, group)
                                                           : juce::String();
    if (title.isNotEmpty())
        label->getProperties().set("altText", title);
    else
        label->getProperties().remove("altText");
    label->repaint();
}

void GUI_RoutingInspectorFrame::setInspectorFixedTitle(const juce::String& text)
{
    setInspectorTitle(nullptr, 0, {});
    // Item ids start at 1 because a combo box reserves 0 for no selection.
    name.addItem(text, 1);
    name.setSelectedItemIndex(0, juce::dontSendNotification);
}

void GUI_RoutingInspectorFrame::setInspectorPower(u8* bypassByte)
{
    if (powerField == bypassByte) return;
    editor.directMemory.unbind(bypass);
    editor.directMemory.removeOwner(this);
    powerField = bypassByte;
    if (bypassByte == nullptr)
    {
        bypass.setVisible(false);
        // Without this the list would stay disabled if the last chain shown was bypassed.
        disabler.setEnabled(true);
        return;
    }
    editor.directMemory.bind(bypass, bypassByte, TolvenDirectMemory::onOffByte);
    editor.directMemory.addCallback(
        [this, bypassByte]
        {
            disabler.setEnabled(*bypassByte == 0);
            // The frame's inner colour depends on the bypass too.
            repaint();
        },
        this, bypassByte, TolvenDirectMemory::byteField, true);
    bypass.setVisible(true);
}

void GUI_RoutingInspectorFrame::showRackPresets()
{
    // A second click on the button closes the popup.
    if (rackPresets != nullptr && rackPresets->isVisible())
    {
        rackPresets->setVisible(false);
        return;
    }
    if (group < 0 || editor.engine->fxRackNames == nullptr) return;
    rackPresets = std::make_unique<GUI_PresetListboxFrame>(*editor.engine->fxRackNames, "FX Rack Presets", 500,
                                                           &editor.getFront());
    rackPresets->setSize(GUI_PresetListboxFrame::panelWidth, 500);
    // The popup closes from inside its own handler: it goes on the next message-loop turn.
    juce::Component::SafePointer<GUI_RoutingInspectorFrame> safe(this);
    // Kept only for comparison. If another popup has been opened by the time the delayed close
    // runs, the pointers differ and the new one stays.
    auto* popup = rackPresets.get();
    rackPresets->onClose = [safe, popup]
    {
        juce::MessageManager::callAsync([safe, popup]
                                        {
                                            if (safe != nullptr && safe->rackPresets.get() == popup) safe->rackPresets.reset();
                                        });
    };
    // Copied so that saving and loading go to the group the popup was opened for.
    const int g = group;
    rackPresets->onSave = [this, g](const juce::String& presetName) { RoutingActions::saveRackPreset(editor, g, presetName); };
    rackPresets->onLoad = [this, g](const juce::File& file) { RoutingActions::loadRackPreset(editor, g, file); };
    rackPresets->selectPreset(RoutingActions::getRackPresetName(editor, g));
    rackPresets->showAt(presets, false, false);
}

void GUI_RoutingInspectorFrame::setInspectorLock(u8* field)
{
    if (field == lockField) return;
    if (lockField != nullptr) editor.directMemory.unbind(lock);
    lockField = field;
    if (field != nullptr) editor.directMemory.bind(lock, field, TolvenDirectMemory::onOffByte);
    lock.setVisible(field != nullptr);
    // The lock takes header space only while visible, so its neighbours have to move.
    resized();
}

void GUI_RoutingInspectorFrame::clearInspectorHeader()
{
    // The popup belongs to the group being dropped.
    rackPresets.reset();
    setInspectorPower(nullptr);
    setInspectorLock(nullptr);
    unbindTitle();
    name.clear(juce::dontSendNotification);
    name.setVisible(false);
    presets.setVisible(false);
    addEffect.setVisible(false);
    group = -1;
    lfos.reset();
    expand.setVisible(false);
    expandExtra.setVisible(false);
    // Only an expanded header changes height here: with the panel gone it shrinks back to 38.
    if (expand.getToggleState()) resized();
}

void GUI_RoutingInspectorFrame::hideInspector()
{
    inspector.clear();
    if (auto* parent = getParentComponent()) parent->resized();
}

void GUI_RoutingInspectorFrame::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(findSkinColour(*this, "containerFG"));
    g.fillRoundedRectangle(area, 10.0f);
    // The inner frame darkens while the chain is bypassed.
    auto inner = findSkinColour(*this, "frame");
    if (bypass.getToggleState()) inner = inner.interpolatedWith(juce::Colours::black, 0.33f);
    g.setColour(inner);
    g.fillRoundedRectangle(area.reduced(3.0f), 7.0f);
}

void GUI_RoutingInspectorFrame::resized()
{
    auto area = getLocalBounds().reduced(5);
    const bool expanded = lfos != nullptr && expand.getToggleState();
    // The open header is the 38-pixel strip, the modulation panel and 4 pixels below it.
    header.setBounds(area.removeFromTop(expanded ? 38 + 4 + GUI_Group_ModInspector::preferredHeight() : 38));
    if (lfos != nullptr) lfos->setBounds(4, 38, std::max(0, header.getWidth() - 8), GUI_Group_ModInspector::preferredHeight());
    const auto strip = header.getLocalBounds().removeFromTop(38);
    // The right half of the strip also toggles modulation: at a width of 300 it covers 150 to 300.
    expandExtra.setBounds(strip.withTrimmedLeft(strip.getWidth() / 2));
    // Controls take their space from the edges inwards, so the order sets their places. In a
    // header 300 wide, 284 remain here; bypass, presets and expand leave 204, and the name uses
    // 118 of it after an 8-pixel gap.
    auto h = strip.reduced(8, 9);
    bypass.setBounds(h.removeFromLeft(20));
    presets.setBounds(h.removeFromRight(20));
    // A hidden lock takes no width, which lets the expand button move right.
    if (lock.isVisible()) lock.setBounds(h.removeFromRight(20));
    expand.setBounds(h.removeFromRight(40).withSizeKeepingCentre(34, 14));
    name.setBounds(h.withTrimmedLeft(8).withWidth(std::min(118, std::max(0, h.getWidth() - 8))));
    area.removeFromTop(5);
    disabler.setBounds(area);
    auto inner = disabler.getLocalBounds();
    // Taken off before the viewport gets the rest, so the add button stays in view below the list.
    addEffect.setBounds(inner.removeFromBottom(34).reduced(0, 2));
    viewport.setBounds(inner);
    // The entries take their width from the viewport, which has just changed.
    inspector.updateSize();
}
