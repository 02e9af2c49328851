/*
 * Shows a layer's oscillators as a row of buttons and handles selecting, muting, adding, pasting
 * and deleting them. One button per slot is made up front, and resized shows those that the layer
 * uses, so it must run after a change to the layer's sources as well as to the size. The selection
 * lives only in the buttons' toggle states, and showOscillator, when set, tells the owner which
 * panel to bring up. Edits change the preset or engine first; the buttons and listeners are
 * brought up to date afterwards.
 */
#include "gui/pages/layer/GUI_OscHeader.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OscClipboard.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/FollowLeftEdits.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/widgets/OscillatorMenus.h"
#include "state/records/OscillatorSlotQueries.h"

namespace
{
constexpr Tarq::u32 byteType = 0x20000;
constexpr Tarq::u32 nameType = 0x70080;

OS_PRESET& presetOf(OrvelEditor& editor)
{
    return *editor.engine->currentPreset;
}
} // namespace

// ---- button ----

GUI_OscHeader::GUI_OscButton::GUI_OscButton(OrvelEditor& e, int s) : GUI_DragSelectButton(juce::String()), editor(e), slot(s)
{
    setWantsKeyboardFocus(false);
    // A transparent button that ignores the mouse. Its click handler opens the same menu as a
    // right-click, for a click that is triggered by other means.
    menuAnchor.setBounds(0, 0, 1, 1);
    menuAnchor.setAlpha(0.0f);
    menuAnchor.setInterceptsMouseClicks(false, false);
    menuAnchor.setWantsKeyboardFocus(false);
    menuAnchor.onClick = [this] {
        if (onMenu) onMenu();
    };
    addAndMakeVisible(menuAnchor);

    // The callbacks are tied to the addresses of these preset fields, while their bodies look the
    // preset up again. Solo and mute need just a repaint; a new name also changes the tooltip.
    auto& p = presetOf(editor);
    editor.directMemory.addCallback([this] { repaint(); }, this, &p.osc[slot].solo, byteType, false);
    editor.directMemory.addCallback([this] { repaint(); }, this, &p.osc[slot].mute, byteType, false);
    editor.directMemory.addCallback(
        [this] {
            setTooltip(Tarq::OscillatorHelpers::getOscillatorDisplayName(presetOf(editor), slot));
            repaint();
        },
        this, &p.oscNames[slot], nameType, false);
}

GUI_OscHeader::GUI_OscButton::~GUI_OscButton()
{
    editor.directMemory.removeOwner(this);
}

void GUI_OscHeader::GUI_OscButton::mouseDown(const juce::MouseEvent& e)
{
    // The base handler or the shift-click callback may delete this button, so the pointer is
    // checked again before members are used.
    const juce::Component::SafePointer<GUI_OscButton> self(this);
    GUI_DragSelectButton::mouseDown(e);
    if (self == nullptr) return;
    if (e.mods.isShiftDown() && e.mods.isLeftButtonDown() && onShiftClick) onShiftClick();
    if (self != nullptr && onMouseDown) onMouseDown(e);
}

void GUI_OscHeader::GUI_OscButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    if (!getToggleState())
    {
        g.setColour(Tarq::findSkinColour(*this, "containerBG"));
        g.fillRoundedRectangle(bounds, 3.0f);
    }
    const auto colour = Tarq::findSkinColour(*this, "text", juce::Colours::white);
    const float h = bounds.getHeight();
    // Makes the icon row 17 high whatever the button height: at 30 the padding is 6.5, and 30 - 13
    // leaves 17. The icon itself is inset by 2 on each side, down to 13.
    const float pad = h * 0.5f - 8.5f;
    const float available = std::max(0.0f, std::max(0.0f, bounds.getWidth() - 20.0f));
    const float iconHeight = std::max(0.0f, h - 2.0f * pad);
    const float top = bounds.getY() + pad, left = bounds.getX() + 10.0f;
    const float size = std::min(available, iconHeight);
    const auto& icon = getOscillatorTypeIconPath(
        presetOf(editor), slot, juce::RectanglePlacement::centred,
        {left + 2.0f, top + 2.0f, std::max(0.0f, size - 4.0f), std::max(0.0f, iconHeight - 4.0f)}, 0.0f);
    g.setColour(colour);
    g.fillPath(icon);

    // Below a width of 60 the name gives way to the slot number, counted from 1.
    const auto label = getWidth() >= 60 ? Tarq::OscillatorHelpers::getOscillatorDisplayName(presetOf(editor), slot)
                                       : juce::String(slot + 1);
    // The gap shrinks to nothing when the icon uses up the width, which keeps the label width from
    // going negative. At a width of 100, 80 is available, so the icon takes 17, the gap 3 and the
    // label 60.
    const float gap = std::min(3.0f, available - size);
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel()))
        g.setFont(lf->getFont(600, 12.0f));
    else
        g.setFont(12.0f);
    g.drawText(label, juce::Rectangle<float>(left + size + gap, top, available - size - gap, iconHeight),
               juce::Justification::centredLeft, false);
}

