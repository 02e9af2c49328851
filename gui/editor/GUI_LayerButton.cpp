/*
 * Draws one button of the layer bar, for a layer or, with a negative index, for Main, and handles
 * its mute and solo toggles, its context menu and a small preview of the arpeggiator or the first
 * oscillator. Registry callbacks on the preset's fields keep it current: mute and solo changes go
 * to refreshToggles, arpeggiator changes to refreshPreview. Clicks on the toggles write the
 * preset, report the changed fields to the registry and then update the engine. The constructor
 * watches the preset-wide arpeggiator, and setLayerIndex adds the fields of the layer.
 */
#include "gui/editor/GUI_LayerButton.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_ArpOverview.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "state/records/OscillatorSlotQueries.h"

namespace
{
constexpr Tarq::u32 byteType = 0x60000;
constexpr Tarq::u32 maskType = 0x50000;
constexpr Tarq::u32 signedByte = 0x20000;
constexpr int kSequencerMode = 6;
} // namespace

// The entries buildNameMenu splits at the bars: "-" becomes a separator, "^" a column break, and
// other text a name. The leading bar divides the list from the default name put in front of it, so
// index 2 gives "layer3|-|claps" and so on.
const char* GUI_LayerButton::layerNameMenuText()
{
    return "|-|claps|crash|drums|fx|hihats|kick|noise|percussion|ride|snaps|snare|^|arp|bass|bells|brass|chords|flute|"
           "guitar|lead|organ|pads|piano|pluck|strings|sub-bass|synth|vocal";
}

GUI_LayerButton::GUI_LayerButton(OrvelEditor& e, int s) : editor(e), style(s)
{
    getNameList = [](int n) { return "layer" + juce::String(n + 1) + layerNameMenuText(); };
    // onClick carries no mouse event, so the modifiers are read from the current state.
    mute.onClick = [this] { clickMute(juce::ModifierKeys::currentModifiers.isShiftDown()); };
    solo.onClick = [this] {
        const auto mods = juce::ModifierKeys::currentModifiers;
        clickSolo(mods.isShiftDown(), mods.isRightButtonDown());
    };
    menuButton.onClick = [this] {
        if (layerIndex >= 0) showMenu();
    };
    menuButton.setWantsKeyboardFocus(false);
    // Only a way into the menu for assistive technology: pointers open it with a right-click.
    menuButton.setAlpha(0.0f);
    menuButton.setBounds(0, 0, 1, 1);
    menuButton.setInterceptsMouseClicks(false, false);
    arpOverview = std::make_unique<Tarq::GUI_ArpOverview>("arp", editor.directMemory);
    // Clicks on the preview have to reach the button beneath it.
    arpOverview->setInterceptsMouseClicks(false, false);
    // Added hidden, like the two toggles: showPreviews and updateMuteSoloVisibility decide when
    // they appear.
    addChildComponent(*arpOverview);
    addChildComponent(mute);
    addChildComponent(solo);
    addAndMakeVisible(menuButton);
    // The preset-level arpeggiator overrides every layer's while it is on.
    auto& arp = editor.engine->currentPreset->arp;
    editor.directMemory.addCallback([this] { refreshPreview(); }, this, &arp.enable, byteType, false);
    editor.directMemory.addCallback([this] { refreshPreview(); }, this, &arp.mode, signedByte, false);
    refreshPreview();
}

GUI_LayerButton::~GUI_LayerButton()
{
    // The registered callbacks capture this object, so they are removed before its members go.
    editor.directMemory.removeAllCallbacks(this);
    editor.directMemory.removeOwner(this);
}

