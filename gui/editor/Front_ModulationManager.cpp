/*
 * Connects parameter controls with the modulation matrices of the sound: it finds the slot that
 * drives a parameter, fills a free one when a source is assigned, and keeps a per-page list of
 * controls to refresh. Lookups go through findModulation, which tries the main matrix and then the
 * layers or effect group the parameter belongs to. New assignments go through assign, which hands
 * the change to the engine's applyEdit and then reports the written fields. Controls must be
 * registered with addModulationTarget before the refresh, repaint, display and search calls can
 * reach them.
 */
#include "gui/editor/Front_ModulationManager.h"

#include "engine/ModDestinationMenus.h"
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "foundation/SharedValues.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"
#include "state/records/OscillatorSlotQueries.h"
#include "tables/ModDestinationLookup.h"
#include "tables/ParameterLayout.h"
#include "tables/SharedTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Tarq;
namespace PL = Tarq::ParameterLayout;

namespace
{
// An empty result stands for a parameter without a name; findModulation and assign both give up on
// it.
juce::String shortNameOf(int parameter)
{
    const char* name = sharedTables().parameterNames.nameOf(parameter);
    return name != nullptr ? juce::String(name) : juce::String();
}

juce::String fieldText(const char (&field)[16])
{
    return juce::String(field, size_t(std::find(field, field + 16, '\0') - field));
}

bool isFree(const char (&destination)[16])
{
    const auto text = fieldText(destination);
    return text.isEmpty() || text == "---";
}

// Names longer than a slot's field are cut to 15 characters; the field always ends in a zero.
void copyName(char (&field)[16], const juce::String& text)
{
    std::memset(field, 0, sizeof(field));
    const auto utf8 = text.toStdString();
    std::memcpy(field, utf8.data(), std::min<size_t>(utf8.size(), 15));
}

// The ranges are half open, so the end value belongs to the next one, and the index helpers below
// hold only for parameters inside their own range.
bool isOscillator(int p) { return p >= PL::kOscillatorBase && p < PL::kLayerBase; }
bool isLayer(int p) { return p >= PL::kLayerBase && p < PL::kFxGroupBase; }
bool isFxGroup(int p) { return p >= PL::kFxGroupBase && p < PL::kTailBase; }
int layerOf(int p) { return (p - PL::kLayerBase) / PL::kLayerStride; }
int groupOf(int p) { return (p - PL::kFxGroupBase) / PL::kFxGroupStride; }
int oscillatorOf(int p) { return (p - PL::kOscillatorBase) / PL::kOscillatorStride; }
// Names count from one and indices from zero, so layer 0 has the prefix "l1".
juce::String layerPrefix(int layer) { return "l" + juce::String(layer + 1); }
juce::String groupPrefix(int group) { return group == PL::kMainChain ? juce::String("xM") : "x" + juce::String(group + 1); }
} // namespace

// The first slot that modulates the parameter, as a pointer to its depth byte and its source name.
struct Front_ModulationManager::Hit
{
    i8* depth = nullptr;
    juce::String source;
};

// Returns the first match only. With byIndex the main matrix is compared by the engine's
// destination index and layerMask limits the oscillator search; without it names are compared and
// the mask plays no part.
Front_ModulationManager::Hit Front_ModulationManager::findModulation(int parameter, int layerMask, bool byIndex)
{
    auto* engine = editor.engine;
    const auto name = shortNameOf(parameter);
    if (engine == nullptr || name.isEmpty()) return {};
    auto& preset = editor.getEditBuffer();
    for (int i = 0; i < 24; ++i)
    {
        // By index, parameter 0 never matches, so slots whose stored destination is 0 are not
        // taken for hits.
        auto& slot = preset.modMatrix[i];
        const bool hit = byIndex ? Tarq::loadShared(engine->mainModDestination[i]) == parameter && parameter != 0
                                 : fieldText(slot.destination) == name;
        if (hit) return {&slot.depth, ModDestinationMenus::modSourceMenuItem(preset, slot.src)};
    }
    // Parameters below the oscillator range are looked up in the main matrix alone.
    if (parameter < PL::kOscillatorBase) return {};
    const auto searchSlots = [](MODMATRIX2_SLOT* slots, int count, const juce::String& destination) -> Hit
    {
        for (int i = 0; i < count; ++i)
            if (fieldText(slots[i].destination) == destination) return {&slots[i].depth, fieldText(slots[i].source)};
        return {};
    };
    if (isOscillator(parameter))
    {
        if (!name.startsWith("osc")) return {};
        // Layer slots write "o" where the parameter name has "osc": "osc3abc" is looked up as
        // "o3abc".
        const auto destination = "o" + name.substring(3);
        for (int l = 0; l < kNumLayers; ++l)
        {
            // Bit l of the mask admits layer l, so mask 5 searches layers 0 and 2. Disabled layers
            // are passed over with or without byIndex.
            if ((byIndex && (layerMask & (1 << l)) == 0) || preset.layers[l].properties.enable == 0) continue;
            if (auto hit = searchSlots(preset.layers[l].modMatrix, 14, destination); hit.depth != nullptr) return hit;
        }
        return {};
    }
    if (isLayer(parameter))
    {
        const int l = layerOf(parameter);
        if (preset.layers[l].properties.enable == 0 || !name.startsWith(layerPrefix(l))) return {};
        // The slot stores the name without its layer prefix: "l2abc", found in layer 1, is
        // searched as "abc".
        return searchSlots(preset.layers[l].modMatrix, 14, name.substring(layerPrefix(l).length()));
    }
    if (isFxGroup(parameter))
    {
        const int g = groupOf(parameter);
        if (preset.fxGroups[g].properties.active == 0 || !name.startsWith(groupPrefix(g))) return {};
        return searchSlots(preset.fxGroups[g].modSlots, 8, name.substring(groupPrefix(g).length()));
    }
    return {};
}

