/*
 * Builds the tiles of the routing page: a shared base, and a tile class each for effect groups,
 * layers and oscillators. Wires run from an oscillator's output to a layer's input and from a
 * layer's output to a group's input; sockets carry ids such as "osc0" or "layer2", and a drop
 * becomes a call into RoutingActions. Controls are bound to fields of the current preset through
 * the editor's directMemory, whose callbacks refresh the tile when a field changes. Each derived
 * constructor adds its children to frame, calls layOut() and then fills the tile with build() or
 * update().
 */
#include "gui/pages/routing/GUI_RoutingItems.h"
#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"

#include "engine/FxGroupClipboard.h"
#include "engine/LayerClipboard.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/OscClipboard.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "gui/widgets/OscillatorMenus.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "tables/ParameterLayout.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
using namespace Tarq;

// The tiles bind controls to field addresses inside this record as they are constructed, so those
// bindings match the sound only while currentPreset points to the same record. The mute and solo
// click handlers call this again instead of keeping a reference.
OS_PRESET& presetOf(OrvelEditor& editor)
{
    return *editor.engine->currentPreset;
}

// Null when no routing page is found, so callers test the result before showing a group in it.
GUI_RoutingInspector* inspectorOf(OrvelEditor& editor)
{
    auto* page = RoutingActions::findPage(editor);
    return page != nullptr ? &page->getInspector() : nullptr;
}

// The volume and pan dials of a layer or oscillator tile, bound to their fields.
void setUpVolumeAndPan(OrvelEditor& editor, GUI_Dial& vol, GUI_Dial& pan, i8* volume, int volumeHome, i8* panField)
{
    // Both ranges, 0 to 127 and -64 to 64, fit the signed byte the dial is bound to. A double
    // click returns to home: 89 for a layer's volume, 100 for an oscillator's, 0 for either pan.
    const auto setUp = [&editor](GUI_Dial& dial, const juce::String& caption, int low, int high, int home, i8* field)
    {
        dial.setNameAndLabel(caption, caption);
        dial.setRange(low, high, 1.0);
        // A JUCE slider with its wheel disabled hands wheel moves on to its parent, so scrolling
        // with the pointer over a dial can still reach the page.
        dial.setScrollWheelEnabled(false);
        dial.setViewportIgnoreDragFlag(true); // turning a dial does not pan the page
        dial.setDoubleClickReturnValue(true, home);
        editor.directMemory.bind(dial, field, TolvenDirectMemory::signedByte);
    };
    setUp(vol, "Vol", 0, 127, volumeHome, volume);
    setUp(pan, "Pan", -64, 64, 0, panField);
    // Pan reads as an offset from the centre: -12 gives "-12", 12 gives "+12" and 0 gives "C".
    pan.textFromValueFunction = [](double v)
    {
        const int n = juce::roundToInt(v);
        return n == 0 ? juce::String("C") : (n > 0 ? "+" : "-") + juce::String(std::abs(n));
    };
    // Text without digits parses as 0, so typing "C" puts the pan back in the centre.
    pan.valueFromTextFunction = [](const juce::String& text) { return double(text.getIntValue()); };
}

// The 13 x 13 icon in the middle of a tile's icon area, in the text colour.
void paintTileIcon(juce::Graphics& g, juce::Component& icon, const std::function<const juce::Path&(juce::Rectangle<float>)>& shape)
{
    const auto c = icon.getLocalBounds().toFloat().getCentre();
    g.setColour(findSkinColour(icon, "text"));
    g.fillPath(shape({c.x - 6.5f, c.y - 6.5f, 13.0f, 13.0f}));
}
} // namespace

// ---- tile base ----

GUI_RoutingItem::GUI_RoutingItem(OrvelEditor& e, GUI_RoutingDragWire& dragWire, int i)
    : output(e, dragWire, *this), input(dragWire), name("name", {}, findSkinColourId("text"), 0,
                                                          juce::Justification::centredLeft),
      bypass("bypass", false, false), editor(e), index(i)
{
    icon.setInterceptsMouseClicks(false, false);
    icon.setAccessible(false);
    name.setInterceptsMouseClicks(false, false);
    frame.setName("frame");
    // The frame's bare area lets clicks through while its children still take theirs. As edit is
    // added first and lies behind the frame, a click between the controls can reach it.
    frame.setInterceptsMouseClicks(false, true);
    frame.addComponentListener(this);
    frame.addAndMakeVisible(icon);
    frame.addAndMakeVisible(name);
    edit.setName("edit");
    // Zero alpha hides the button but leaves it in hit testing; with setVisible(false) it would
    // receive no clicks.
    edit.setAlpha(0.0f);
    edit.setMouseClickGrabsKeyboardFocus(false);
    addAndMakeVisible(edit);
    addAndMakeVisible(frame);
    // The bypass button is a sibling of frame, not a child. The derived tiles disable frame when
    // bypassed, and a button inside it would be disabled along with it and could not switch the
    // tile back on.
    addAndMakeVisible(bypass);
    bypass.setClickingTogglesState(true);
    output.setVisible(false);
    input.setVisible(false);
}

