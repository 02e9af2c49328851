/*
 * Keeps the rows and the preset's modulation slots in step. Row i stays bound to slot i; edits go
 * through direct memory, whose callbacks dim rows, clear depth bars and resolve destination names
 * to the index the engine reads. Menus are composed from the preset when they open, and two maps
 * translate between short destination names and shown texts. When slots move, the data moves first
 * and refreshRows then announces the changed fields.
 */
#include "gui/pages/mod/GUI_mod_Matrix.h"

#include "engine/ModDestinationMenus.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/ModDestinationLookup.h"
#include "tables/NameKeys.h"
#include "tables/SharedTables.h"

using namespace Tarq;
namespace Menus = Tarq::ModDestinationMenus;
using DM = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kRowHeight = 24, kRowGap = 5;

OS_PRESET& presetOf(OrvelEditor& e)
{
    return *e.engine->currentPreset;
}

// Title "osc1" with items "a|b" gives "osc1|{|a|b}|". The closing bar lets another entry follow
// directly, and results can be nested as items of an outer submenu.
juce::String submenu(const juce::String& title, const juce::String& items)
{
    return title + "|{|" + items + "}|";
}
} // namespace

GUI_mod_Matrix::GUI_mod_Matrix(OrvelEditor& e) : editor(e)
{
    setName("modmatrix-group");
    setTitle("Mod Matrix");
    title.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(title);
    addAndMakeVisible(list);
    list.onDragEnded = [this](int from, int to) {
        // The rows go back to their fixed order because the slot data moves instead; otherwise row
        // i would no longer stand at the place of slot i.
        list.resetOrder();
        if (from == to || from < 0 || to < 0 || from >= kRows || to >= kRows) return;
        editor.engine->moveMainModSlot(from, to);
        // Dragging slot 2 to 5 also shifts the slots between, so rows 2 to 5 are read again, in
        // either drag direction.
        refreshRows(std::min(from, to), std::max(from, to));
        editor.scheduleUndoSnapshot(false);
    };
    // The maps are filled before the destination boxes are bound, so texts can be translated from
    // the start.
    updateDestinations();

    auto& dm = editor.directMemory;
    OS_PRESET& p = presetOf(editor);
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = row(i);
        r.setName("entry" + juce::String(i + 1));
        // The callbacks below keep references to this slot and its row, so both must stay at their
        // addresses until the destructor removes the callbacks.
        MODMATRIX_SLOT& slot = p.modMatrix[i];
        rebuildSourceMenu(i);
        r.shaper.addItems(sharedTables().curveShapeTokens);
        // The boxes receive the addresses of the two maps, so updateDestinations refills them in
        // place and need not visit the rows.
        r.dst.setDisplayMaps(&toDisplay, &fromDisplay);
        dm.bind(r.enabled, &slot.enable, DM::onOffByte);
        dm.bind(r.src, &slot.src, DM::signedByte);
        dm.bind(r.shaper, &slot.curve, DM::signedByte);
        dm.bind(r.bipolar, &slot.bipolar, DM::onOffByte);
        dm.bind(r.depthNumber, &slot.depth, DM::signedByte);
        dm.bind(r.depth, &slot.depth, DM::signedByte);
        dm.bind(r.dst, slot.destination, DM::nameField);
        // Macro names and group states may have changed since the last opening. After the rebuild
        // the box is set from its bound field again.
        r.src.onShowPopup = [this, i, &dm, &r] {
            rebuildSourceMenu(i);
            dm.updateComponent(&r.src);
        };
        r.dst.onShowPopup = [this, &dm, &r] {
            r.dst.clear(juce::dontSendNotification);
            r.dst.addItems(destinationMenu());
            dm.updateComponent(&r.dst);
        };
        dm.addCallback(
            [this] {
                // While refreshRows announces several fields, each enable byte would start a full
                // refresh of the matrix; the flag holds these back and refreshRows does the work
                // once at its end.
                if (refreshing) return;
                refresh();
                editor.getFront().getFooter().getMacros().updateMacroHighlights();
            },
            this, &slot.enable, DM::onOffByte, false);
        // Only a depth of zero is handled here, clearing the bar at once; other depths get their
        // bar value from updateLiveValues.
        dm.addCallback([&r, &slot] { if (slot.depth == 0) r.depth.setCurrentValue(0.0f); }, this, &slot.depth,
                       DM::signedByte, false);
        // The engine reads the slot's resolved destination at every tick: one aligned word store.
        dm.addCallback(
            [this, i, &slot] {
                // The read is limited to the size of the field. The name "---" means no
                // destination and is stored as index 0 without a lookup.
                const auto name = NameKeys::boundedName(slot.destination, sizeof slot.destination);
                storeShared(editor.engine->mainModDestination[i], name == "---" ? 0 : findModDestinationIndex(name));
            },
            this, slot.destination, DM::nameField, false);
    }
    // Renaming a layer or a group changes the texts every destination box shows.
    const auto renamed = [this, &dm, &p] {
        // The maps must hold the new names before the slots' destinations are announced, or the
        // boxes would look up the old texts.
        updateDestinations();
        for (auto& slot : p.modMatrix)
            dm.fieldChanged(slot.destination);
    };
    for (auto& layer : p.layers)
        dm.addCallback(renamed, this, layer.properties.name, DM::typeText | 64, false);
    for (auto& group : p.fxGroups)
        dm.addCallback(renamed, this, group.properties.name, DM::typeText | 64, false);
    // Source menus contain macro names, so a renamed macro needs them rebuilt; destinations are
    // left alone.
    for (auto& macro : p.macros)
        dm.addCallback([this] { refresh(); }, this, macro.name, DM::typeText | 32, false);
    refresh();
}

