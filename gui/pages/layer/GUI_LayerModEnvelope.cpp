/*
 * Connects four envelope pages to the four envelope records of one layer in the current preset.
 * The constructor binds the controls to record fields and watches the fields that affect more than
 * their own control, such as the loop points, grids, sync and pencil. The Modify menu and preset
 * loading write to a record directly, so they refresh the views themselves afterwards. Play
 * positions take a separate path, read from the engine's voices on each updatePlayPositions call.
 */
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/EnvelopeModify.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/pages/layer/LayerPageHost.h"
#include "gui/pages/layer/LayerPresetFiles.h"
#include "gui/pages/layer/LayerSpeedTexts.h"
#include "gui/skin/PopupPlacement.h"
#include "tables/ParameterLayout.h"

namespace
{
constexpr std::uint32_t s8 = Tarq::TolvenDirectMemory::typeInt8;
constexpr std::uint32_t boolByte = Tarq::TolvenDirectMemory::typeBool;
constexpr std::uint32_t f32 = Tarq::TolvenDirectMemory::typeFloat;
constexpr int textColour = 0x2000004, tintColour = 0x200002c;
} // namespace

// The constructor hands out addresses of fields in this record, so the bindings rely on the record
// staying where it is in memory.
MULTISTAGE_ENV_PRESET& GUI_LayerItem::GUI_ModEnvelope::record(int e)
{
    return editor.engine->currentPreset->layers[layer].envelopes[e];
}