void GUI_LayerButton::refreshPreview()
{
    auto& preset = *editor.engine->currentPreset;
    // A layer's pattern is drawn in the layer's colour, Main's in the skin's green.
    arpOverview->setColour(Tarq::GUI_ArpOverview::noteColourId,
                           layerIndex >= 0 ? Tarq::layerColourForIndexByte(juce::uint8(preset.layers[layerIndex].keyZone))
                                           : Tarq::findSkinColour(*this, "green", juce::Colours::limegreen));
    // The preset's arpeggiator wins over the layer's. With both on, the preset's records are
    // drawn; with only the layer's on, the layer's own. Main reads the preset's alone, so it shows
    // no pattern while that is off.
    const bool global = preset.arp.enable != 0;
    const bool own = layerIndex >= 0 && preset.layers[layerIndex].arp.enable != 0;
    auto& a = global || layerIndex < 0 ? preset.arp : preset.layers[layerIndex].arp;
    auto& pattern = global || layerIndex < 0 ? preset.arpPattern : preset.layers[layerIndex].arpPattern;
    auto& sequence = global || layerIndex < 0 ? preset.sequence : preset.layers[layerIndex].sequence;
    const bool shown = global || own;
    if (shown)
    {
        // Either the pattern or the sequence is passed, with null for the other.
        const bool sequencer = a.mode == kSequencerMode;
        arpOverview->setPresetAndPattern(&a, sequencer ? nullptr : &pattern, sequencer ? &sequence : nullptr, false);
    }
    else
        arpOverview->setPresetAndPattern(nullptr, nullptr, nullptr, false);
    // Stored before the viewer is built, because resized() below reaches showPreviews, which reads
    // it.
    arpShown = shown;

    // The Main button never previews an oscillator.
    const auto slots = layerIndex >= 0 ? getLayerOscillators(preset, layerIndex) : SlotList{};
    // Only the first oscillator of the layer is previewed; -1 stands for none.
    const int slot = slots.empty() ? -1 : slots[0];
    // A viewer is built for one slot, so another slot needs a new one. While the slot stays the
    // same, the existing viewer is kept and only updates its display.
    if (slot != previewSlot)
    {
        previewSlot = slot;
        oscPreview.reset();
        if (slot >= 0)
        {
            oscPreview = std::make_unique<GUI_OSCViewer>(editor, slot);
            // The 15-pixel strip shows the curve alone: the zone's info line has no room there.
            oscPreview->setDisplayOption(1);
            oscPreview->setLayer(layerIndex);
            addChildComponent(*oscPreview);
            oscPreview->toBehind(arpOverview.get());
            // The new viewer has no bounds yet; resized() places it in the strip.
            resized();
        }
    }
    showPreviews();
    if (oscPreview != nullptr && oscPreview->isVisible()) oscPreview->updateDisplay();
    repaint();
}

void GUI_LayerButton::showPreviews()
{
    // A short button (the arpeggiator page's bar) keeps its height for the title.
    const bool room = getHeight() >= 40;
    // The arpeggiator takes precedence, so the two previews, which share one strip, are not
    // visible together.
    arpOverview->setVisible(room && arpShown);
    if (oscPreview != nullptr) oscPreview->setVisible(room && !arpShown);
}

void GUI_LayerButton::updatePreview()
{
    // A hidden viewer is left alone, which spares the work while the arpeggiator is shown or the
    // button is too short.
    if (oscPreview != nullptr && oscPreview->isVisible()) oscPreview->updateDisplay();
}

juce::Rectangle<int> GUI_LayerButton::previewStrip() const
{
    // The bottom 15 pixels, or the whole height if there is less. A button of 200 by 60 gives a
    // strip at y = 45 and 200 wide; in style 1 it starts at x = 4 and is 196 wide.
    const int h = std::min(getHeight(), 15);
    auto strip = juce::Rectangle<int>(0, getHeight() - h, getWidth(), h);
    // The strip look keeps clear of the colour bar at the left edge.
    return style == 1 ? strip.withTrimmedLeft(std::min(4, strip.getWidth())) : strip;
}

void GUI_LayerButton::setLayerIndex(int index)
{
    layerIndex = index;
    // Main stops here: it has no mute, solo or arpeggiator fields of its own to watch.
    if (index < 0) return;
    auto& preset = *editor.engine->currentPreset;
    // The toggles are refreshed first, since their visibility depends on their state.
    const auto refresh = [this] {
        refreshToggles();
        updateMuteSoloVisibility();
    };
    editor.directMemory.addCallback(refresh, this, &preset.layers[index].properties.mute, byteType, false);
    // The mask is one field for all layers, so a solo change on another layer also refreshes this
    // button.
    editor.directMemory.addCallback(refresh, this, &preset.layerSoloMask, maskType, false);
    auto& arp = preset.layers[index].arp;
    editor.directMemory.addCallback([this] { refreshPreview(); }, this, &arp.enable, byteType, false);
    editor.directMemory.addCallback([this] { refreshPreview(); }, this, &arp.mode, signedByte, false);
    refreshToggles();
    refreshPreview();
}

