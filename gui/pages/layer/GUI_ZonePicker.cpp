/*
 * Shows a layer's key zone and edits the zone table in a modal popup. The picker owns the box, the
 * box owns one row per zone, and rows and box call back into the picker. Field edits are written
 * to the preset and announced through directMemory, whose callbacks update the engine and the
 * views. Adding and removing zones goes through the engine's applyEdit() instead, after which the
 * box rebuilds its rows. Since rows refer to table entries and to the picker, they must not
 * outlive either.
 */
#include "gui/pages/layer/GUI_ZonePicker.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/KeyZoneEditing.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

#include <memory>
#include <vector>

using DM = Tarq::TolvenDirectMemory;

namespace
{
// kRowHeight is the distance between rows, of which the row itself takes 40 px. Three zones need 3
// * 43 + 33 = 162 px.
constexpr int kRowHeight = 43, kBoxExtra = 33, kBoxWidth = 694;

// Looked up through the engine on each call, so no reference to the table is kept here.
KEYZONE_PRESET& table(OrvelEditor& e)
{
    return e.engine->currentPreset->keyZones;
}

int boxHeight(OrvelEditor& e)
{
    return Tarq::KeyZoneEditing::zoneCount(table(e)) * kRowHeight + kBoxExtra;
}
} // namespace

// ---- row ----

GUI_ZoneRow::GUI_ZoneRow(OrvelEditor& e, GUI_ZonePicker& p, int i, KEYZONE_ZONE& z)
    : lo("lo", z, true, e.directMemory, [&e](int n) { return e.engine->getNoteName(n); }),
      hi("hi", z, false, e.directMemory, [&e](int n) { return e.engine->getNoteName(n); }), editor(e), picker(p),
      index(i), zone(z)
{
    setName("zone" + juce::String(i + 1));
    for (juce::Component* c : {static_cast<juce::Component*>(&select), static_cast<juce::Component*>(&enable),
                               static_cast<juce::Component*>(&lo), static_cast<juce::Component*>(&hi),
                               static_cast<juce::Component*>(&bar), static_cast<juce::Component*>(&keyboard)})
        addAndMakeVisible(c);
    // The mark shows the layer's stored zone and is set by update(), so a click must not flip it
    // by itself.
    select.setClickingTogglesState(false);
    enable.setClickingTogglesState(true);
    editor.directMemory.bind(&enable, &zone.enable, DM::onOffByte);
    // Keeps the keyboard as a picture; the range is dragged on the bar above it.
    keyboard.setInterceptsMouseClicks(false, false);
    bar.onEdgeMoved = [this](signed char, signed char key, bool lowEdge) {
        // The field's watch below runs the engine update.
        Tarq::KeyZoneEditing::setEdge(zone, key, lowEdge);
        editor.directMemory.fieldChanged(lowEdge ? &zone.low : &zone.high);
    };
    auto& dm = editor.directMemory;
    // These watches also catch changes to the bounds that are announced from outside this row.
    for (void* field : {static_cast<void*>(&zone.low), static_cast<void*>(&zone.high)})
        dm.addCallback([this] { edited(); }, this, field, DM::signedByte, false);
    dm.addCallback([this] { edited(); }, this, &zone.enable, DM::onOffByte, false);
    update();
}

GUI_ZoneRow::~GUI_ZoneRow()
{
    // The binding belongs to the button and the callbacks to this row, so each is removed
    // separately. This runs for every row on each build().
    editor.directMemory.unbind(&enable);
    editor.directMemory.removeAllCallbacks(this);
}

void GUI_ZoneRow::edited()
{
    // The engine goes first, because both updates below draw from its list of enabled zones.
    editor.engine->updateFromPreset();
    update();
    picker.update();
}

void GUI_ZoneRow::update()
{
    // Cleared first, since a disabled zone is not in the engine's list and must leave the bar
    // empty.
    bar.clearZones();
    const auto& lay = editor.engine->currentPreset->layers[picker.getLayer()];
    select.setToggleState(index == lay.keyZone, juce::dontSendNotification);
    // The mask keeps the values passed to the bar within 0..7, so index 9 would be passed as 1.
    for (const auto& z : editor.engine->getEnabledKeyZones())
        if (z.index == index) bar.setZoneRange(index & 7, z.low, z.high, index & 7);
    lo.repaint();
    hi.repaint();
    repaint();
}