GUI_LayerItem::GUI_ModEnvelope::GUI_ModEnvelope(int L, OrvelEditor& ed, Tarq::LayerPageHost& h)
    : GUI_ComponentGroup(ed, 0, "ENV1", false, L), presets(ed, ".env", "Env Presets"), host(h), layer(L)
{
    // The pages must exist before the binding loop below, which takes the addresses of their
    // controls.
    for (int e = 0; e < 4; ++e)
        pages[size_t(e)] = std::make_unique<EnvelopePage>(record(e), host);
    tabFrame.colourId = 0x200000d;
    tabSelector.onChange = [this](int tab) {
        if (tab >= 0) selectTab(tab);
    };
    addControls({{&tabFrame, "*tabs", 0, 1, 0, nullptr, 0, 0, -1, nullptr},
                 {&tabSelector, "*buttons", 0, 1, 0, nullptr, 0, 0, -1, nullptr}});
    for (int e = 0; e < tabSelector.getNumTabs(); ++e)
        tabFrame.addTab(tabSelector.getButton(e));

    // Speed and depth numbers alternate within a layer's block: envelope index 2 gets M + 4794 for
    // speed and M + 4795 for depth.
    const int M = layer * Tarq::ParameterLayout::kLayerStride;
    for (int e = 0; e < 4; ++e)
    {
        auto& R = record(e);
        auto& p = *pages[size_t(e)];
        addControls({{&p.card, "*card", 0, 1, 0, nullptr, 0, 0, e, nullptr},
                     {&p.preset, "*preset", 0, 1, 0, nullptr, 0, 0, e, nullptr},
                     {&p.draw, "*draw", 0, 1, 0, &R.settings1552[0], s8, 0, e, nullptr},
                     {&p.drawMode, "*drawMode", 0, 1, 0, &R.settings1552[1], s8, 0, e, nullptr},
                     {&p.frame, "Env", 0, 127, 0, nullptr, 0, 0, e, nullptr},
                     {&p.modify, "*Modify", 0, 1, 0, nullptr, 0, 0, e, nullptr},
                     {&p.sync, "Sync", 0, 1, 0, &R.sync, s8, 0, e, nullptr},
                     {&p.trigger, "Trigger", 0, 1, 0, &R.trigger, s8, 0, e, nullptr},
                     {&p.legacy, "Legacy", 0, 1, 0, &R.legacy, s8, 0, e, nullptr},
                     {&p.looped, "Looped", 0, 1, 0, &R.looped, boolByte, 0, e, nullptr},
                     {&p.release, "Release", 0, 1, 0, &R.loopRelease, s8, 0, e, nullptr},
                     {&p.speed, "Speed", 0, 1, 0, &R.speed, f32, M + 4790 + 2 * e, e, nullptr},
                     {&p.depth, "Depth", 0, 127, 127, &R.depth, s8, M + 4791 + 2 * e, e, nullptr},
                     {&p.xGrid, "X-Grid", 1, 32, 0, &R.xGrid, s8, 0, e, nullptr},
                     {&p.yGrid, "Y-Grid", 1, 24, 0, &R.yGrid, s8, 0, e, nullptr},
                     {&p.mod, "Mod", 0, 0, 0, nullptr, 0, 0, -1, &tabSelector.getButton(e)}});
        // Source names count from 1, so page 0 carries "env1".
        p.mod.setSource(1, "env" + juce::String(e + 1), layer);
        addSeparatorLines(1, e);
        p.xGrid.setRange(1, 32, 1);
        p.yGrid.setRange(1, 24, 1);
        p.drawMode.addItems(" Step | Half | Down | Up | Tri ");
        p.editor.setSnapToGrid(true);
        p.editor.setEditOption(false);
        p.editor.setFlagsVisible(true);
        p.editor.setShowBackground(true);
        // The text depends on sync as well as on the value. R is captured by reference and refers
        // to the record itself, so each call reads the sync setting of that moment.
        p.speed.textFromValueFunction = [&R](double v) { return LayerSpeedTexts::envelope(v, R.sync != 0); };
        p.modify.showArrow = true;
        // This button only opens a menu, so a click must not leave it switched on.
        p.modify.setClickingTogglesState(false);
        p.modify.onClick = [this, e]
        { createModifyMenu(e).showMenuAsync(Tarq::PopupPlacement::menuOptions(pages[size_t(e)]->modify)); };
        p.preset.onClick = [this, e] { showFXPresetsMenu(pages[size_t(e)]->preset, e); };

        // These fields need the full refresh: looped, for instance, also decides whether the
        // release switch is enabled.
        const auto refresh = [this] { updateValues(); };
        for (auto* field : {&R.looped, &R.loopRelease})
            watch(field, boolByte, refresh);
        for (void* field : {static_cast<void*>(&R.loopStart), static_cast<void*>(&R.loopEnd), static_cast<void*>(&R.xGrid),
                            static_cast<void*>(&R.yGrid)})
            watch(field, s8, refresh);
        // Plain pointers are enough for the callback because each page is held by a unique_ptr and
        // its members do not move.
        auto* view = &p.editor;
        auto* speed = &p.speed;
        const auto reload = [view, speed] {
            view->refreshFromRecord();
            speed->updateText();
            view->repaint();
        };
        // A sync change leaves the speed value as it is but can change its text, so the dial is
        // told to rebuild the text here.
        watch(&R.sync, s8, reload);
        watch(&R.speed, f32, reload);
        watch(&R.settings1552[0], s8, [this] { updateDrawState(); });
        watch(&R.settings1552[1], s8, [this] { updateDrawState(); });
    }
    setEnableField(&editor.engine->currentPreset->layers[layer].properties.enable);
    // No notification goes out; the next two calls bring the pages and values into line instead.
    tabSelector.getButton(0).setToggleState(true, juce::dontSendNotification);
    updateTabVisibility();
    updateValues();
}

GUI_LayerItem::GUI_ModEnvelope::~GUI_ModEnvelope()
{
    // This runs before the members are destroyed, so the pages and their controls still exist
    // while their bindings are released.
    releaseBindings();
}

// The editor is given a resolved colour rather than a colour id, so it has to be fetched and set
// again after each skin change.
void GUI_LayerItem::GUI_ModEnvelope::skinChanged()
{
    GUI_ComponentGroup::skinChanged();
    const auto text = findColour(textColour, true);
    for (auto& p : pages)
    {
        p->editor.setColour(text);
        p->preset.setColourIds(textColour, textColour, textColour);
        p->draw.setColourIds(textColour, textColour, tintColour);
    }
}