GUI_RoutingItem::~GUI_RoutingItem()
{
    removeModulationTargets();
    frame.removeComponentListener(this);
    editor.directMemory.unbind(bypass);
    editor.directMemory.removeOwner(this);
    // The sockets are children of the tile's parent, not of the tile, so they have to be detached
    // there.
    for (auto* socket : {static_cast<juce::Component*>(&output), static_cast<juce::Component*>(&input)})
        if (auto* parent = socket->getParentComponent()) parent->removeChildComponent(socket);
}

// Derived constructors call this after adding their children to frame and before build() or
// update(). The tile takes the size frame has once the layout is set, and preferredHeight keeps
// that height.
void GUI_RoutingItem::layOut(const juce::String& file)
{
    layout = std::make_unique<LayoutSupport>(*this);
    layout->setLayout({"constants.json", file});
    preferredHeight = frame.getHeight();
    setSize(frame.getWidth(), frame.getHeight());
}

// The menu is asynchronous: this returns at once and the chosen item runs later. With no viewport
// above the tile the parent is null, and JUCE opens the menu as a window of its own.
void GUI_RoutingItem::showTileMenu(juce::PopupMenu menu)
{
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withParentComponent(findParentComponentOfClass<juce::Viewport>())
                           .withTargetComponent(this));
}

// Registers both dials under the routing page's id and remembers them, so that
// removeModulationTargets() can withdraw the same pair under the same id. The list is replaced,
// not extended: a second call would forget the first pair.
void GUI_RoutingItem::addModulationTargets(GUI_Dial& volume, int volumeParameter, GUI_Dial& pan, int panParameter)
{
    auto& front = editor.getFront();
    front.addModulationTarget(&volume, volumeParameter, GUI_Routing::pageId);
    front.addModulationTarget(&pan, panParameter, GUI_Routing::pageId);
    modulationTargets = {&volume, &pan};
}

void GUI_RoutingItem::removeModulationTargets()
{
    for (auto* target : modulationTargets)
        editor.getFront().removeModulationTarget(target, GUI_Routing::pageId);
    modulationTargets.clear();
}

// JUCE calls this when the tile or one of its ancestors changes parent, hence the comparisons: a
// move higher up leaves the sockets where they are. If the tile has lost its parent, the sockets
// leave the old one and join none. On joining a new parent they are hidden first.
void GUI_RoutingItem::parentHierarchyChanged()
{
    for (auto* socket : {static_cast<juce::Component*>(&output), static_cast<juce::Component*>(&input)})
    {
        if (auto* old = socket->getParentComponent(); old != nullptr && old != getParentComponent())
            old->removeChildComponent(socket);
        if (auto* parent = getParentComponent(); parent != nullptr && socket->getParentComponent() != parent)
        {
            socket->setVisible(false);
            parent->addChildComponent(socket);
        }
    }
    placeSockets();
}

// JUCE asks a component before it looks at the children, so returning false takes the tile's
// controls out of the hit test as well as the tile itself.
bool GUI_RoutingItem::hitTest(int x, int y)
{
    // A middle-button drag pans the view through the tiles.
    if (juce::ModifierKeys::currentModifiers.isMiddleButtonDown()) return false;
    return juce::Component::hitTest(x, y);
}

void GUI_RoutingItem::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(findSkinColour(*this, "containerBG"));
    g.fillRoundedRectangle(area, 7.0f);
    g.setColour(findSkinColour(*this, "text").withAlpha(0.05f));
    g.drawRoundedRectangle(area.reduced(0.5f), 7.0f, 1.0f);
}

// The bounds are in the parent's coordinates and the sockets do not follow the tile by themselves,
// so this has to run after a move, a resize or a change of parent. Both reach beyond the tile,
// where a child of it would be clipped. For a tile at (100, 50), 140 wide and 148 high, the input
// covers 6 pixels more on each side and the 12 x 12 output lands at (164, 192), centred on the
// bottom edge.
void GUI_RoutingItem::placeSockets()
{
    const auto b = getBounds();
    input.setBounds(b.expanded(6));
    output.setBounds(b.getX() + b.getWidth() / 2 - 6, b.getBottom() - 6, 12, 12);
}

void GUI_RoutingItem::resized()
{
    placeSockets();
}

void GUI_RoutingItem::moved()
{
    placeSockets();
}