void GUI_LayerButton::refreshToggles()
{
    if (layerIndex < 0) return;
    const auto& preset = *editor.engine->currentPreset;
    // Set without notification: this only mirrors the preset, and a notification would count as a
    // click and change the preset again.
    mute.setToggleState(preset.layers[layerIndex].properties.mute != 0, juce::dontSendNotification);
    // Bit n belongs to layer n. With a mask of 5, binary 101, layer 2 reads 5 >> 2 = 1 and is on,
    // while layer 1 reads 2 & 1 = 0 and is off.
    solo.setToggleState(((preset.layerSoloMask >> layerIndex) & 1u) != 0, juce::dontSendNotification);
}

void GUI_LayerButton::updateMuteSoloVisibility()
{
    if (layerIndex < 0) return;
    // The children count as well; otherwise moving the pointer onto a toggle would hide it.
    const bool over = isMouseOver(true);
    // A toggle that is on stays visible without the pointer, so a muted or soloed layer can be
    // recognised.
    mute.setVisible(over || mute.getToggleState());
    solo.setVisible(over || solo.getToggleState());
    repaint();
}

void GUI_LayerButton::clickMute(bool shift)
{
    if (layerIndex < 0) return;
    auto& preset = *editor.engine->currentPreset;
    // The state to reach, taken before anything is written: 0 for a muted layer, 1 for one that
    // sounds.
    const Tarq::u8 value = Tarq::LayerHelpers::isMuted(preset, layerIndex) ? 0 : 1;
    // Shift mutes this layer alone (and unmutes the others), or unmutes it alone.
    if (shift)
        Tarq::LayerHelpers::setMutedExclusive(preset, layerIndex, value);
    else
        Tarq::LayerHelpers::setMuted(preset, layerIndex, value);
    // The shift variant can change other layers too, so the mute field of each one is reported;
    // this is what brings the other buttons up to date.
    for (auto& layer : preset.layers)
        editor.directMemory.fieldChanged(&layer.properties.mute);
    editor.engine->updateFromPreset();
}

void GUI_LayerButton::clickSolo(bool shift, bool rightButton)
{
    if (layerIndex < 0) return;
    auto& preset = *editor.engine->currentPreset;
    // Shift and the right button have the same effect.
    Tarq::LayerHelpers::toggleSolo(preset, layerIndex, shift || rightButton);
    editor.directMemory.fieldChanged(&preset.layerSoloMask);
    editor.engine->updateFromPreset();
}

juce::PopupMenu GUI_LayerButton::buildNameMenu(int layer)
{
    juce::PopupMenu names;
    // The index is clamped, so -1 reads layer 0 instead of memory in front of the array.
    const auto& field = editor.engine->currentPreset->layers[juce::jlimit(0, Tarq::kNumLayers - 1, layer)].properties.name;
    const auto current = Tarq::EditorText::readField(field, sizeof(field));
    const auto tickedColour = Tarq::layerColourForIndexByte(
        juce::uint8(editor.engine->currentPreset->layers[juce::jlimit(0, Tarq::kNumLayers - 1, layer)].keyZone));
    const auto textColour = findColour(juce::PopupMenu::textColourId, true);
    juce::StringArray tokens;
    // Without a name source the menu stays empty.
    tokens.addTokens(getNameList ? getNameList(layer) : juce::String(), "|", "");
    for (const auto& token : tokens)
    {
        if (token == "-")
            names.addSeparator();
        else if (token == "^")
            names.addColumnBreak();
        else if (token.isNotEmpty())
        {
            // The display name is only for show. The tick and the rename use the raw token, so a
            // stored name that differs from it, even in case, is not ticked.
            juce::PopupMenu::Item item(Tarq::getLayerDisplayName(token));
            item.setTicked(token == current);
            item.setImage(layerTypeIcon(token.toLowerCase(), token == current ? tickedColour : textColour));
            // The token is copied because the action runs after this method has returned. onRename
            // is tested at that time, not while the menu is built.
            item.setAction([this, token] {
                if (onRename) onRename(token);
            });
            names.addItem(std::move(item));
        }
    }
    return names;
}

