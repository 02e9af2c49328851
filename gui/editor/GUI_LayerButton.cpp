#include "gui/editor/GUI_LayerButton.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

namespace
{
constexpr Tarq::u32 byteType = 0x60000;
constexpr Tarq::u32 maskType = 0x50000;
} // namespace

const char* GUI_LayerButton::layerNameMenuText()
{
    return "|-|claps|crash|drums|fx|hihats|kick|noise|percussion|ride|snaps|snare|^|arp|bass|bells|brass|chords|flute|"
           "guitar|lead|organ|pads|piano|pluck|strings|sub-bass|synth|vocal";
}

GUI_LayerButton::GUI_LayerButton(OrvelEditor& e, int s) : editor(e), style(s)
{
    getNameList = [](int n) { return "layer" + juce::String(n + 1) + layerNameMenuText(); };
    mute.onClick = [this] { clickMute(juce::ModifierKeys::currentModifiers.isShiftDown()); };
    solo.onClick = [this] {
        const auto mods = juce::ModifierKeys::currentModifiers;
        clickSolo(mods.isShiftDown(), mods.isRightButtonDown());
    };
    menuButton.onClick = [this] {
        if (layerIndex >= 0) showMenu();
    };
    menuButton.setWantsKeyboardFocus(false);
    addChildComponent(mute);
    addChildComponent(solo);
    addAndMakeVisible(menuButton);
}

GUI_LayerButton::~GUI_LayerButton()
{
    editor.directMemory.removeOwner(this);
}

void GUI_LayerButton::setLayerIndex(int index)
{
    layerIndex = index;
    if (index < 0) return;
    auto& preset = *editor.engine->currentPreset;
    const auto refresh = [this] {
        refreshToggles();
        updateMuteSoloVisibility();
    };
    editor.directMemory.addCallback(refresh, this, &preset.layers[index].properties.mute, byteType, false);
    editor.directMemory.addCallback(refresh, this, &preset.layerSoloMask, maskType, false);
    refreshToggles();
}

void GUI_LayerButton::refreshToggles()
{
    if (layerIndex < 0) return;
    const auto& preset = *editor.engine->currentPreset;
    mute.setToggleState(preset.layers[layerIndex].properties.mute != 0, juce::dontSendNotification);
    solo.setToggleState(((preset.layerSoloMask >> layerIndex) & 1u) != 0, juce::dontSendNotification);
}

void GUI_LayerButton::updateMuteSoloVisibility()
{
    if (layerIndex < 0) return;
    const bool over = isMouseOver(true);
    mute.setVisible(over || mute.getToggleState());
    solo.setVisible(over || solo.getToggleState());
    repaint();
}

void GUI_LayerButton::clickMute(bool shift)
{
    if (layerIndex < 0) return;
    auto& preset = *editor.engine->currentPreset;
    const Tarq::u8 value = Tarq::LayerHelpers::isMuted(preset, layerIndex) ? 0 : 1;
    // Shift mutes this layer alone (and unmutes the others), or unmutes it alone.
    if (shift)
        Tarq::LayerHelpers::setMutedExclusive(preset, layerIndex, value);
    else
        Tarq::LayerHelpers::setMuted(preset, layerIndex, value);
    for (auto& layer : preset.layers)
        editor.directMemory.fieldChanged(&layer.properties.mute);
    editor.engine->updateFromPreset();
}

void GUI_LayerButton::clickSolo(bool shift, bool rightButton)
{
    if (layerIndex < 0) return;
    auto& preset = *editor.engine->currentPreset;
    Tarq::LayerHelpers::toggleSolo(preset, layerIndex, shift || rightButton);
    editor.directMemory.fieldChanged(&preset.layerSoloMask);
    editor.engine->updateFromPreset();
}

juce::PopupMenu GUI_LayerButton::buildNameMenu(int layer)
{
    juce::PopupMenu names;
    const auto& field = editor.engine->currentPreset->layers[juce::jlimit(0, Tarq::kNumLayers - 1, layer)].properties.name;
    const auto current = Tarq::EditorText::readField(field, sizeof(field));
    juce::StringArray tokens;
    tokens.addTokens(getNameList ? getNameList(layer) : juce::String(), "|", "");
    for (const auto& token : tokens)
    {
        if (token == "-")
            names.addSeparator();
        else if (token == "^")
            names.addColumnBreak();
        else if (token.isNotEmpty())
            names.addItem(Tarq::getLayerDisplayName(token), true, token == current, [this, token] {
                if (onRename) onRename(token);
            });
    }
    return names;
}

juce::PopupMenu GUI_LayerButton::buildMenu()
{
    juce::PopupMenu menu;
    if (onCopy && onPaste)
    {
        menu.addItem("Copy " + typeWord, [this] { onCopy(); });
        menu.addItem("Paste " + typeWord, canPaste && canPaste(), false, [this] { onPaste(); });
        menu.addSeparator();
    }
    if (onDelete && canDelete)
    {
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
    buildMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withParentComponent(
        findParentComponentOfClass<juce::AudioProcessorEditor>()));
}

void GUI_LayerButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (layerIndex >= 0) showMenu();
        return;
    }
    if (e.mods.isShiftDown() && e.mods.isLeftButtonDown() && onShiftClick) onShiftClick();
    juce::ToggleButton::mouseDown(e);
}

void GUI_LayerButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // The selected button joins the frame below it (the tab look); the others sit back.
    const bool on = getToggleState();
    auto colour = Tarq::findSkinColour(*this, on ? "frame" : "textbox");
    if (highlighted && !on) colour = colour.brighter(0.1f);
    juce::Path p;
    const auto b = getLocalBounds().toFloat();
    p.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), 5.0f, 5.0f, true, true, style != 0, style != 0);
    g.setColour(colour);
    g.fillPath(p);
    if (layerIndex >= 0)
    {
        g.setColour(Tarq::layerColourForIndexByte(juce::uint8(editor.engine->currentPreset->layers[layerIndex].keyZone)));
        g.fillRect(b.withWidth(3.0f).reduced(0.0f, 6.0f));
    }
    g.setColour(Tarq::findSkinColour(*this, on ? "text" : "textSecondary", juce::Colours::white));
    g.setFont(juce::Font(14.0f));
    const int right = (mute.isVisible() ? 48 : 16) + 4;
    g.drawFittedText(getButtonText(), getLocalBounds().withTrimmedLeft(10).withTrimmedRight(right),
                     juce::Justification::centredLeft, 1);
}

void GUI_LayerButton::resized()
{
    auto r = getLocalBounds();
    menuButton.setBounds(r.removeFromRight(16));
    solo.setBounds(r.removeFromRight(16));
    mute.setBounds(r.removeFromRight(16));
}