// ---- FX group tile ----

GUI_RoutingGroupItem::GUI_RoutingGroupItem(OrvelEditor& e, GUI_RoutingDragWire& dragWire, int group,
                                           FX_GROUP_PRESET& r)
    : GUI_RoutingItem(e, dragWire, group), chainEditor(e, r.chain, group),
      card("card", findSkinColourId("containerFG"), 3.0f, 1.0f), record(r)
{
    // Titles count from one and ids from zero: unless it is the main group, group 0 is titled
    // "effects group1" while its socket id is "group0".
    const juce::String title = group == OSHelpers::FX::kMainGroup ? "main effects" : "effects group" + juce::String(group + 1);
    setTitle(title);
    setDescription(title);
    setFocusContainerType(FocusContainerType::focusContainer);
    input.socketId = "group" + juce::String(group);
    input.wireColour = e.getLayerColours(0, false, false, 1.0f).first.withAlpha(0.4f);
    // Only wires that start at a layer are accepted. The number in the id, such as 2 in "layer2",
    // is the zero-based layer that routeLayerHere() checks and sends.
    input.canAccept = [](const juce::String& id) { return id.startsWith("layer"); };
    input.onDrop = [this](const juce::String& id) { routeLayerHere(routingIdNumber(id)); };

    // The chain's bypass byte switches the tile's content and the wire drawn from it.
    auto* bypassByte = &record.chain.prop.hold;
    editor.directMemory.bind(bypass, bypassByte, TolvenDirectMemory::onOffByte);
    editor.directMemory.addCallback([this, bypassByte] { frame.setEnabled(*bypassByte == 0); }, this, bypassByte,
                                    TolvenDirectMemory::byteField, true);
    bypass.onClick = [this] { OSHelpers::FX::refreshChain(*editor.engine, index); };
    edit.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        if (mods.isPopupMenu())
            showMenu();
        else if (auto* inspector = inspectorOf(editor))
            inspector->showFXInspector(index);
    };
    frame.addAndMakeVisible(card);
    // Its entries are dragged to reorder the chain, not to pan the page.
    chainEditor.setViewportIgnoreDragFlag(true);
    frame.addAndMakeVisible(chainEditor);
    editor.directMemory.addCallback([this] { update(); }, this, record.properties.name, TolvenDirectMemory::nameField,
                                    false);
    layOut("routing_item_group.json");
    update();
}

GUI_RoutingGroupItem::~GUI_RoutingGroupItem()
{
    editor.directMemory.removeOwner(this);
}

void GUI_RoutingGroupItem::refresh()
{
    chainEditor.applyKindColours();
}

// The geometry follows from the chain editor's height. With c = 100 the card spans y 30 to 144,
// the chain editor sits 7 pixels inside it from 37 to 137, and the frame ends at 148, 4 pixels
// below the card. The chain editor is built after it has its new bounds.
void GUI_RoutingGroupItem::update()
{
    // While pendingTitle is set, the tile shows that text under its own number; otherwise the
    // title comes from the record.
    name.setText(pendingTitle.isNotEmpty() ? LayerHelpers::makeNumberedLabel(index + 1, pendingTitle)
                                           : OSHelpers::FX::getFXGroupTitle(record, index));
    refresh();
    const int c = std::min(chainEditor.getPreferredHeight(), 1000);
    card.setBounds(4, 30, 131, c + 14);
    chainEditor.setBounds(11, 37, 117, c);
    frame.setSize(kWidth, getPreferredHeight());
    chainEditor.build();
    repaint();
}

// The 48 is made up of 30 pixels above the card, 14 of padding inside it and 4 below it. A change
// to the card's bounds in update() has to be matched here.
int GUI_RoutingGroupItem::getPreferredHeight() const
{
    return chainEditor.getPreferredHeight() + 48;
}

// Shows the inspector for the group the layer was sent to. For an ordinary tile that is index; a
// new-group tile uses the number returned by sendLayerToNewGroup(), and a negative one opens
// nothing. A layer number out of range is dropped before anything is edited.
void GUI_RoutingGroupItem::routeLayerHere(int layer)
{
    if (layer < 0 || layer >= kNumLayers) return;
    // A new group is picked as the edit runs: a load meanwhile may have put another sound's layers in this one.
    int group = index;
    if (newGroup)
        group = RoutingActions::sendLayerToNewGroup(editor, layer, true);
    else
        RoutingActions::sendLayerToGroup(editor, layer, index);
    if (auto* inspector = inspectorOf(editor); inspector != nullptr && group >= 0) inspector->showFXInspector(group);
}

