/*
 * Builds the card of one effect: the constructor ties the header's switch, lock, label and presets
 * button to the effect's data, and showPanel creates or removes the effect's own panel below. The
 * card's height follows the panel, whose size changes arrive in componentMovedOrResized and lead
 * to applyLayoutSize and resized. Bindings and callbacks on watched bytes are registered with the
 * editor's direct memory and must be taken back before the card goes. The preset list is built on
 * first use and then kept.
 */
#include "gui/pages/routing/GUI_Group_FXInspector.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/Logging.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/fx/EffectPanelFactory.h"
#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/layer/LayerPresetPopup.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/InlineIcons.h"
#include "state/presets/EffectPresets.h"

using namespace Tarq;
using DM = TolvenDirectMemory;

namespace
{
// Looked up again at each use, so callbacks that run later go through the current preset of that
// moment.
FX_CHAIN_PRESET& chainOf(OrvelEditor& editor, int group)
{
    return editor.engine->currentPreset->fxGroups[group].chain;
}

// The main chain's filter, delay and reverb keep their settings over preset loads while bit 0 of their lock
// byte (16, 17 and 18 of the instance's sound record) is set.
u8* mainLockByte(OrvelEditor& editor, int group, int fxId)
{
    if (group != kMainFxGroup) return nullptr;
    // The array begins at byte 15 of the record, so bytes 16 to 18 are its indices 1 to 3.
    auto& locks = editor.engine->instance.sound.settings15;
    switch (fxId)
    {
    case FXId::kFilter: return &locks[1];
    case FXId::kDelay: return &locks[2];
    case FXId::kReverb: return &locks[3];
    default: return nullptr;
    }
}
} // namespace

GUI_Group_FXInspector::GUI_Group_FXInspector(OrvelEditor& e, int page, int id, int g, int position, bool showClose,
                                             bool showLock)
    : GUI_InspectorBase(e, {}), pageId(page), fxId(id), group(g), chainPosition(position),
      fxLabel("fxLabel", {}, findSkinColourId("text"), 0, juce::Justification::centredLeft),
      lockButton(InlineIcons::get("lock"), InlineIcons::get("lock"))
{
    auto& chain = chainOf(editor, group);
    setName(id >= 0 ? FXId::name(id) : "unknown");
    setComponentID(getName());
    setTitle("effect");
    setDescription("effect");
    setFocusContainerType(FocusContainerType::focusContainer);
    // The effect's card takes the clicks beside its controls: its header strip opens and drags it.
    disabler.setName({});
    disabler.setInterceptsMouseClicks(false, true);
    // This is null for an effect without an enable byte; nothing is watched then, and the switch
    // is hidden further down.
    auto* on = FXId::enableByte(chain, id);
    if (on != nullptr) disabler.watchByte(editor.directMemory, on);

    addAndMakeVisible(closeButton);
    closeButton.setVisible(showClose);
    closeButton.setTitle("remove effect");
    closeButton.setTooltip("Remove effect");
    closeButton.onClick = [this] { RoutingActions::removeEffect(editor, group, fxId); };
    lockButton.setName("lock");
    // A click must not flip the button by itself: its state follows the lock byte through the
    // callback below, so it also shows changes made elsewhere.
    lockButton.setClickingTogglesState(false);
    addAndMakeVisible(lockButton);
    // Null, and with it a hidden button, when the caller wants no lock or this effect has none.
    lockByte = showLock ? mainLockByte(editor, group, id) : nullptr;
    lockButton.setVisible(lockByte != nullptr);
    if (lockByte != nullptr)
    {
        // Only bit 0 is flipped and the other bits stay. fieldChanged then reports the write.
        lockButton.onClick = [this] {
            *lockByte ^= 1u;
            editor.directMemory.fieldChanged(lockByte);
        };
        editor.directMemory.addCallback(
            [this] { lockButton.setToggleState((*lockByte & 1u) != 0, juce::dontSendNotification); }, this, lockByte,
            DM::signedByte, true);
    }
    fxLabel.setText(id >= 0 ? OSHelpers::FX::getEntryLabel(chain, id) : juce::String("?"));
    fxLabel.setInterceptsMouseClicks(false, false);
    fxLabel.getProperties().set("fxName", getName());
    addAndMakeVisible(fxLabel);

    presetsButton.setTitle("fx presets");
    presetsButton.setTooltip("Effect presets");
    presetsButton.onClick = [this] { showFXPresetsMenu(); };
    // This button goes under the disabler like the effect's panel, while the close and lock
    // buttons sit on the card itself and stay outside it.
    disabler.addAndMakeVisible(presetsButton);
    presetsButton.setVisible(id >= 0);

    if (on != nullptr)
    {
        editor.directMemory.bind(enableButton, on, DM::onOffByte);
        enableButton.onClick = [this] {
            auto& c = chainOf(editor, group);
            // The switch can be clicked while the effect is not in the chain yet; it is added
            // first, so that refreshChain works on a chain that holds it.
            if (!OSHelpers::FX::isInChain(c, fxId)) OSHelpers::FX::addEffect(*editor.engine, group, fxId, -1);
            OSHelpers::FX::refreshChain(*editor.engine, group);
        };
    }
    else
        enableButton.setVisible(false);
    // Comes last because it runs resized, which places the buttons by which of them are visible.
    setSize(400, kHeaderHeight);
}