// ---- header ----

GUI_OscHeader::GUI_OscHeader(OrvelEditor& e) : editor(e)
{
    setName("oscHeader");
    setComponentID("oscHeader");
    setTitle("oscillator header");
    for (int i = 0; i < Tarq::kNumOscillators; ++i)
    {
        auto& b = buttons[size_t(i)];
        b = std::make_unique<GUI_OscButton>(editor, i);
        // Clicking must not toggle the button itself, because selectButton keeps at most one of
        // them on.
        b->setClickingTogglesState(false);
        b->onClick = [this, i] {
            selectButton(i);
            if (showOscillator) showOscillator(i, false);
            resized();
        };
        b->onMouseDown = [this, i](const juce::MouseEvent& ev) {
            if (ev.mods.isPopupMenu()) showMenu(&getButton(i), i);
        };
        b->onMenu = [this, i] { showMenu(&getButton(i), i); };
        // Flips the mute in the preset, announces the field so that the button's callback repaints
        // it, then has the engine work out mute and solo again.
        b->onShiftClick = [this, i] {
            auto& mute = presetOf(editor).osc[i].mute;
            mute = mute != 0 ? 0 : 1;
            editor.directMemory.fieldChanged(&mute);
            editor.engine->updateOscillatorMuteSolo();
        };
        // Added hidden; resized makes it visible once the layer uses the slot.
        addChildComponent(*b);
    }
    addButton.setTooltip("Add Oscillator");
    addButton.onClick = [this] {
        // With shift held, offers oscillators that the preset uses but this layer does not, so an
        // existing one can be shared instead of a new slot being filled.
        if (juce::ModifierKeys::currentModifiers.isShiftDown())
        {
            juce::PopupMenu menu;
            const auto& p = presetOf(editor);
            const auto own = getLayerOscillators(p, layer);
            for (const int u : getUsedOscillators(p))
                if (!own.contains(u))
                    menu.addItem("Add " + Tarq::OscillatorHelpers::getOscillatorButtonText(p, u),
                                 [this, u] { addExistingOscillator(u); });
            menu.showMenuAsync(Tarq::PopupPlacement::menuOptions(addButton));
        }
        else
            addOscillator();
    };
    addAndMakeVisible(addButton);
    selectButton(0);
}

GUI_OscHeader::~GUI_OscHeader() = default;

// Gives -1 when no button is on.
int GUI_OscHeader::getSelectedSlot() const
{
    for (int i = 0; i < Tarq::kNumOscillators; ++i)
        if (buttons[size_t(i)]->getToggleState()) return i;
    return -1;
}

void GUI_OscHeader::selectButton(int slot)
{
    for (int i = 0; i < Tarq::kNumOscillators; ++i)
        buttons[size_t(i)]->setToggleState(i == slot, juce::dontSendNotification);
}

void GUI_OscHeader::addOscillator()
{
    // The engine picks the free slot as the edit runs; made by a load that holds the records meanwhile, the header
    // shows it once the load is done.
    juce::Component::SafePointer<GUI_OscHeader> safe(this);
    const int shownLayer = layer;
    // A slot returned directly is shown by the last line of this method. The callback serves an
    // edit that runs later, where a negative slot means there is nothing to show.
    const int made = Tarq::OscillatorHelpers::addFreeSlot(
        *editor.engine, layer, -1,
        [safe, shownLayer, owner = juce::Component::SafePointer<OrvelEditor>(&editor)](int slot)
        {
            if (slot < 0) return;
            Tarq::followLeftEdit(owner,
                                 [safe, shownLayer, slot](OrvelEditor&)
                                 {
                                     // By now the header may be gone or switched to another layer,
                                     // in which case the new oscillator is not selected here.
                                     if (safe != nullptr && safe->layer == shownLayer) safe->oscillatorAdded(slot);
                                 });
        });
    if (made >= 0) oscillatorAdded(made);
}