GUI_mod_Matrix::~GUI_mod_Matrix()
{
    auto& dm = editor.directMemory;
    // Callbacks go first, then the row controls are unbound while the list still owns them.
    dm.removeAllCallbacks(this);
    for (int i = 0; i < kRows; ++i)
        for (auto* c : row(i).boundControls())
            dm.unbind(c);
}

void GUI_mod_Matrix::updateDestinations()
{
    // Without clearing, texts of renamed layers or groups would remain as valid entries in
    // fromDisplay.
    toDisplay.clear();
    fromDisplay.clear();
    const PresetDestinationNames names(presetOf(editor));
    forEachModDestinationList(names, [this](const ModDestinationList& destinations) {
        for (const auto& [text, name] : destinations)
        {
            // Short names are stored in lower case, so a lookup must lower its key too, while
            // texts are matched as written. If a key occurs twice, the later entry wins.
            toDisplay[name.toLowerCase()] = text;
            fromDisplay[text] = name;
        }
        return false;
    });
}

void GUI_mod_Matrix::rebuildSourceMenu(int i)
{
    auto& box = row(i).src;
    const OS_PRESET& p = presetOf(editor);
    // The selection is kept across the rebuild and set back without notification, so refreshing a
    // menu does not count as a user's choice.
    const int selected = box.getSelectedId();
    box.clear(juce::dontSendNotification);
    const auto& sources = sharedTables().modSourceRows;
    const auto tokens = juce::StringArray::fromTokens(Menus::modSourceMenuItems(p), "|", "");
    // Tokens and source rows are paired by position, and separators take up a position as well.
    // Adding or dropping a token on one side only would give the items after it the wrong source;
    // the shorter list ends the loop.
    for (int t = 0; t < tokens.size() && t < int(sources.size()); ++t)
    {
        const auto token = tokens[t].trim();
        if (token == "-" || token == "^")
        {
            box.addSeparator();
            continue;
        }
        // Item ids are one above source ids, so source 0 becomes item 1; in a JUCE combo box id 0
        // means that nothing is selected.
        const int id = sources[size_t(t)].id;
        box.addItem(token, id + 1);
        // A named follower offers its group only while the group is on.
        if (id >= 28 && id <= 43 && token.containsChar(':'))
            box.setItemEnabled(id + 1, p.fxGroups[id - 28].properties.active != 0);
    }
    box.setSelectedId(selected, juce::dontSendNotification);
}