bool Front_ModulationManager::isTargetActive(int parameter, int layerMask)
{
    return findModulation(parameter, layerMask, true).depth != nullptr;
}

void* Front_ModulationManager::getDepthField(int parameter, int layerMask)
{
    return findModulation(parameter, layerMask, true).depth;
}

juce::String Front_ModulationManager::getDepthText(int parameter, double depth)
{
    const auto hit = findModulation(parameter, 0xFFFF, false);
    if (hit.depth == nullptr) return {};
    // Rounds to the nearest whole number, so 12.6 reads as "+13"; negative values bring their own
    // minus sign.
    const auto rounded = juce::String(int(std::nearbyint(depth)));
    return hit.source + (depth > 0.0 ? ": +" : ": ") + rounded;
}

// Kind 0 sources reach every parameter, kind 1 only the parameters of its own layer and the
// oscillators that layer uses, and kind 2 only its own effect group.
bool Front_ModulationManager::canAssign(int parameter, GUI_ModulationDragSource* source)
{
    if (source == nullptr) return false;
    switch (source->kind)
    {
        case 0: return true;
        case 2: return isFxGroup(parameter) && groupOf(parameter) == source->index;
        case 1:
            if (isLayer(parameter)) return layerOf(parameter) == source->index;
            if (isOscillator(parameter) && source->index >= 0 && source->index < kNumLayers)
                return getLayerOscillators(editor.getEditBuffer(), source->index).contains(oscillatorOf(parameter));
            return false;
        default: return false;
    }
}

void Front_ModulationManager::assignModulation(juce::Component* c, int parameter, GUI_ModulationDragSource* source)
{
    if (source != nullptr) assign(c, parameter, *source);
}

namespace
{
// Fills the first free slot of the source's matrix in the sound as it is now; the fields it wrote, none when the
// matrix is full.
std::vector<const void*> fillFreeSlot(OS& engine, const juce::String& name, int kind, const juce::String& sourceName,
                                      int index)
{
    auto& preset = *engine.currentPreset;
    if (kind == 0)
    {
        auto* slot = std::find_if(std::begin(preset.modMatrix), std::end(preset.modMatrix),
                                  [](const MODMATRIX_SLOT& s) { return isFree(s.destination); });
        if (slot == std::end(preset.modMatrix)) return {};
        copyName(slot->destination, name);
        slot->src = i8(ModulationQueries::getModSourceId(sourceName));
        slot->depth = 127;
        // The destination index must follow the name written above, since lookups by index, and so
        // isTargetActive, compare this value and not the text.
        Tarq::storeShared(engine.mainModDestination[slot - preset.modMatrix], findModDestinationIndex(name.toStdString()));
        slot->enable = 1;
        slot->curve = slot->bipolar = 0;
        return {&slot->src, &slot->depth, slot->destination, &slot->enable, &slot->curve, &slot->bipolar};
    }
    const bool layerSource = kind == 1;
    MODMATRIX2_SLOT* slots = layerSource ? preset.layers[index].modMatrix : preset.fxGroups[index].modSlots;
    const int count = layerSource ? 14 : 8;
    auto* slot = std::find_if(slots, slots + count, [](const MODMATRIX2_SLOT& s) { return isFree(s.destination); });
    if (slot == slots + count) return {};
    // This must produce the spelling findModulation searches for: "osc3abc" becomes "o3abc", and
    // "l2abc" from layer 1 becomes "abc".
    juce::String destination;
    if (layerSource && name.startsWith("osc"))
        destination = "o" + name.fromFirstOccurrenceOf("osc", false, false);
    else
        destination = name.fromFirstOccurrenceOf(layerSource ? layerPrefix(index) : groupPrefix(index), false, false);
    copyName(slot->source, sourceName);
    copyName(slot->destination, destination);
    slot->depth = 127;
    slot->enable = 1;
    slot->curve = slot->bipolar = 0;
    return {slot->source, &slot->depth, slot->destination, &slot->enable, &slot->curve, &slot->bipolar};
}
} // namespace