juce::PopupMenu GUI_LayerButton::buildMenu()
{
    juce::PopupMenu menu;
    // Copy and paste appear together or not at all.
    if (onCopy && onPaste)
    {
        menu.addItem("Copy " + typeWord, [this] { onCopy(); });
        // Greyed out unless canPaste is set and agrees. The answer is taken when the menu is
        // built, so a menu has to be built anew for each opening.
        menu.addItem("Paste " + typeWord, canPaste && canPaste(), false, [this] { onPaste(); });
        menu.addSeparator();
    }
    if (onDelete && canDelete)
    {
        // The entry needs both callbacks to appear; canDelete then decides whether it can be
        // chosen.
        menu.addItem("Delete " + typeWord, canDelete(), false, [this] { onDelete(); });
        menu.addSeparator();
    }
    menu.addSubMenu("Name", buildNameMenu(layerIndex));
    menu.addSeparator();
    juce::PopupMenu destinations;
    RoutingActions::buildLayerDestMenu(editor, destinations, layerIndex);
    menu.addSubMenu("Destination", destinations);
    return menu;
}

void GUI_LayerButton::showMenu()
{
    juce::Component::SafePointer<GUI_LayerButton> safe(this);
    buildMenu().showMenuAsync(Tarq::PopupPlacement::menuOptions(*this));
}

void GUI_LayerButton::mouseDown(const juce::MouseEvent& e)
{
    // Main has no layer menu: a right-click or Control-click on it is an ordinary click.
    if (e.mods.isPopupMenu() && layerIndex >= 0)
    {
        // Returning before the base class sees the press keeps the right-click from also selecting
        // the button.
        showMenu();
        return;
    }
    // The shift action runs in addition to the ordinary press, and before it.
    if (e.mods.isShiftDown() && e.mods.isLeftButtonDown() && onShiftClick) onShiftClick();
    juce::ToggleButton::mouseDown(e);
}

void GUI_LayerButton::setLevel(float newLevel)
{
    // A level that has barely moved causes no repaint.
    if (juce::approximatelyEqual(newLevel, level)) return;
    level = newLevel;
    repaint();
}

void GUI_LayerButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    if (style == 1)
    {
        paintStrip(g);
        return;
    }
    // The selected button paints nothing: the tab frame behind it joins it to the page. The others sit back on
    // a panel whose lower part is shaded.
    const bool on = getToggleState();
    const auto b = getLocalBounds().toFloat();
    if (!on)
    {
        auto panel = Tarq::findSkinColour(*this, "containerBG");
        if (highlighted) panel = panel.brighter(0.1f);
        // At a height of 60 the plain part takes 32 pixels and the shaded part 28. At 32 or less
        // the shaded part has no height. Only the outer corners are rounded, so the two parts meet
        // in a straight edge.
        const float upper = std::min(b.getHeight(), 32.0f);
        Tarq::fillRoundedRectangle(g, panel, 1 | 2, juce::Colours::transparentBlack, b.withHeight(upper), 3.0f, 1.0f);
        Tarq::fillRoundedRectangle(g, panel.overlaidWith(juce::Colours::black.withAlpha(0.3f)), 4 | 8,
                                   juce::Colours::transparentBlack, b.withTrimmedTop(upper), 3.0f, 1.0f);
    }
    const auto green = Tarq::findSkinColour(*this, "green");
    const auto second = layerIndex >= 0 ? editor.getLayerColours(layerIndex, true, on, 1.0f).second : green;
    const auto textColour = on ? (layerIndex >= 0 ? second : green) : Tarq::findSkinColour(*this, "text", juce::Colours::white);
    paintIcon(g, second, textColour, 0);
}

void GUI_LayerButton::paintStrip(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // The background ends where the preview strip begins, whether or not a preview is showing: at
    // a height of 50 it is 35 pixels high.
    const float top = float(std::max(0, previewStrip().getY()));
    g.setColour(Tarq::findSkinColour(*this, "containerFG"));
    g.fillRoundedRectangle(b.withHeight(top), 3.0f);
    // The colour bar at the left brightens with the layer's activity.
    const auto colour = layerIndex >= 0
                            ? editor.getLayerColours(layerIndex, false, getToggleState(), level).first
                            : Tarq::findSkinColour(*this, "green");
    Tarq::fillRoundedRectangle(g, colour, 1 | 8, juce::Colours::transparentBlack, b.withWidth(std::min(4.0f, b.getWidth())),
                               3.0f, 1.0f);
    // The inset of 4 is the width of the colour bar, which the icon and the title have to clear.
    paintIcon(g, colour, colour, 4);
}