juce::String GUI_mod_Matrix::destinationMenu() const
{
    const OS_PRESET& p = presetOf(editor);
    const PresetDestinationNames names(p);
    juce::String text = "---|" + submenu("front", Menus::front(p));
    juce::String oscillators;
    for (int n = 0; n < kNumOscillators; ++n)
        if (editor.engine->oscillatorInUse[n])
            oscillators << submenu("osc" + juce::String(n + 1), Menus::oscillator(p, n));
    // The oscillators and layers submenus are added even when empty, whereas fx, main and arp / tg
    // appear only with items.
    text << submenu("oscillators", oscillators);
    juce::String layers;
    for (int l = 0; l < kNumLayers; ++l)
        if (p.layers[l].properties.enable != 0)
            layers << submenu("l" + juce::String(l + 1) + ":" + names.layerName(l), Menus::layer(p, l, false, true));
    text << submenu("layers", layers);
    juce::String groups;
    for (int g = 0; g < 16; ++g)
        if (p.fxGroups[g].properties.active != 0)
            if (const auto items = Menus::fxGroup(p, g, true, true); items.isNotEmpty())
                groups << submenu("fx" + juce::String(g + 1) + ":" + names.fxGroupName(g), items);
    if (groups.isNotEmpty()) text << submenu("fx", groups);
    // Index 16 lies beyond the groups of the loop above and gets its own top-level entry, without
    // a check of its active flag.
    if (const auto main = Menus::fxGroup(p, 16, true, true); main.isNotEmpty()) text << submenu("main", main);
    if (const auto arp = Menus::arpTranceGate(p); arp.isNotEmpty()) text << submenu("arp / tg", arp);
    return text;
}

void GUI_mod_Matrix::refresh()
{
    const OS_PRESET& p = presetOf(editor);
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = row(i);
        rebuildSourceMenu(i);
        const bool on = p.modMatrix[i].enable != 0;
        // The alpha only dims a row that is off; it does not disable its controls.
        r.wrapper.setAlpha(on ? 1.0f : 0.2f);
        if (!on) r.depth.setCurrentValue(0.0f);
    }
}

void GUI_mod_Matrix::refreshRows(int first, int last)
{
    auto& dm = editor.directMemory;
    // The former value is restored rather than false, so a nested call cannot end an outer call's
    // suppression; the guard does this on every way out.
    const bool was = refreshing;
    refreshing = true;
    const juce::ScopeGuard restore{[this, was] { refreshing = was; }};
    OS_PRESET& p = presetOf(editor);
    // The range is clamped to the existing rows: -3 to 30 becomes 0 to 23, and a first row above
    // the last does nothing.
    for (int i = std::max(0, first); i <= std::min(last, kRows - 1); ++i)
    {
        auto& slot = p.modMatrix[i];
        for (const void* field : {static_cast<const void*>(&slot.enable), static_cast<const void*>(&slot.src),
                                  static_cast<const void*>(&slot.curve), static_cast<const void*>(&slot.bipolar),
                                  static_cast<const void*>(&slot.depth), static_cast<const void*>(slot.destination)})
            dm.fieldChanged(field);
    }
    editor.getFront().getFooter().getMacros().updateMacroHighlights();
    editor.getFront().refreshAllTargets();
    // This direct call still works while the flag is set, since only the enable callback checks
    // it.
    refresh();
}

void GUI_mod_Matrix::updateLiveValues()
{
    const OS_PRESET& p = presetOf(editor);
    for (int i = 0; i < kRows; ++i)
    {
        const auto& slot = p.modMatrix[i];
        // A slot that is off or has zero depth shows an empty bar, and the engine is not asked for
        // its value.
        const bool live = slot.enable != 0 && slot.depth != 0;
        row(i).depth.setCurrentValue(live ? editor.engine->getModSlotTargetValue(i) : 0.0f);
    }
}

void GUI_mod_Matrix::resized()
{
    title.setBounds(10, 8, 100, 20);
    // At a width of 600 the list is 548 wide, with 23 pixels left and 29 right. Its height is
    // fixed at 24 * 24 + 23 * 5 = 691, whatever the height of the component.
    list.setBounds(23, 50, std::max(0, getWidth() - 29 - 23), kRows * kRowHeight + (kRows - 1) * kRowGap);
}

void GUI_mod_Matrix::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::ResizableWindow::backgroundColourId).brighter(0.05f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 7.0f);
}
