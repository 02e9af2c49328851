/*
 * Shows a layer's name key as an icon and title and lets the user replace it from a menu. The
 * button keeps no copy of the key: painting and menu building read it from the editor's edit
 * buffer, and setLayerKey writes it back there. A press runs mouseDown, buildMenu and an
 * asynchronous menu, whose chosen item then calls setLayerKey. The menu outlives the call that
 * opened it, so its actions hold safe pointers.
 */
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "foundation/TextUtilities.h"

#include "engine/LayerHelpers.h"
#include "gui/skin/PopupPlacement.h"
#include "state/records/PresetRecords.h"
#include "foundation/Assets.h"
#include "foundation/ValueTexts.h"
#include "gui/toolkit/binding/TolvenDirectMemory.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/widgets/WidgetHost.h"
#include "tables/SharedTables.h"

#include <cstring>

namespace
{
juce::String layerKey(const OS_PRESET& preset, int layer)
{
    const auto& name = preset.layers[layer].properties.name;
    return Tarq::textFromField(name, sizeof(name));
}
} // namespace

// Layer names come from presets: only the known layer types name an icon file; anything else (a name of the
// user's, a default name, a name made to reach another file) shows the plain layer icon.
juce::String layerIconName(const juce::String& key)
{
    // The list is built once, on first use. The tokens "-" and "^" are menu layout marks, a
    // separator and a column break, so they must not count as layer types.
    static const auto known = [] {
        auto types = juce::StringArray::fromTokens(Tarq::sharedTables().layerKeywordTokens, "|", "");
        types.removeString("-");
        types.removeString("^");
        types.removeEmptyStrings();
        return types;
    }();
    // The lookup is case-sensitive, so the group is lower-cased first; a group not in the list
    // gives "layer-icons/layer".
    const auto group = Tarq::getLayerGroupName(key).toLowerCase();
    return "layer-icons/" + (known.contains(group) ? group : juce::String("layer"));
}

std::unique_ptr<juce::Drawable> layerTypeIcon(const juce::String& key, juce::Colour colour)
{
    const auto [data, size] = Tarq::getAssetData("svg/" + layerIconName(key) + ".svg");
    if (size <= 0) return nullptr;
    auto xml = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(data), size));
    auto drawable = xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
    // Only parts in exactly this placeholder colour are recoloured; anything else in the drawing
    // keeps its own.
    if (drawable != nullptr) drawable->replaceColour(juce::Colour(0xFFACBDD5), colour);
    return drawable;
}

// Clamping the layer here lets the other methods index the preset's layers without a check. The
// editor is held by plain pointer and must outlive the button.
GUI_LayerNameSelector::GUI_LayerNameSelector(const juce::String& name, WidgetHost& e, int l)
    : juce::Button(name), editor(&e), layer(juce::jlimit(0, Tarq::kNumLayers - 1, l))
{
    setWantsKeyboardFocus(false);
}

void GUI_LayerNameSelector::paintButton(juce::Graphics& g, bool, bool)
{
    const auto& preset = editor->getEditBuffer();
    const float W = float(getWidth()), H = float(getHeight());
    g.setColour(findColour(0x2000004, false));
    // Width is handed out from the left, each part taking at most what remains: icon 21, gap 4,
    // title 78, gap 4, then the triangle. At a width of 120 the triangle starts at 107 and is 13
    // wide and 6.5 high; at 107 or less there is none.
    const float i = juce::jmin(W, 21.0f);
    g.fillPath(Tarq::getSvgIconPath(layerIconName(layerKey(preset, layer)), 0,
                                    {2.0f, 2.0f, juce::jmax(0.0f, i - 4), juce::jmax(0.0f, H - 4)}, 0.0f));
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(0));
    float rest = W - i;
    float gap = juce::jmin(rest, 4.0f);
    const float tx = i + gap;
    rest -= gap;
    const float tw = juce::jmin(rest, 78.0f);
    g.drawText(Tarq::LayerHelpers::getLayerTitle(preset, layer), juce::Rectangle<float>(tx, 0.0f, tw, H),
               juce::Justification::centredLeft, false);
    rest -= tw;
    gap = juce::jmin(rest, 4.0f);
    const float x0 = tx + tw + gap;
    rest -= gap;
    const float s = rest / 2, y0 = (H - s) / 2;
    if (s <= 0.0f) return;
    juce::Path triangle;
    triangle.addTriangle(x0, y0, W, y0, x0 + s, y0 + s);
    g.fillPath(triangle);
}

juce::PopupMenu GUI_LayerNameSelector::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    const auto& preset = editor->getEditBuffer();
    const auto current = layerKey(preset, layer);
    const auto ticked = Tarq::layerColourForIndexByte(juce::uint8(preset.layers[layer].keyZone));
    const auto menuText = findColour(juce::PopupMenu::textColourId, true);
    const juce::Component::SafePointer<GUI_LayerNameSelector> self(this);
    // No separator is added before the keyword list, so the list itself must begin with "|";
    // otherwise the default name, "layer1" for layer 0, would merge with the first keyword.
    for (const auto& key : juce::StringArray::fromTokens("layer" + juce::String(layer + 1) + Tarq::sharedTables().layerKeywordTokens,
                                                          "|", ""))
    {
        if (key.isEmpty()) continue;
        if (key == "-")
        {
            menu.addSeparator();
            continue;
        }
        if (key == "^")
        {
            menu.addColumnBreak();
            continue;
        }
        juce::PopupMenu::Item item(Tarq::getLayerDisplayName(key));
        // A name outside the list, such as one the user typed, leaves all items unticked.
        item.setTicked(key == current);
        item.setImage(layerTypeIcon(key, key == current ? ticked : menuText));
        // The key is captured by value because the loop's string is gone when the action runs, and
        // the button may have been deleted while the menu was open.
        item.setAction([self, key] {
            if (self != nullptr) self->setLayerKey(key);
        });
        menu.addItem(std::move(item));
    }
    return menu;
}

void GUI_LayerNameSelector::setLayerKey(const juce::String& key)
{
    auto& field = editor->getEditBuffer().layers[layer].properties.name;
    // Clearing first leaves no remains of a longer old name. copyToUTF8 then cuts an overlong key
    // at a character boundary and terminates it.
    std::memset(field, 0, sizeof(field));
    key.copyToUTF8(field, sizeof(field) - 1);
    repaint();
    // The notice comes after the write, so whatever reacts to it reads the new name.
    editor->getFieldBindings().fieldChanged(field);
}

void GUI_LayerNameSelector::mouseDown(const juce::MouseEvent& e)
{
    // The base class call can run listeners that delete this button, so the pointer is checked
    // before the menu is built.
    const juce::Component::SafePointer<GUI_LayerNameSelector> self(this);
    juce::Button::mouseDown(e);
    if (self == nullptr) return;
    // The deletion check dismisses the open menu if the button goes away.
    buildMenu().showMenuAsync(Tarq::PopupPlacement::menuOptions(*this).withDeletionCheck(*this));
}