bool Front_ModulationManager::assign(juce::Component* c, int parameter, const GUI_ModulationDragSource& source)
{
    const auto name = shortNameOf(parameter);
    if (name.isEmpty() || editor.engine == nullptr) return false;
    const int kind = source.kind, index = source.index;
    // Kind 0 ignores the index because the sound has a single main matrix; the other kinds need
    // one in range, as fillFreeSlot uses it unchecked.
    if (kind < 0 || kind > 2 || (kind != 0 && (index < 0 || index >= (kind == 1 ? kNumLayers : kNumFxGroups))))
        return false;
    // An edit: the free slot is the first one free in the sound as it runs, which a load meanwhile may have replaced.
    auto* engine = editor.engine;
    // Shared ownership and by-value captures let the edit run after this method has returned, when
    // a load holds it back.
    auto written = std::make_shared<std::vector<const void*>>();
    const bool now = engine->applyEdit(
        [engine, name, kind, sourceName = source.sourceName, index, written]
        {
            *written = fillFreeSlot(*engine, name, kind, sourceName, index);
            if (!written->empty()) engine->updateFromPreset();
        });
    // Left to the load: the pages show the loaded sound with it once that load ends.
    if (!now || written->empty()) return false;
    // Reached only when a slot was filled right away. A deferred edit has already returned false,
    // so false does not always mean that nothing will be assigned.
    if (onModulationAssigned) onModulationAssigned();
    for (const void* field : *written)
        editor.directMemory.fieldChanged(field);
    if (auto* slider = dynamic_cast<GUI_ModSlider*>(c)) slider->refreshModulation();
    return true;
}

void Front_ModulationManager::openModulationPopup(int parameter, int layerMask)
{
    editor.openModulationPopup(parameter, layerMask);
}

void Front_ModulationManager::updateModulationDisplay(int pageId)
{
    auto* engine = editor.engine;
    if (engine == nullptr || pageId < 0 || pageId >= numPages) return;
    // Each value is computed with the control's own layerMask. Disabled targets and controls that
    // are no GUI_ModulationValue are skipped.
    for (auto& t : targets[size_t(pageId)])
        if (t.enabled)
            if (auto* value = dynamic_cast<GUI_ModulationValue*>(t.control.getComponent()))
                value->setModulationValue(engine->getModulatedParameterValue(t.parameter, u32(value->layerMask)));
}

Front_ModulationManager::Front_ModulationManager(OrvelEditor& e) : editor(e) {}

void Front_ModulationManager::addModulationTarget(juce::Component* target, int parameter, int pageId)
{
    // Parameter 0 is refused here, in line with findModulation, which never matches it by index.
    if (parameter == 0 || target == nullptr || pageId < 0 || pageId >= numPages) return;
    targets[size_t(pageId)].push_back({target, parameter, true});
}

void Front_ModulationManager::removeModulationTarget(juce::Component* target, int pageId)
{
    if (pageId < 0 || pageId >= numPages) return;
    auto& list = targets[size_t(pageId)];
    // Drops every entry of the control on this page; its entries on other pages stay.
    list.erase(std::remove_if(list.begin(), list.end(), [target](const Target& t) { return t.control == target; }),
               list.end());
}

void Front_ModulationManager::setTargetEnabled(int parameter, int pageId, bool enabled)
{
    if (pageId < 0 || pageId >= numPages) return;
    // The flag affects updateModulationDisplay alone; refreshing, repainting and searching ignore
    // it.
    for (auto& t : targets[size_t(pageId)])
        if (t.parameter == parameter) t.enabled = enabled;
}

void Front_ModulationManager::refreshAllTargets()
{
    for (auto& list : targets)
        for (auto& t : list)
            if (auto* slider = dynamic_cast<Tarq::GUI_ModSlider*>(t.control.getComponent())) slider->refreshModulation();
}

void Front_ModulationManager::repaintAllTargets()
{
    for (auto& list : targets)
        for (auto& t : list)
            if (auto* c = t.control.getComponent()) c->repaint();
}

std::optional<int> Front_ModulationManager::findModulationTarget(juce::Component* c)
{
    // A child inside a registered control also matches, and the first entry in page order wins.
    for (const auto& list : targets)
        for (const auto& t : list)
            if (t.control != nullptr && (t.control == c || t.control->isParentOf(c))) return t.parameter;
    return std::nullopt;
}

void Front_ModulationManager::modulationDragStarted(juce::Component* handle)
{
    // Set before the callback and the repaint so that both find the handle in place. A null handle
    // skips the callback but still repaints.
    dragHandle = handle;
    if (handle != nullptr && onDragStarted) onDragStarted(*handle);
    repaintAllTargets();
}

void Front_ModulationManager::modulationDragEnded()
{
    dragHandle = nullptr;
    repaintAllTargets();
}

Tarq::TolvenDirectMemory* Front_ModulationManager::getDirectMemory()
{
    // The editor keeps ownership, so the pointer is good only as long as the editor lives.
    return &editor.directMemory;
}