// The sockets are siblings of the tile, so hiding the tile does not hide them. The input is only
// hidden here: when the tile appears again it is enabled but not shown.
void GUI_RoutingGroupItem::visibilityChanged()
{
    input.setEnabled(isVisible());
    if (!isVisible()) input.setVisible(false);
}

// The override must still call the base, which keeps the sockets on the tile's edges; the frame
// then fills the tile.
void GUI_RoutingGroupItem::resized()
{
    GUI_RoutingItem::resized();
    frame.setBounds(getLocalBounds());
}

void GUI_RoutingGroupItem::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuClick(e)) showMenu();
}

void GUI_RoutingGroupItem::showMenu()
{
    juce::PopupMenu menu;
    juce::Component::SafePointer<GUI_RoutingGroupItem> safe(this);
    menu.addItem("Reset FX Group", [safe] { if (safe != nullptr) safe->resetGroup(); });
    menu.addItem("Copy FX Group", [this] { FxGroupClipboard::get().copyFxGroup(record); });
    // Whether the item can be picked is settled when the menu is built. The edit is reported only
    // if pasteFxGroup() returns true.
    menu.addItem("Paste FX Group", FxGroupClipboard::get().copied != 0, false,
                 [safe]
                 {
                     if (safe == nullptr) return;
                     if (FxGroupClipboard::get().pasteFxGroup(*safe->editor.engine, safe->record))
                         RoutingActions::edited(safe->editor);
                 });
    showTileMenu(std::move(menu));
}

void GUI_RoutingGroupItem::resetGroup()
{
    OSHelpers::FX::resetFXGroup(*editor.engine, index);
    RoutingActions::edited(editor);
}

// ---- layer tile ----

GUI_RoutingLayerItem::GUI_RoutingLayerItem(OrvelEditor& e, GUI_RoutingDragWire& dragWire, int layer)
    : GUI_RoutingItem(e, dragWire, layer), card("card", findSkinColourId("containerFG"), 3.0f, 1.0f),
      accent(&e, 1, layer)
{
    setTitle("layer " + juce::String(layer + 1));
    setDescription(getTitle());
    setFocusContainerType(FocusContainerType::focusContainer);
    output.sourceId = "layer" + juce::String(layer);
    input.socketId = output.sourceId;
    input.canAccept = [](const juce::String& id) { return id.startsWith("osc"); };
    input.onDrop = [this](const juce::String& id)
    { RoutingActions::setLayerSourceOscillator(editor, index, routingIdNumber(id), true); };

    // Two separate mute bytes belong to a layer. The one in featureMatrix is behind the bypass
    // button and also disables frame; the one in the layer's properties is behind the mute button
    // and leaves the tile enabled.
    auto& p = presetOf(editor);
    auto& bypassByte = p.featureMatrix[layer].mute;
    editor.directMemory.bind(bypass, &bypassByte, TolvenDirectMemory::onOffByte);
    editor.directMemory.addCallback([this, &bypassByte] { frame.setEnabled(bypassByte == 0); }, this, &bypassByte,
                                    TolvenDirectMemory::byteField, true);
    // A layer bypassed from any control bound to the byte lets go of the notes it is playing.
    editor.directMemory.addCallback(
        [this, &bypassByte]
        {
            if (bypassByte != 0) editor.engine->silenceLayer(index);
        },
        this, &bypassByte, TolvenDirectMemory::byteField, false);
    editor.directMemory.bind(mute, &p.layers[layer].properties.mute, TolvenDirectMemory::onOffByte);
    mute.setName("mute");
    // The click must not flip the button itself: the handler writes the record, and fieldChanged()
    // then lets the binding show the result.
    mute.setClickingTogglesState(false);
    mute.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        auto& preset = presetOf(editor);
        // The new state is the opposite of the present one. Shift takes the exclusive call, which
        // can concern other layers, so the loop below reports the mute byte of each layer and not
        // just this one.
        const u8 on = LayerHelpers::isMuted(preset, index) ? 0 : 1;
        if (mods.isShiftDown())
            LayerHelpers::setMutedExclusive(preset, index, on);
        else
            LayerHelpers::setMuted(preset, index, on);
        for (auto& l : preset.layers)
            editor.directMemory.fieldChanged(&l.properties.mute);
    };
    solo.setName("solo");
    // Unlike mute, solo is not bound to a field. The solo state is read from a mask shared by the
    // layers; each layer tile has a callback on it that runs build(), which sets the button.
    // Reporting the mask once therefore updates the solo buttons of all layer tiles.
    solo.setClickingTogglesState(false);
    solo.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        auto& preset = presetOf(editor);
        const bool on = !LayerHelpers::isSoloed(preset, index);
        // The modifiers work the other way round from mute: a plain click is exclusive, while
        // shift or the right button makes the non-exclusive call.
        if (mods.isShiftDown() || mods.isRightButtonDown())
            LayerHelpers::setSoloed(preset, index, on);
        else
            LayerHelpers::setSoloedExclusive(preset, index, on);
        editor.directMemory.fieldChanged(&preset.layerSoloMask);
    };
    editor.directMemory.addCallback([this] { build(); }, this, &p.layerSoloMask, TolvenDirectMemory::typeInt32, false);
    editor.directMemory.addCallback([this] { build(); }, this, p.layers[layer].properties.name,
                                    TolvenDirectMemory::nameField, false);
    editor.directMemory.addCallback([this] { build(); }, this, &p.layers[layer].arp.enable,
                                    TolvenDirectMemory::byteField, false);
    editor.directMemory.addCallback([this] { build(); }, this, &p.layers[layer].portamento.mode,
                                    TolvenDirectMemory::byteField, false);
    edit.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        if (mods.isPopupMenu())
        {
            showMenu();
            return;
        }
        auto& front = editor.getFront();
        front.setCurrentLayer(index);
        front.showPage(PluginEditor_Front::layersPage);
    };
    // The icon of the layer's name as the last build read it: a paint reads no record.
    icon.onPaint = [this](juce::Graphics& g)
    {
        paintTileIcon(g, icon, [this](juce::Rectangle<float> area) -> const juce::Path&
                      { return getSvgIconPath(layerIconName(iconKey), 0, area, 0.0f); });
    };
    scope.setName("scope");
    scope.setInterceptsMouseClicks(false, false);
    scope.setCornerRounding(2, 3.0f);
    card.setRoundedCorners(4);
    for (auto* m : {&meterL, &meterR})
        m->setInterceptsMouseClicks(false, false);
    meterL.setName("meterL");
    meterR.setName("meterR");
    // The amplifier's volume and pan are read by every control tick: binding them is all it takes.
    auto& amp = p.layers[layer].amp;
    setUpVolumeAndPan(editor, vol, pan, &amp.volume, 89, &amp.pan);
    for (auto* c : std::initializer_list<juce::Component*>{&scope, &card, &accent, &meterL, &meterR, &vol, &pan,
                                                          &mute, &solo})
        frame.addAndMakeVisible(c);
    namespace PL = ParameterLayout;
    // Parameter numbers come in one block per layer. For layer 2 the volume is kLayerBase + 2 *
    // kLayerStride, and the pan is 9 above that.
    const int own = PL::kLayerBase + layer * PL::kLayerStride;
    addModulationTargets(vol, own, pan, own + 9);
    layOut("routing_item_layer.json");
    build();
}