void GUI_ZoneRow::paint(juce::Graphics& g)
{
    g.setColour(Tarq::layerColourForIndexByte(juce::uint8(index)));
    g.fillRoundedRectangle(2.0f, 4.0f, 4.0f, float(getHeight() - 8), 2.0f);
}

void GUI_ZoneRow::resized()
{
    const int h = getHeight();
    select.setBounds(10, (h - 20) / 2, 20, 20);
    enable.setBounds(34, (h - 20) / 2, 20, 20);
    lo.setBounds(58, (h - 20) / 2, 44, 20);
    hi.setBounds(106, (h - 20) / 2, 44, 20);
    const int x = 156, w = juce::jmax(0, getWidth() - x - 6);
    bar.setBounds(x, 3, w, 8);
    keyboard.setBounds(x, 11, w, juce::jmax(0, h - 14));
    // In the full 694 px box a row is 686 px wide, which leaves w = 524 and keys of about 7 px.
    keyboard.setKeyWidth(float(w) / 75.0f);
}

// ---- box ----

GUI_ZoneBox::GUI_ZoneBox(OrvelEditor& e, GUI_ZonePicker& p) : editor(e), picker(p)
{
    setName("Keyzone Editor");
    addButton.setName("add key zone");
    removeButton.setName("remove key zone");
    addButton.onClick = [this] {
        picker.addZone();
        build();
        setSize(getWidth(), boxHeight(editor));
    };
    removeButton.onClick = [this] {
        picker.removeZone();
        build();
        setSize(getWidth(), boxHeight(editor));
    };
    addAndMakeVisible(addButton);
    addAndMakeVisible(removeButton);
    build();
}

GUI_ZoneBox::~GUI_ZoneBox()
{
    // A close that is still pending must not reach a box that is being destroyed.
    cancelPendingUpdate();
}

// Destroys and recreates the rows, so it must not be called from a row's own callback.
void GUI_ZoneBox::build()
{
    rows.clear();
    auto& t = table(editor);
    const int count = Tarq::KeyZoneEditing::zoneCount(t);
    for (int i = 0; i < count; ++i)
    {
        auto* row = rows.add(std::make_unique<GUI_ZoneRow>(editor, picker, i, t.zones[i]));
        // onSelect is read at the click, as the picker sets it only after the constructor has
        // built the rows.
        row->select.onClick = [this, i] {
            if (onSelect) onSelect(i);
        };
        addAndMakeVisible(row);
    }
    addButton.setEnabled(count < Tarq::KeyZoneEditing::kMaxZones);
    // The last remaining zone cannot be removed.
    removeButton.setEnabled(count >= 2);
    // Called directly because setSize() lays out again only when the size changes, and new rows
    // have no bounds yet.
    resized();
}

// The picker's onClose deletes this box, so nothing may follow the call. Arriving here
// asynchronously lets the modal input handler return before that happens.
void GUI_ZoneBox::handleAsyncUpdate()
{
    if (onClose) onClose();
}