GUI_Group_FXInspector::~GUI_Group_FXInspector()
{
    // The bytes belong to the engine's data and not to the card, so anything still registered on
    // them would later call into a deleted object.
    editor.directMemory.unbind(enableButton);
    editor.directMemory.removeAllCallbacks(this);
    disabler.unwatchAll();
    presetPopup.reset();
    // The card stops listening before the panel is destroyed, so the teardown cannot call back
    // into it.
    if (panel != nullptr) panel->removeComponentListener(this);
    panel.reset();
}

juce::String GUI_Group_FXInspector::getPresetTag(const juce::String& slotName)
{
    // Digits go before spaces are replaced, so "Big Room 2" becomes "big_room_", with the space
    // before the digit kept as an underscore.
    return slotName.toLowerCase().removeCharacters("0123456789").replaceCharacter(' ', '_');
}

juce::String GUI_Group_FXInspector::insertPrefix() const
{
    // Empty for a slot that is not an insert. For an insert it follows the effect type the slot
    // holds at the time of the call.
    const int slot = FXId::insertSlot(fxId);
    if (slot < 0) return {};
    return OSHelpers::FX::getInsertEffectPresetPrefix(chainOf(editor, group).inserts[slot].prop.type);
}

bool GUI_Group_FXInspector::acceptsPresetFile(const juce::File& file) const
{
    if (fxId < 0) return false;
    const auto name = file.getFileName();
    const bool ovf = file.hasFileExtension("ovf");
    if (ovf && name.startsWith("QRM")) return false;
    if (FXId::insertSlot(fxId) >= 0) return ovf && name.startsWith(insertPrefix());
    // getFileExtension includes the dot, which substring(1) removes before the comparison with the
    // tag.
    return file.getFileExtension().substring(1).equalsIgnoreCase(getPresetTag(FXId::name(fxId)));
}

void GUI_Group_FXInspector::showFXPresetsMenu()
{
    if (fxId < 0) return;
    // The trance gate's patterns have their own files and list.
    if (fxId == FXId::kTranceGate)
    {
        RoutingActions::showTranceGatePresetMenu(editor, presetsButton, group);
        return;
    }
    if (presetPopup == nullptr)
    {
        const bool insert = FXId::insertSlot(fxId) >= 0;
        presetPopup = std::make_unique<LayerPresetPopup>(editor, insert ? juce::String(".ovf")
                                                                         : "." + getPresetTag(FXId::name(fxId)),
                                                         "FX Presets");
        presetPopup->panelHeight = 400;
        // This hook and the next two ask for the prefix at each call instead of capturing it, so
        // the kept list follows an insert whose effect type changes.
        presetPopup->accepts = [this](const juce::String& path) { return acceptsPresetFile(juce::File(path)); };
        // With a prefix of "XY", "XYWarm" is shown as "Warm" and "XY0Default" as "Default";
        // toFileName puts the prefix back in front of a typed name.
        presetPopup->toDisplayName = [this](const juce::String& name) {
            const auto prefix = insertPrefix();
            const auto shown = prefix.isNotEmpty() && name.startsWith(prefix) ? name.substring(prefix.length()) : name;
            return shown == "0Default" ? juce::String("Default") : shown;
        };
        presetPopup->toFileName = [this](const juce::String& typed) { return insertPrefix() + typed; };
    }
    // Right edges aligned; upwards from a button in the lower half of the window.
    auto& root = PopupPlacement::hostFor(presetsButton);
    presetPopup->above = root.getLocalPoint(&presetsButton, juce::Point<int>()).y > root.getHeight() / 2;
    presetPopup->alignLeft = false;
    presetPopup->toggle(
        presetsButton,
        [this](const juce::File& file) {
            return EffectPresets::saveEffectPreset(editor.engine->currentPreset->fxGroups[group], fxId, file);
        },
        [this](const juce::File& file) {
            // The panel may be closed while the list is in use, so it is refreshed only if it
            // exists.
            if (RoutingActions::loadEffectPreset(editor, group, fxId, file) && panel != nullptr) panel->updateContent();
        });
}