// The solo button is not in the list because it was never bound. The callbacks reach members of
// this class, so they are removed here: when the base destructor runs, those members are already
// gone.
GUI_RoutingLayerItem::~GUI_RoutingLayerItem()
{
    for (juce::Component* c : {static_cast<juce::Component*>(&mute), static_cast<juce::Component*>(&vol),
                               static_cast<juce::Component*>(&pan)})
        editor.directMemory.unbind(c);
    editor.directMemory.removeOwner(this);
}

void GUI_RoutingLayerItem::build()
{
    // Taken by reference so that the name keeps its array type: sizeof then gives the size of the
    // whole field, where a copied pointer would give the size of a pointer.
    const auto& layerName = presetOf(editor).layers[index].properties.name;
    iconKey = textFromField(layerName, sizeof(layerName));
    name.setText(LayerHelpers::getLayerTitle(presetOf(editor), index));
    // Set without notification, so that showing the state is not taken for a change made by the
    // user.
    solo.setToggleState(LayerHelpers::isSoloed(presetOf(editor), index), juce::dontSendNotification);
    output.wireColour = editor.getLayerColours(index, false, false, 1.0f).first;
    updateColours();
    for (auto* dial : {&vol, &pan})
        dial->refreshModulation();
    icon.repaint();
    repaint();
}

// Runs on each build() and ends by clearing the scope, so a rebuild after a new name or solo state
// also empties the trace until tick() feeds it again. Two of the disabled colours are blended
// halfway towards the display background.
void GUI_RoutingLayerItem::updateColours()
{
    const auto layerColour = editor.getLayerColours(index, true, false, 0.0f).first;
    const auto display = findSkinColour(*this, "display"), text = findSkinColour(*this, "text");
    scope.setColour(GUI_AudioVisualization::backgroundColourId, display);
    scope.setColour(GUI_AudioVisualization::fillColourId, text);
    scope.setColour(GUI_AudioVisualization::lineColourId, layerColour);
    scope.setColour(GUI_AudioVisualization::backgroundDisabledColourId, display);
    scope.setColour(GUI_AudioVisualization::fillDisabledColourId, layerColour.interpolatedWith(display, 0.5f));
    scope.setColour(GUI_AudioVisualization::lineDisabledColourId, text.interpolatedWith(display, 0.5f));
    // The trace is a plain filled shape in the text colour.
    scope.fillColour = text;
    scope.lineColour = juce::Colours::transparentBlack;
    scope.clear();
}