void GUI_LayerItem::GUI_ModEnvelope::updateValues()
{
    // The base class goes first; what follows covers state that depends on the records beyond a
    // single bound control.
    GUI_ComponentGroup::updateValues();
    for (int e = 0; e < 4; ++e)
    {
        auto& p = *pages[size_t(e)];
        p.editor.refreshFromRecord();
        // The loop release switch can be used only while looping is on.
        p.release.setEnabled(record(e).looped != 0);
        p.speed.updateText();
    }
    updateDrawState();
}

void GUI_LayerItem::GUI_ModEnvelope::updateDrawState()
{
    for (int e = 0; e < 4; ++e)
    {
        auto& p = *pages[size_t(e)];
        const auto& R = record(e);
        // The stored shape is clamped to the five entries of the drawMode menu: 7 becomes 4 and -1
        // becomes 0. The menu shows only while the pencil is on.
        p.editor.setPencil(R.settings1552[0] != 0, juce::jlimit(0, 4, int(R.settings1552[1])));
        p.drawMode.setVisible(R.settings1552[0] != 0);
    }
}

void GUI_LayerItem::GUI_ModEnvelope::updateTabVisibility()
{
    GUI_ComponentGroup::updateTabVisibility();
    for (int e = 0; e < tabSelector.getNumTabs(); ++e)
        tabSelector.getButton(e).setToggleState(e == selectedTab, juce::dontSendNotification);
}

void GUI_LayerItem::GUI_ModEnvelope::updatePlayPositions()
{
    // A page that is not showing skips the voice search and takes -1, so all four editors get the
    // position -1, the same as when no voice is found or there is no engine.
    const int voice = isShowing() ? host.findNewestVoice(layer) : -1;
    auto* engine = host.getEngine();
    for (int e = 0; e < 4; ++e)
    {
        float position = -1.0f;
        if (voice >= 0 && engine != nullptr) position = engine->layers[layer].multistageEnvelope[e].getPosition(voice);
        pages[size_t(e)]->editor.setPosition(position);
    }
}

// Follows a direct write to the record by a Modify operation: the point editor reads the record
// again and an undo snapshot is scheduled.
void GUI_LayerItem::GUI_ModEnvelope::modified(int e)
{
    pages[size_t(e)]->editor.refreshFromRecord();
    host.scheduleUndoSnapshot(false);
}

juce::PopupMenu GUI_LayerItem::GUI_ModEnvelope::createModifyMenu(int e)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // The menu is shown asynchronously, so an item's action runs after this method has returned.
    // It therefore holds the envelope index and the operation by value and looks the record up
    // when chosen; the reference to menu is used only while the items are being added.
    const auto item = [this, e, &menu](const char* text, void (*operation)(MULTISTAGE_ENV_PRESET&) noexcept) {
        menu.addItem(text, [this, e, operation] {
            operation(record(e));
            modified(e);
        });
    };
    item("Half", Tarq::EnvelopeModify::half);
    item("Double", Tarq::EnvelopeModify::doubleTime);
    menu.addSeparator();
    item("Quantize", Tarq::EnvelopeModify::quantize);
    menu.addSeparator();
    item("Invert X", Tarq::EnvelopeModify::invertX);
    item("Invert Y", Tarq::EnvelopeModify::invertY);
    return menu;
}

void GUI_LayerItem::GUI_ModEnvelope::showFXPresetsMenu(juce::Button& anchor, int e)
{
    presets.toggle(
        anchor, [this, e](const juce::File& file) { return Tarq::LayerPresetFiles::saveEnvelope(file, record(e)); },
        [this, e](const juce::File& file) {
            // Only a successful load reports the record as changed and refreshes the pages.
            if (Tarq::LayerPresetFiles::loadEnvelopeOrTell(host, file, record(e)))
            {
                // Bound controls show the loaded settings as after any other record write.
                host.getRegistry().fieldChanged(&record(e));
                // Brings the point editors, the release switch and the pencil state into line with
                // the loaded record.
                updateValues();
            }
        });
}