bool GUI_Group_FXInspector::showPanel(bool show)
{
    if (!show)
    {
        // False here means there was nothing to close.
        if (panel == nullptr) return false;
        panel->removeComponentListener(this);
        panel.reset();
        setSize(getWidth(), kHeaderHeight);
        Logging::logMessage("effect panel closed: " + juce::String(FXId::name(fxId)), LogLevel::debug);
        return true;
    }
    if (panel == nullptr)
    {
        panel = createEffectPanel(editor, pageId, fxId, group, chainPosition);
        if (panel == nullptr) return false;
        Logging::logMessage("effect panel: " + juce::String(FXId::name(fxId)), LogLevel::debug);
        panel->updateContent();
        disabler.addAndMakeVisible(*panel);
        // Attached after the first updateContent, so size changes during that call do not run the
        // card's layout.
        panel->addComponentListener(this);
        // The panel takes its new size first, then the card lays itself out around it, and only
        // then is the page told, so it sees the final height.
        panel->onContentChanged = [this] {
            panel->resizeToContent();
            resized();
            if (onPanelResized) onPanelResized(*this);
        };
    }
    // Also runs when the panel was already open, which is then laid out again and not rebuilt.
    panel->applyLayout();
    panel->resizeToContent();
    panel->updateAnalysisFeed();
    applyLayoutSize();
    return true;
}

void GUI_Group_FXInspector::applyLayoutSize()
{
    const int h = panel != nullptr ? kHeaderHeight + panel->getHeight() + 4 : kHeaderHeight;
    // resized calls this method and setSize calls resized; skipping an unchanged height ends that
    // circle. A panel 200 high makes the card 234.
    if (getHeight() != h) setSize(getWidth(), h);
}

void GUI_Group_FXInspector::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Pure moves are ignored, since resized itself positions the panel and would otherwise be
    // called again from its own move.
    if (!wasResized) return;
    applyLayoutSize();
    resized();
}

void GUI_Group_FXInspector::updatePanel()
{
    if (panel == nullptr || !panel->isShowing()) return;
    const auto& settings = editor.engine->settings;
    if (settings != nullptr && settings->limitAnimations)
        panel->refreshLimited();
    else
        panel->refresh();
}

void GUI_Group_FXInspector::mouseUp(const juce::MouseEvent& e)
{
    // Only a click on the header strip itself, not a drag that moved the card.
    if (e.originalComponent != this || !e.mouseWasClicked() || e.y >= kHeaderHeight) return;
    if (onHeaderClicked) onHeaderClicked(*this);
}

void GUI_Group_FXInspector::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(*this, "containerBG"));
    g.fillRoundedRectangle(b, 5.0f);
    // The inner area starts 29 below the top and ends 4 above the bottom, hence 33. A closed card
    // of 30 gives 0, and only the background is drawn.
    const float inner = getHeight() <= 8 ? 0.0f : std::max(0.0f, b.getHeight() - 33.0f);
    if (inner <= 0.0f) return;
    juce::Path clip;
    clip.addRoundedRectangle(b.getX() + 4.0f, b.getY() + 29.0f, std::max(0.0f, b.getWidth() - 8.0f), inner, 3.0f);
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(clip);
    g.setColour(Tarq::findSkinColour(*this, "containerFG"));
    g.fillPath(clip);
    // A strip in the effect's own colour along the inner area's left edge.
    if (panel != nullptr && panel->getColourId() != 0)
    {
        g.setColour(panel->findColour(panel->getColourId()));
        // Filled under the clip, so the strip takes on the inner area's rounded corners.
        g.fillRect(b.getX() + 4.0f, b.getY() + 29.0f, 4.0f, inner);
    }
}

void GUI_Group_FXInspector::resized()
{
    const int w = getWidth();
    disabler.setBounds(getLocalBounds());
    window.setBounds(disabler.getLocalBounds());
    if (panel != nullptr)
    {
        // Centres the panel; one wider than the card starts at the left edge instead of at a
        // negative position.
        panel->setTopLeftPosition(std::max(0, (w - panel->getWidth()) / 2), kHeaderHeight);
        // A changed height runs resized again inside this call. What follows uses only the width,
        // which stays the same, so finishing the outer call does no harm.
        applyLayoutSize();
    }
    enableButton.setBounds(4, 4, 22, 22);
    closeButton.setBounds(w - 26, 7, 16, 16);
    // The buttons are placed from the right, and a hidden one gives up its room. At width 400 with
    // both shown, close is at 374, lock at 351 and presets at 325, leaving the label 289 from x
    // 32; with both hidden, presets moves to 374.
    lockButton.setBounds(closeButton.isVisible() ? closeButton.getX() - 23 : w - 26, 7, 16, 16);
    const int right = lockButton.isVisible() ? lockButton.getX() : closeButton.isVisible() ? closeButton.getX() : w;
    presetsButton.setBounds(right - 26, 4, 22, 22);
    fxLabel.setBounds(32, 4, std::max(0, presetsButton.getX() - 36), 22);
}