// Collects what the engine left since the last tick. The exchange reads and resets a peak in one
// step, so a value stored in between cannot be lost. With peaks of 0.5 and -1 the left meter gets
// 0.5, the right one decays, and the scope still reads its queue because one fresh channel is
// enough. A peak of 0 counts as fresh.
void GUI_RoutingLayerItem::tick()
{
    auto& dsp = editor.engine->layers[index];
    bool fresh = false;
    for (int c = 0; c < 2; ++c)
    {
        auto& meter = c == 0 ? meterL : meterR;
        // The render raises the peak; taking it leaves -1 so that a silent engine lets the bar fall.
        const float peak = std::atomic_ref<float>(dsp.outputPeak[c]).exchange(-1.0f, std::memory_order_relaxed);
        if (peak >= 0.0f)
        {
            meter.setLevel(peak);
            fresh = true;
        }
        else
            meter.updateDecay();
    }
    if (fresh) scope.updateFromFifo(dsp.outputDisplay);
    const auto activity = editor.engine->layerActivity(index);
    // Activity is scaled to a hundredth: 50 becomes a level of 0.5.
    accent.setLevel(float(activity) * 0.01f);
}

// Resets the engine's side along with the widgets. The peaks get the same -1 that tick() leaves
// for "nothing new", and the queued samples are dropped; otherwise the next tick() would show
// sound from before the reset.
void GUI_RoutingLayerItem::clearDisplays()
{
    auto& dsp = editor.engine->layers[index];
    for (auto& peak : dsp.outputPeak)
        storeShared(peak, -1.0f);
    dsp.outputDisplay.drop(dsp.outputDisplay.getNumReady());
    for (auto* m : {&meterL, &meterR})
        m->update(0.0f, 0.0);
    scope.clear();
    accent.setLevel(0.0f);
}

bool GUI_RoutingLayerItem::fillDestinationMenu(juce::PopupMenu& menu)
{
    RoutingActions::buildLayerDestMenu(editor, menu, index);
    return true;
}

// As a sibling of the tile the output has to be shown and hidden explicitly. The input is only
// hidden here, never shown.
void GUI_RoutingLayerItem::visibilityChanged()
{
    output.setVisible(isVisible());
    input.setEnabled(isVisible());
    if (!isVisible()) input.setVisible(false);
}

void GUI_RoutingLayerItem::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuClick(e)) showMenu();
}

// The items run after this method has returned, when the tile may be gone. They therefore hold a
// SafePointer and look the layer's record up when they run, instead of keeping a reference to it.
juce::PopupMenu GUI_RoutingLayerItem::buildMenu()
{
    juce::Component::SafePointer<GUI_RoutingLayerItem> safe(this);
    // With no unused oscillator left, the kinds in the submenu are greyed out.
    const bool freeSlot = !getUnusedOscillators(presetOf(editor)).empty();
    juce::PopupMenu add;
    for (const auto& [text, kind] : oscillatorKindMenu)
        add.addItem(text, freeSlot, false,
                    [safe, kind = kind]
                    {
                        if (safe == nullptr) return;
                        auto& e = safe->editor;
                        // The slot is picked as the edit runs, in the sound a load may have left meanwhile.
                        OscillatorHelpers::addFreeSlot(*e.engine, safe->index, kind);
                        e.checkNotifications();
                        RoutingActions::edited(e);
                    });
    juce::PopupMenu menu;
    menu.addSubMenu("Add OSC", add);
    menu.addSeparator();
    auto& clipboard = LayerClipboard::get();
    // This dereferences safe without a test, so it may only be called after checking safe, as the
    // items below do.
    const auto layerRecord = [safe]() -> LAY_PRESET& { return presetOf(safe->editor).layers[safe->index]; };
    menu.addItem("Copy layer", [safe, layerRecord] { if (safe != nullptr) LayerClipboard::get().copyLayer(*safe->editor.engine, layerRecord()); });
    menu.addItem("Copy filter / amp", [safe, layerRecord] { if (safe != nullptr) LayerClipboard::get().copyFilters(layerRecord()); });
    menu.addItem("Copy properties", [safe, layerRecord] { if (safe != nullptr) LayerClipboard::get().copyLayerSettings(layerRecord()); });
    menu.addSeparator();
    using Paste = bool (LayerClipboard::*)(OS&, LAY_PRESET&);
    // One helper serves the three pastes through a pointer to member. The item copies safe,
    // layerRecord and paste, because the helper's parameters no longer exist when it runs. The
    // replacement is reported only if the paste returns true.
    const auto addPaste = [&](const char* text, bool enabled, Paste paste)
    {
        menu.addItem(text, enabled, false,
                     [safe, layerRecord, paste]
                     {
                         if (safe != nullptr && (LayerClipboard::get().*paste)(*safe->editor.engine, layerRecord()))
                             RoutingActions::recordsReplaced(safe->editor);
                     });
    };
    addPaste("Paste layer", clipboard.layerCopied != 0, &LayerClipboard::pasteLayer);
    addPaste("Paste filter / amp", clipboard.filtersCopied != 0, &LayerClipboard::pasteFilters);
    addPaste("Paste properties", clipboard.settingsCopied != 0, &LayerClipboard::pasteLayerSettings);
    return menu;
}

