/*
 * Lists the effects of one FX chain as draggable switches and turns drags into changes of the
 * chain. build makes the rows from the chain's entries and gives each the entry name as component
 * ID; the drag code later reads that ID to find the effect, so label and ID must stay separate.
 * Reordering within the list goes through storeChainOrder, and a drop from another editor goes
 * through acceptEffectFrom. The rows are a fixed set of toggles, reused and bound again at each
 * build.
 */
#include "gui/pages/routing/GUI_RoutingFXEditor.h"
#include "foundation/TextUtilities.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"

#include <cstring>

namespace
{
using namespace Tarq;

// The kind colour of each slot, by the effect's family.
const char* kindColourName(int fxId)
{
    switch (fxId)
    {
    case FXId::kFilter: return "fx2";
    case FXId::kEq1:
    case FXId::kEq2:
    case FXId::kEq3:
    case FXId::kEq4:
    case FXId::kGlitch:
    case FXId::kHexEq: return "fx3";
    case FXId::kTranceGate:
    case FXId::kReverb: return "fx5";
    case FXId::kImpulse: return "fx6";
    case FXId::kInsert1:
    case FXId::kInsert2:
    case FXId::kInsert3:
    case FXId::kInsert4:
    case FXId::kInsert5:
    case -1: return "fx1";
    default: return "fx4";
    }
}

juce::String entryName(const FX_CHAIN_PRESET& chain, int k)
{
    return textFromField(chain.prop.entries[k], kChainEntryLength);
}
} // namespace

GUI_RoutingFXToggle::GUI_RoutingFXToggle()
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void GUI_RoutingFXToggle::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto area = getLocalBounds().toFloat();
    // Grey stands in until applyKindColours has set a colour on this row.
    const auto kind = isColourSpecified(kindColourId) ? findColour(kindColourId) : juce::Colours::grey;
    const bool on = getToggleState();
    g.setColour(on ? kind.withAlpha(highlighted ? 0.9f : 0.75f) : findSkinColour(*this, "containerFG"));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(on ? juce::Colours::black.withAlpha(0.85f) : findSkinColour(*this, "textSecondary"));
    g.setFont(12.0f);
    g.drawText(getButtonText(), area.reduced(6.0f, 0.0f), juce::Justification::centredLeft, true);
    // The grip at the right says the entry can be dragged.
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    // Three lines, 3 apart and 1 high: in a row 20 high they start at 6, 9 and 12.
    for (int i = 0; i < 3; ++i)
        g.fillRect(area.getRight() - 10.0f, area.getCentreY() - 4.0f + 3.0f * float(i), 6.0f, 1.0f);
}

juce::MouseCursor GUI_RoutingFXToggle::getMouseCursor()
{
    // The closed hand while a press may carry the entry away; the arrow otherwise.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return cursors->getGrabCursor();
    return juce::MouseCursor::NormalCursor;
}

GUI_RoutingFXEditor::GUI_RoutingFXEditor(OrvelEditor& e, FX_CHAIN_PRESET& c, int g) : editor(e), chain(c), group(g)
{
    setName("chain");
    setGridLayout(true);
    setSpacing(kSpacing);
    for (auto& toggle : toggles)
        addChildComponent(toggle);
    // A drag must begin on one of the toggles and cover at least 5 pixels, so a slightly shaky
    // click still switches the effect.
    canStartDrag = [](const juce::MouseEvent& ev)
    {
        const bool carried =
            dynamic_cast<GUI_RoutingFXToggle*>(ev.originalComponent) != nullptr && ev.getDistanceFromDragStart() >= 5;
        // The closed hand shows at once, not only at the next move.
        if (carried) juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
        return carried;
    };
    // A new order is stored as soon as it is reported, while the edit as a whole is announced only
    // when the drag ends.
    onOrderChanged = [this](int, int) { storeChainOrder(); };
    onDragEnded = [this](int, int) { RoutingActions::edited(editor); };
    // Refuses the list itself, other kinds of arranger, an index outside the source and an effect
    // for which this chain has no free slot. The index is checked before it is used to reach the
    // item.
    canAcceptFrom = [this](GUI_ComponentArranger& source, int sourceIndex)
    {
        auto* other = dynamic_cast<GUI_RoutingFXEditor*>(&source);
        if (other == nullptr || other == this || sourceIndex < 0 || sourceIndex >= other->getOrder().size()) return false;
        const int kind = FXId::fromName(other->getOrder()[sourceIndex]->getComponentID().toRawUTF8(), kChainEntryLength);
        return OSHelpers::FX::getFreeSlotForFX(chain, kind) >= 0;
    };
    onItemDroppedFrom = [this](GUI_ComponentArranger& source, int sourceIndex, int targetIndex)
    {
        if (auto* other = dynamic_cast<GUI_RoutingFXEditor*>(&source)) acceptEffectFrom(*other, sourceIndex, targetIndex);
    };
    // A new insert type renames its entry.
    for (auto& slot : chain.inserts)
        editor.directMemory.addCallback([this] { build(); }, this, &slot.prop.type, TolvenDirectMemory::signedByte, false);
}