void GUI_LayerButton::paintIcon(juce::Graphics& g, juce::Colour iconColour, juce::Colour textColour, int inset)
{
    const auto b = getLocalBounds().toFloat();
    // With a preview the title sits above its strip.
    const bool preview = arpOverview->isVisible() || (oscPreview != nullptr && oscPreview->isVisible());
    // The icon and title are centred in this height. At 60 with a preview it is 45, which puts the
    // icon's top at 45 / 2 - 8.5 = 14; without one it is 21.5.
    const int contentHeight = preview ? previewStrip().getY() : getHeight();
    // The layer type's icon before the title (the Main button shows the arpeggiator's).
    const float iconTop = float(contentHeight) / 2.0f - 8.5f;
    // Ten pixels stay free on either side, besides the inset. A width of 120 with an inset of 4
    // leaves 96: the icon starts at 14 and is 17 wide, and the title runs from 34 to 110.
    const float room = std::max(0.0f, b.getWidth() - 20.0f - float(inset));
    const float iconSide = std::min(17.0f, room);
    // The layer's name as the last refresh read it: a paint reads no record.
    const juce::String key = layerIndex >= 0 ? shownName.toLowerCase() : juce::String("main");
    const float iconLeft = float(inset) + 10.0f;
    // The path is drawn 2 pixels in from either side, so at 4 or less no width would be left for
    // it.
    if (iconSide > 4.0f)
    {
        g.setColour(iconColour);
        g.fillPath(Tarq::getSvgIconPath(layerIconName(key), juce::RectanglePlacement::centred,
                                        {iconLeft + 2.0f, iconTop + 2.0f, iconSide - 4.0f, 13.0f}, 0.0f));
    }
    // The title gives way to the mute and solo toggles while they show.
    const int textLeft = int(iconLeft + iconSide + std::min(3.0f, room - iconSide));
    int textRight = int(iconLeft + room);
    // A visible toggle pushes the title's right end to 3 pixels before it: with mute at x = 70 the
    // title ends at 67.
    for (const auto* toggle : {static_cast<const juce::Component*>(&solo), static_cast<const juce::Component*>(&mute)})
        if (toggle->isVisible()) textRight = std::min(textRight, toggle->getX() - 3);
    // In a narrow button the icon uses up the room. A width of 30 with an inset of 4 leaves 6, so
    // both ends of the title fall on 20 and nothing is drawn.
    if (textRight <= textLeft) return;
    g.setColour(textColour);
    // Under another look and feel the cast gives null, and JUCE's default bold font is used.
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    const auto fontOfSize = [lf](float size) { return lf != nullptr ? lf->getFont(600, size) : juce::Font(size, juce::Font::bold); };
    // When many layers share the bar, a title that does not fit goes down to 10 pixels before it is shortened.
    auto font = fontOfSize(12.0f);
    // The text is measured in the font chosen so far before each half-pixel step, so the loop
    // keeps the largest size that fits. If 10 is still too wide, drawFittedText deals with the
    // rest.
    for (float size = 11.5f; size >= 10.0f && font.getStringWidthFloat(getButtonText()) > float(textRight - textLeft);
         size -= 0.5f)
        font = fontOfSize(size);
    g.setFont(font);
    g.drawFittedText(getButtonText(), {textLeft, 0, textRight - textLeft, contentHeight},
                     juce::Justification::centredLeft, 1);
}

void GUI_LayerButton::resized()
{
    // The height decides whether a preview has room, so visibility is settled again on each
    // resize.
    showPreviews();
    const auto strip = previewStrip();
    arpOverview->setBounds(strip);
    if (oscPreview != nullptr) oscPreview->setBounds(strip);
    // Solo at the right end of a row inset by 5, mute directly left of it; both square, h - 25 at most.
    const int w = getWidth(), h = getHeight(), side = h - 25;
    // At 120 by 60, side is 35 and row is 110, so solo is 35 square at x = 5 + 110 - 35 = 80. That
    // leaves 75, and mute goes to 5 + 75 - 1 - 35 = 44, ending one pixel before solo. At a height
    // of 25 or less side is not positive, and both toggles get an empty size.
    const int row = std::max(w - 10, 0), top = 5, height = std::max(0, std::min(std::max(h - 10, 0), side));
    const int soloWidth = std::max(0, std::min(row, side));
    solo.setBounds(5 + row - soloWidth, top, soloWidth, height);
    // In a narrow button solo takes its width first, and the gap and mute shrink to what remains,
    // down to zero.
    const int rest = row - soloWidth, gap = std::min(1, rest);
    const int muteWidth = std::max(0, std::min(rest - gap, side));
    mute.setBounds(5 + rest - gap - muteWidth, top, muteWidth, height);
}