// ---- oscillator tile ----

GUI_RoutingOSCItem::GUI_RoutingOSCItem(OrvelEditor& e, GUI_RoutingDragWire& dragWire, int oscillator)
    : GUI_RoutingItem(e, dragWire, oscillator), Tarq::GUI_SamplesTarget(e, oscillator), preview(e, oscillator),
      card("card", findSkinColourId("containerFG"), 3.0f, 1.0f), accent(&e, 0, oscillator)
{
    setTitle("osc" + juce::String(oscillator + 1));
    setDescription(getTitle());
    setFocusContainerType(FocusContainerType::focusContainer);
    output.sourceId = "osc" + juce::String(oscillator);
    auto& p = presetOf(editor);
    // This byte in oscMatrix is the bypass, and it disables frame. The mute button below works on
    // a different byte, the one in the oscillator's own record.
    auto& bypassByte = p.oscMatrix[oscillator].mute;
    editor.directMemory.bind(bypass, &bypassByte, TolvenDirectMemory::onOffByte);
    editor.directMemory.addCallback([this, &bypassByte] { frame.setEnabled(bypassByte == 0); }, this, &bypassByte,
                                    TolvenDirectMemory::byteField, true);
    // Bypass, mute and solo clicks each end in updateOscillatorMuteSolo(); another control that
    // changes one of these bytes needs the same call.
    bypass.onClick = [this] { editor.engine->updateOscillatorMuteSolo(); };
    mute.setName("mute");
    solo.setName("solo");
    editor.directMemory.bind(mute, &p.osc[oscillator].mute, TolvenDirectMemory::onOffByte);
    editor.directMemory.bind(solo, &p.osc[oscillator].solo, TolvenDirectMemory::onOffByte);
    // The fields change through the editor (which tells the bindings), so the buttons do not toggle themselves.
    for (auto* b : {&mute, &solo})
        b->setClickingTogglesState(false);
    mute.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        // The stored byte is read afresh and inverted. Shift mutes exclusively; a plain click
        // changes this oscillator alone.
        const bool on = presetOf(editor).osc[index].mute == 0;
        if (mods.isShiftDown())
            editor.setOscillatorMuteExclusive(index, on);
        else
            editor.setOscillatorMute(index, on);
        editor.engine->updateOscillatorMuteSolo();
    };
    solo.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        const bool on = presetOf(editor).osc[index].solo == 0;
        // As on a layer tile, a plain click solos exclusively and shift or the right button makes
        // the non-exclusive call.
        if (!mods.isShiftDown() && !mods.isRightButtonDown())
            editor.setOscillatorSoloExclusive(index, on);
        else
            editor.setOscillatorSolo(index, on);
        editor.engine->updateOscillatorMuteSolo();
    };
    edit.onClickWithModifiers = [this](const juce::ModifierKeys& mods)
    {
        if (mods.isPopupMenu())
        {
            showMenu();
            return;
        }
        // Several layers can use one oscillator; the first in the list becomes the current layer.
        // If none uses it, the layers page opens with the current layer unchanged.
        const auto layers = getLayersUsingOscillator(presetOf(editor), index);
        auto& front = editor.getFront();
        if (!layers.empty()) front.setCurrentLayer(layers[0]);
        front.showPage(PluginEditor_Front::layersPage);
    };
    preview.setName("osc");
    preview.setAccessible(false);
    preview.setInterceptsMouseClicks(false, false);
    // A tile's preview is the curve alone: the zone's info line belongs to the oscillator page.
    preview.setDisplayOption(1);
    card.setRoundedCorners(4);
    // The slot's volume and pan are read by every control tick.
    setUpVolumeAndPan(editor, vol, pan, &p.osc[oscillator].volume, 100, &p.osc[oscillator].pan);
    for (auto* c : std::initializer_list<juce::Component*>{&card, &preview, &accent, &vol, &pan, &mute, &solo})
        frame.addAndMakeVisible(c);
    namespace PL = ParameterLayout;
    // An oscillator's pan is the number right after its volume, not 9 above it as in a layer's
    // block.
    const int own = PL::kOscillatorBase + oscillator * PL::kOscillatorStride;
    addModulationTargets(vol, own, pan, own + 1);
    // The kind's icon as the last build found it: a paint reads no record.
    icon.onPaint = [this](juce::Graphics& g)
    {
        paintTileIcon(g, icon, [this](juce::Rectangle<float> area) -> const juce::Path&
                      { return getOscillatorTypeIconPath(typeIcon, 0, area, 0.0f); });
    };
    for (void* field : {static_cast<void*>(&p.osc[oscillator].type), static_cast<void*>(p.oscNames[oscillator].name)})
        editor.directMemory.addCallback(
            [this]
            {
                typeIcon = OscillatorHelpers::getOscillatorTypeIconName(presetOf(editor).osc[index]);
                icon.repaint();
            },
            this, field, TolvenDirectMemory::byteField, false);
    layOut("routing_item_osc.json");
    build();
}