void GUI_ZoneBox::paint(juce::Graphics& g)
{
    g.setColour(findColour(0x200000d, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    g.setColour(findColour(0x2000004, true));
    g.setFont(13.0f);
    g.drawText("Keyzone Editor", 10, 0, 200, 28, juce::Justification::centredLeft, false);
}

void GUI_ZoneBox::resized()
{
    removeButton.setBounds(getWidth() - 30, 4, 22, 22);
    addButton.setBounds(getWidth() - 56, 4, 22, 22);
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds(4, 30 + i * kRowHeight, juce::jmax(0, getWidth() - 8), kRowHeight - 3);
}

// ---- picker ----

GUI_ZonePicker::GUI_ZonePicker(OrvelEditor& e, int L, const juce::String& name) : juce::Button(name), editor(e), layer(L)
{
    addAndMakeVisible(bar);
    addAndMakeVisible(keyboard);
    // Clicks pass through both children, so the whole area acts as one button.
    bar.setInterceptsMouseClicks(false, false);
    keyboard.setInterceptsMouseClicks(false, false);
    keyboard.setAvailableRange(48, 84);
    update();
    editor.directMemory.addCallback([this] { update(); }, this, &editor.engine->currentPreset->layers[layer].keyZone,
                                    DM::signedByte, false);
}

GUI_ZonePicker::~GUI_ZonePicker()
{
    // The rows refer to this picker, so they go while it is still whole.
    box.reset();
    editor.directMemory.removeAllCallbacks(this);
}

void GUI_ZonePicker::update()
{
    bar.clearZones();
    const int zone = editor.engine->currentPreset->layers[layer].keyZone;
    // The line spans 0..127 whatever the zone's bounds are: it tells by colour which zone is used,
    // and is missing when that zone is disabled.
    for (const auto& z : editor.engine->getEnabledKeyZones())
        if (z.index == zone) bar.setZoneRange(zone & 7, 0, 127, zone & 7);
    repaint();
}

void GUI_ZonePicker::resized()
{
    bar.setBounds(0, 0, getWidth(), 4);
    keyboard.setBounds(0, 4, getWidth(), juce::jmax(0, getHeight() - 4));
    keyboard.setKeyWidth(float(getWidth()) / 21.0f);
}

void GUI_ZonePicker::clicked()
{
    if (box != nullptr)
        closePopup();
    else
        showPopup();
}

void GUI_ZonePicker::closePopup()
{
    box.reset();
    update();
}

void GUI_ZonePicker::showPopup()
{
    auto& host = Tarq::PopupPlacement::hostFor(*this);
    // Everything from here on is in the host's coordinates, as the box becomes the host's child.
    const auto r = host.getLocalArea(this, getLocalBounds());
    // Below the picker (or where there is room), clear of the window's foot.
    const auto area = Tarq::PopupPlacement::shownArea(host).withTrimmedBottom(10);
    // Many zones could need more than the window has, so the height is limited to the visible
    // area.
    const int height = juce::jmin(boxHeight(editor), area.getHeight());
    box = std::make_unique<GUI_ZoneBox>(editor, *this);
    box->setAlwaysOnTop(true);
    box->setBounds(Tarq::PopupPlacement::keepInside(area, r, {r.getX(), r.getBottom(), kBoxWidth, height}));
    box->onClose = [this] { closePopup(); };
    // Stores and announces the choice, updates the engine, then refreshes the rows in place. A
    // build() here would destroy the select button whose click is still being handled.
    box->onSelect = [this](int zone) {
        auto& keyZone = editor.engine->currentPreset->layers[layer].keyZone;
        keyZone = Tarq::i8(zone);
        editor.directMemory.fieldChanged(&keyZone);
        editor.engine->updateFromPreset();
        if (box != nullptr)
            for (int i = 0; i < box->getNumRows(); ++i)
                box->getRow(i).update();
    };
    host.addAndMakeVisible(*box);
    // Comes last, when onClose is set: clicks outside a modal box arrive as input attempts, and
    // those close it.
    box->enterModalState(true);
}

void GUI_ZonePicker::zonesChanged()
{
    // The edit refreshed the engine itself.
    editor.getFront().updateAll();
}

void GUI_ZonePicker::addZone()
{
    // An edit: the table it adds to is the one the sound holds as it runs, which a load may have replaced.
    auto* engine = editor.engine;
    // The edit captures only the engine, so it depends on neither the picker nor the box when it
    // runs.
    engine->applyEdit(
        [engine]
        {
            if (Tarq::KeyZoneEditing::addZone(engine->currentPreset->keyZones)) engine->updateFromPreset();
        });
    zonesChanged();
}

void GUI_ZonePicker::removeZone()
{
    // An edit, as the add: the layers moved off the zone that went are those of the sound as it runs. It takes away
    // the last zone the user saw: not made on a sound a load installed meanwhile.
    auto* engine = editor.engine;
    // Shared with the edit, so the list stays valid even if the edit runs after this method has
    // returned.
    auto moved = std::make_shared<std::vector<int>>();
    const bool now = engine->applyEdit(
        [engine, moved, shown = engine->shownSound()]
        {
            if (!engine->stillShows(shown)) return;
            // Collected inside the edit, so the pointers lead into the preset that is current when
            // it runs. removeZone() gets every layer's zone byte and returns the layers it moved.
            Tarq::i8* zones[Tarq::kNumLayers];
            for (int l = 0; l < Tarq::kNumLayers; ++l)
                zones[l] = &engine->currentPreset->layers[l].keyZone;
            *moved = Tarq::KeyZoneEditing::removeZone(engine->currentPreset->keyZones, zones, Tarq::kNumLayers);
            engine->updateFromPreset();
        });
    // The list is read only if the edit has already run; an edit that gave up leaves it empty and
    // nothing is announced.
    if (now)
        for (const int l : *moved)
            editor.directMemory.fieldChanged(&editor.engine->currentPreset->layers[l].keyZone);
    zonesChanged();
}