GUI_RoutingFXEditor::~GUI_RoutingFXEditor()
{
    for (auto& toggle : toggles)
        editor.directMemory.unbind(toggle);
    // The callbacks capture this editor and must not outlive it.
    editor.directMemory.removeOwner(this);
}

void GUI_RoutingFXEditor::build()
{
    clearItems();
    // The stored count is limited to the toggles there are, so a larger number in the record
    // cannot run past the array.
    const int count = juce::jlimit(0, kMaxToggles, int(chain.prop.count));
    for (int k = 0; k < kMaxToggles; ++k)
    {
        auto& toggle = toggles[size_t(k)];
        // Unbound before reuse; otherwise the toggle would stay tied to the enable byte of the
        // effect it showed before.
        editor.directMemory.unbind(toggle);
        if (k >= count)
        {
            toggle.setVisible(false);
            continue;
        }
        const juce::String slot = entryName(chain, k);
        const int kind = FXId::fromName(chain.prop.entries[k], kChainEntryLength);
        toggle.setComponentID(slot);
        // An entry with an unknown name still gets a row, labelled with the raw name.
        const juce::String label = kind >= 0 ? OSHelpers::FX::getEntryLabel(chain, kind) : slot;
        toggle.setName(label);
        toggle.setButtonText(label);
        toggle.setTitle(label);
        toggle.setDescription(label);
        toggle.onClick = [this] { OSHelpers::FX::refreshChain(*editor.engine, group); };
        // Without an enable byte the row is shown and can be dragged, but it is bound to nothing.
        if (auto* on = FXId::enableByte(chain, kind)) editor.directMemory.bind(toggle, on, TolvenDirectMemory::onOffByte);
        addItem(&toggle, -1, false);
        toggle.setVisible(true);
    }
    applyKindColours();
    resized();
}

// The 6 is the margin of 3 above and below from getLayoutArea. Three effects need three rows, two
// gaps and 6. An empty chain is handled apart, as the formula would subtract a gap.
int GUI_RoutingFXEditor::getPreferredHeight() const
{
    const int count = juce::jlimit(0, kMaxToggles, int(chain.prop.count));
    return count < 1 ? 6 : (count - 1) * kSpacing + count * kRowHeight + 6;
}

void GUI_RoutingFXEditor::applyKindColours()
{
    const int count = juce::jlimit(0, kMaxToggles, int(chain.prop.count));
    for (int k = 0; k < count; ++k)
    {
        const int kind = FXId::fromName(chain.prop.entries[k], kChainEntryLength);
        toggles[size_t(k)].setColour(GUI_RoutingFXToggle::kindColourId, findSkinColour(*this, kindColourName(kind)));
        toggles[size_t(k)].repaint();
    }
}

void GUI_RoutingFXEditor::storeChainOrder()
{
    juce::StringArray names;
    // Walks the items in their displayed order, which after a drag differs from the order of the
    // toggles array. Items without an ID name no entry and are left out.
    for (auto* item : getOrder())
        if (item->getComponentID().isNotEmpty()) names.add(item->getComponentID());
    OSHelpers::FX::storeChainOrder(*editor.engine, group, names);
}

void GUI_RoutingFXEditor::acceptEffectFrom(GUI_RoutingFXEditor& source, int sourceIndex, int targetIndex)
{
    if (sourceIndex < 0 || sourceIndex >= source.getOrder().size()) return;
    const int kind = FXId::fromName(source.getOrder()[sourceIndex]->getComponentID().toRawUTF8(), kChainEntryLength);
    const int target = OSHelpers::FX::getFreeSlotForFX(chain, kind);
    // The slot number serves only as a test for room; the place in the chain comes from
    // targetIndex.
    if (target < 0) return;
    // The keys are read at the moment of the drop, so what counts is whether Ctrl or Cmd is held
    // then and not when the drag began.
    const auto& keys = juce::ModifierKeys::currentModifiers;
    OSHelpers::FX::moveEffect(*editor.engine, source.group, kind, group, targetIndex,
                              keys.isCommandDown() || keys.isCtrlDown());
    RoutingActions::edited(editor);
}

// An area 100 wide leaves 94 for the rows. A change of this margin must be matched in
// getPreferredHeight.
juce::Rectangle<int> GUI_RoutingFXEditor::getLayoutArea()
{
    return getLocalBounds().reduced(3);
}

void GUI_RoutingFXEditor::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "containerBG"));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}