// Here solo is bound to a field like mute, so it is unbound too. The callbacks go before the
// preview and the icon name they use are destroyed.
GUI_RoutingOSCItem::~GUI_RoutingOSCItem()
{
    for (juce::Component* c : {static_cast<juce::Component*>(&mute), static_cast<juce::Component*>(&solo),
                               static_cast<juce::Component*>(&vol), static_cast<juce::Component*>(&pan)})
        editor.directMemory.unbind(c);
    editor.directMemory.removeOwner(this);
}

void GUI_RoutingOSCItem::build()
{
    preview.updateVisibleViewer();
    typeIcon = OscillatorHelpers::getOscillatorTypeIconName(presetOf(editor).osc[index]);
    name.setText(OscillatorHelpers::getOscillatorButtonText(presetOf(editor), index));
    output.wireColour = editor.getOscillatorColours(index, false, false, 1.0f).first;
    for (auto* dial : {&vol, &pan})
        dial->refreshModulation();
    repaint();
}

bool GUI_RoutingOSCItem::fillDestinationMenu(juce::PopupMenu& menu)
{
    RoutingActions::buildOSCDestMenu(editor, menu, index);
    return true;
}

// The files and the position are ignored: the oscillator's type at the time of the call decides
// alone.
bool GUI_RoutingOSCItem::isWavetableDrop(const juce::StringArray&, int, int)
{
    return presetOf(editor).osc[index].type == kOscWavetable;
}

// Tints the tile on top of its children: nothing for drop state 0, green for 1 and red for any
// other. The radius of 7 matches the background in paint(), so the tint keeps to the rounded
// corners.
void GUI_RoutingOSCItem::paintOverChildren(juce::Graphics& g)
{
    if (getDropState() == 0) return;
    const auto colour = getDropState() == 1 ? juce::Colour(0xff00ff00) : juce::Colour(0xffff0000);
    g.setColour(colour.withAlpha(0.3f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 7.0f);
}

// Oscillators are where the wires begin: the tile gives its input no id and no drop handler, so
// only the output follows its visibility.
void GUI_RoutingOSCItem::visibilityChanged()
{
    output.setVisible(isVisible());
}

void GUI_RoutingOSCItem::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuClick(e)) showMenu();
}

juce::PopupMenu GUI_RoutingOSCItem::buildMenu()
{
    juce::Component::SafePointer<GUI_RoutingOSCItem> safe(this);
    juce::PopupMenu menu;
    menu.addItem("Reset OSC", [safe] { if (safe != nullptr) safe->resetOscillator(); });
    menu.addItem("Copy OSC", [safe] { if (safe != nullptr) OscClipboard::get().copyOscillator(presetOf(safe->editor), safe->index); });
    menu.addItem("Paste OSC", OscClipboard::get().copied != 0, false,
                 [safe]
                 {
                     // The order is paste, then removal of unused oscillators, then one report
                     // that covers both changes. A failed paste returns before the other two
                     // steps.
                     if (safe == nullptr || !OscClipboard::get().pasteOscillator(*safe->editor.engine, safe->index)) return;
                     OscillatorHelpers::removeUnusedOscillators(*safe->editor.engine);
                     RoutingActions::recordsReplaced(safe->editor);
                 });
    return menu;
}

// Reports through recordsReplaced(), as the paste does, whereas resetting an effects group reports
// through edited().
void GUI_RoutingOSCItem::resetOscillator()
{
    OscillatorHelpers::resetOscillator(*editor.engine, index);
    RoutingActions::recordsReplaced(editor);
}
