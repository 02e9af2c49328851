/*
 * Gives effect panels their shared plumbing: access to engine and chain, control styling,
 * modulation registration, layout and skin colours. The constructor picks the chain and names the
 * panel; a derived constructor then passes its controls to addControls or addMenu, which place
 * them in currentContainer. Dials and number sliders with a modulation id are registered with the
 * front editor and remembered in modulationTargets, from which the destructor withdraws them, so
 * the editor must outlive the panel.
 */
#include "gui/pages/fx/GUI_FX_Base.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "engine/OS.h"
#include "engine/UiTexts.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/routing/GUI_RoutingInspector.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_DialLabel.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

namespace
{
using namespace Tarq;

constexpr int kText = 0x2000004, kTextbox = 0x2000017, kAccent = 0x2000002;
constexpr int kGroupBackground = 0x2000005, kGroupTitleBackground = 0x2000043, kGroupTitleLabel = 0x2000044;
constexpr int kSpectrumPrimary = 0x2000201, kSpectrumDisabledPrimary = 0x2000204;

// Panels whose names differ only in digits share one component ID: "abc1" and "abc2" both give
// "abc".
juce::String withoutDigits(const juce::String& name)
{
    return name.removeCharacters("0123456789");
}
} // namespace

// The chain index is clamped, but group keeps g as passed and later indexes fxGroups and offsets
// modulation ids, so g must be a valid group.
GUI_FX_Base::GUI_FX_Base(OrvelEditor& e, int p, int id, int g, const juce::String& name, int colour)
    : juce::ComponentMovementWatcher(this), editor(&e), page(p),
      chain(&e.engine->fxChains[(juce::jlimit(0, OS::kNumFxChains - 1, g) + OS::kNumFxChains) % OS::kNumFxChains]),
      registry(&e.directMemory), currentContainer(this), group(g), fxId(id), colourId(colour)
{
    setName(name);
    setComponentID(withoutDigits(name));
}

GUI_FX_Base::~GUI_FX_Base()
{
    for (auto& [target, destination] : modulationTargets)
        editor->getFront().removeModulationTarget(target, page);
    modulationTargets.clear();
}

// 15 gives "+1.5 db", 0 gives "0.0 db" and -240 gives "-24.0 db"; the minus sign comes from the
// number itself.
juce::String GUI_FX_Base::tenthsOfDecibelText(double tenths)
{
    return (tenths > 0.0 ? "+" : "") + juce::String(tenths * 0.1, 1) + " db";
}

void GUI_FX_Base::showTenthsOfDecibel(juce::Slider& dial)
{
    dial.textFromValueFunction = tenthsOfDecibelText;
    // Inverse of the text: "+1.5 db" reads as 1.5, the unit being ignored, and becomes 15. Text
    // without a leading number gives 0.
    dial.valueFromTextFunction = [](const juce::String& text) { return text.getDoubleValue() * 10.0; };
}

void GUI_FX_Base::applyLayout()
{
    auto files = getLayoutFiles();
    if (files.isEmpty()) return;
    // Both inserts go to the front, so the final order is constants.json, constants_fx.json, then
    // the panel's own files.
    files.insert(0, "constants_fx.json");
    files.insert(0, "constants.json");
    layout.setLayout(files);
}

// Finds the control's kind by casting and styles it; the first match wins. An id of 0 means no
// modulation destination, and buttons, menus and captions are not registered whatever their id.
void GUI_FX_Base::addControl(juce::Component& control, const juce::String& name, int modulationId)
{
    const auto label = UiTexts::getShortLabel(name);
    control.setName(name);
    control.setTitle(name);
    bool modulatable = false;
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        button->setButtonText(label);
    else if (auto* dial = dynamic_cast<GUI_Dial*>(&control))
    {
        dial->setNameAndLabel(name, label);
        dial->setTooltip(name);
        dial->setScrollWheelEnabled(false);
        dial->styleName = modulationId != 0 ? "routing" : "routingNonMod";
        // Without a destination the dial's display mode is picked from its minimum, read once
        // here, so the range has to be set beforehand: a minimum of -240 gives 3, 0 gives 2.
        if (modulationId != 0)
            modulatable = true;
        else
            dial->getProperties().set("valueDisplayMode", dial->getMinimum() < 0.0 ? 3 : 2);
    }
    else if (auto* menu = dynamic_cast<GUI_DropdownMenu*>(&control))
        menu->setScrollWheelEnabled(false);
    else if (auto* caption = dynamic_cast<GUI_DialLabel*>(&control))
    {
        caption->setTitle(name);
        caption->text = name;
        caption->repaint();
    }
    else if (dynamic_cast<GUI_NumberSlider*>(&control) != nullptr && modulationId != 0)
        modulatable = true;
    if (modulatable)
    {
        editor->getFront().addModulationTarget(&control, modulationId, page);
        modulationTargets.emplace_back(&control, modulationId);
    }
    control.setViewportIgnoreDragFlag(true);
    currentContainer->addAndMakeVisible(control);
}