void GUI_OscHeader::oscillatorAdded(int slot)
{
    // A later load may have taken it from the layer again.
    if (presetOf(editor).layers[layer].sourceOsc.oscillators[slot] == 0) return;
    // The layout comes first so the new slot's button is visible when it is selected. The true
    // asks for a refresh, because a panel made earlier for this slot would still show its former
    // contents.
    resized();
    selectButton(slot);
    if (showOscillator) showOscillator(slot, true);
    RoutingActions::edited(editor);
}

void GUI_OscHeader::addExistingOscillator(int slot)
{
    // The oscillator already exists, so the layer just gains it as a source and its panel is shown
    // without a refresh.
    editor.engine->setLayerSourceOscillator(layer, slot, true);
    RoutingActions::edited(editor);
    selectButton(slot);
    if (showOscillator) showOscillator(slot, false);
    resized();
}

void GUI_OscHeader::showMenu(juce::Component* button, int slot)
{
    if (button == nullptr || slot < 0 || slot >= Tarq::kNumOscillators) return;
    juce::PopupMenu menu;
    menu.addItem("Copy Oscillator", [this, slot] { OscClipboard::get().copyOscillator(presetOf(editor), slot); });
    // Enabled by what the clipboard holds when the menu is built; a paste that fails later returns
    // before anything is refreshed.
    menu.addItem("Paste Oscillator", OscClipboard::get().copied != 0, false, [this, slot] {
        if (!OscClipboard::get().pasteOscillator(*editor.engine, slot)) return;
        Tarq::OscillatorHelpers::removeUnusedOscillators(*editor.engine);
        editor.getFront().updateAll();
        editor.directMemory.updateAll();
        editor.engine->updateFromPreset();
    });
    menu.addSeparator();
    // Deleting needs at least two sources, so that one remains.
    const bool canDelete = getLayerOscillators(presetOf(editor), layer).size() >= 2;
    menu.addItem("Delete Oscillator", canDelete, false, [this, slot] {
        // Read before the removal, to know whether the deleted slot was the selected one. If it
        // was and slots 2 and 5 remain in that order, 2 is selected and shown; otherwise the
        // selection stays where it is.
        const int selected = getSelectedSlot();
        // The layer keeps its last source, whatever a load left it meanwhile.
        Tarq::LayerHelpers::removeLayerSource(*editor.engine, layer, slot);
        resized();
        RoutingActions::edited(editor);
        const auto remaining = getLayerOscillators(presetOf(editor), layer);
        if (selected == slot && !remaining.empty())
        {
            selectButton(remaining[0]);
            if (showOscillator) showOscillator(remaining[0], false);
        }
    });
    menu.addSeparator();
    juce::PopupMenu destinations;
    RoutingActions::buildOSCDestMenu(editor, destinations, slot);
    menu.addSubMenu("Destinations", destinations);
    menu.showMenuAsync(Tarq::PopupPlacement::menuOptions(*button));
}

void GUI_OscHeader::resized()
{
    const auto slots = getLayerOscillators(presetOf(editor), layer);
    // Hides the lot first, so buttons of slots the layer no longer uses disappear.
    for (auto& b : buttons)
        b->setVisible(false);
    juce::FlexBox flex;
    const float h = float(getHeight());
    for (const int slot : slots)
    {
        auto& b = *buttons[size_t(slot)];
        b.setVisible(true);
        b.setTooltip(Tarq::OscillatorHelpers::getOscillatorDisplayName(presetOf(editor), slot));
        b.repaint();
        // Buttons start at 200 wide and shrink towards 10 when space runs out, while the 3 wide
        // spacers keep their size. Two slots at a height of 30 need 2 * 203 + 30 = 436, so in a
        // width of 600 the rest stays empty.
        flex.items.add(juce::FlexItem(b).withWidth(200.0f).withHeight(h).withFlex(1.0f).withMinWidth(10.0f).withMaxWidth(200.0f));
        flex.items.add(juce::FlexItem(3.0f, h).withFlex(0.0f, 0.0f));
    }
    flex.items.add(juce::FlexItem(addButton).withWidth(h).withHeight(h).withFlex(1.0f).withMinWidth(10.0f).withMaxWidth(h));
    flex.performLayout(getLocalBounds());
}