void GUI_FX_Base::addControls(std::initializer_list<Entry> entries, bool perGroup)
{
    for (const auto& entry : entries)
    {
        int id = entry.modulationId;
        // Ids count from group 0: 82451 in group 2 becomes 82451 + 2 * 920 = 84291. An id of 0
        // stays 0, or an unmodulated control would turn into a target.
        if (perGroup && id != 0) id += kGroupDestinationStride * group;
        addControl(*entry.control, entry.name, id);
    }
}

void GUI_FX_Base::addMenu(GUI_DropdownMenu& menu, const juce::String& name, const juce::String& items, int columns)
{
    menu.setName(name);
    menu.addItems(items);
    menu.numColumns = columns;
    menu.setScrollWheelEnabled(false);
    menu.fontSize = 10;
    currentContainer->addAndMakeVisible(menu);
}

void GUI_FX_Base::addVisualisation(juce::Component& c)
{
    currentContainer->addAndMakeVisible(c);
    c.setName("vis");
    c.setAccessible(false);
}

void GUI_FX_Base::addBandsplitter(juce::Component& c)
{
    currentContainer->addAndMakeVisible(c);
    c.setName("bandsplitter");
    c.setAccessible(false);
}

// skinChanged of this class sets the same two colours to the textbox colour, so call this after
// it.
void GUI_FX_Base::makeMenusTransparent()
{
    setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::buttonColourId, juce::Colours::transparentBlack);
}

void GUI_FX_Base::setSpectrumColours(juce::Component& analyser)
{
    auto colour = findColour(kText, true);
    colour = colour.withMultipliedAlpha(0.3f);
    analyser.setColour(kSpectrumPrimary, colour);
    analyser.setColour(kSpectrumDisabledPrimary, colour.withMultipliedAlpha(0.3f));
}

void GUI_FX_Base::skinChanged()
{
    // The panel's colour becomes its accent, which children can find by looking up through their
    // parents. An interpolation of 0.8 lies 80 percent of the way to the second colour.
    const auto own = findColour(colourId, false);
    const auto background = findColour(kGroupBackground, true);
    const auto titleBackground = findColour(kGroupTitleBackground, true);
    const auto titleLabel = findColour(kGroupTitleLabel, true);
    const auto text = findColour(kText, true);
    setColour(kAccent, own);
    setColour(0x3000302, titleBackground.interpolatedWith(background, 0.8f));
    setColour(0x3000300, background);
    setColour(0x3000303, titleBackground.interpolatedWith(background, 0.5f));
    setColour(0x3000301, titleLabel.interpolatedWith(background, 0.6f));
    setColour(0x3000306, titleBackground);
    setColour(0x3000304, titleLabel);
    setColour(0x3000307, titleBackground.interpolatedWith(titleLabel, 0.25f));
    setColour(0x3000305, titleLabel);
    const auto textbox = findColour(kTextbox, true);
    setColour(juce::ComboBox::backgroundColourId, textbox);
    setColour(juce::ComboBox::buttonColourId, textbox);
    setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::textColourId, text);
    setColour(juce::ComboBox::arrowColourId, text);
    setColour(0x2006001, text);
}

void GUI_FX_Base::parentHierarchyChanged()
{
    Tarq::SkinnedComponent::parentHierarchyChanged();
}

juce::MouseCursor GUI_FX_Base::getMouseCursor()
{
    const auto at = getMouseXYRelative();
    if (at.y < kGrabStrip && findParentComponentOfClass<GUI_RoutingInspector>() != nullptr)
        return juce::MouseCursor::DraggingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

bool GUI_FX_Base::isEffectEnabled() const
{
    // An effect without an on byte counts as off.
    auto* on = FXId::enableByte(editor->engine->currentPreset->fxGroups[group].chain, fxId);
    return on != nullptr && *on != 0;
}
