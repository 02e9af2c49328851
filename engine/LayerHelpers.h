#pragma once

#include "state/records/OscillatorSlotQueries.h"

#include <juce_core/juce_core.h>

#include <functional>

class OS;

// Layer titles, the orders in which pages list layers, and mute and solo. They edit the preset in place;
// the editor reports the changed fields to its widgets.
namespace Tarq::LayerHelpers
{
// Number, hair space, bullet, hair space, text.
juce::String makeNumberedLabel(int number, const juce::String& text);
// "Layer" while the layer keeps its own default name ("layer" and its number).
juce::String getLayerTitle(const OS_PRESET& preset, int layer);

LayerList getUnusedLayers(const OS_PRESET& preset);
// True while a layer is off, so that an add has one to switch on; the editor offers its adds by it.
bool canAddLayer(const OS_PRESET& preset);
// Enabled layers by key zone (an unset zone counts as 9), then index.
LayerList getLayersInOrder(const OS_PRESET& preset);
// Enabled layers by key zone, then first source oscillator (64 when none), then index.
LayerList getLayersByKeyOrder(const OS_PRESET& preset);
// 0 for the preset level, then layer + 1 for each enabled layer, sorted alike.
Tarq::IndexList<Tarq::kNumLayers + 1> getLayersInOrderWithGlobal(const OS_PRESET& preset);

bool isMuted(const OS_PRESET& preset, int layer);
bool isSoloed(const OS_PRESET& preset, int layer);
void setMuted(OS_PRESET& preset, int layer, Tarq::u8 value);
void setSoloed(OS_PRESET& preset, int layer, bool on);
// Mutes (or unmutes) this layer and unmutes the 15 others.
void setMutedExclusive(OS_PRESET& preset, int layer, Tarq::u8 value);
// On: only this layer soloed; off: no layer soloed. Bits 16..31 are kept either way.
void setSoloedExclusive(OS_PRESET& preset, int layer, bool on);
// A click on a layer's solo: additive (Shift or the right button) adds or removes this layer alone; a plain
// click makes it the only solo, or clears every solo when it was soloed.
void toggleSolo(OS_PRESET& preset, int layer, bool additive);

// A fresh default layer, enabled, with one source oscillator (a free slot, else the lowest slot in use), made on
// the first layer that is off when the edit runs; none changes with all sixteen on. Returns that layer, or -1
// (none free, or a load on another thread holds the records: madeLater then hears of the layer once the load has
// made it, on the load's thread).
int createLayer(OS& engine, std::function<void(int)> madeLater = {});
// Switches the layer off and releases the slots no other enabled layer plays; its settings stay. The only layer on
// stays on.
void deleteLayer(OS& engine, int layer);
// Takes a slot from the layer's sources (OS::setLayerSourceOscillator); a layer left without a source plays
// nothing, so it goes off.
void cutLayerSource(OS& engine, int layer, int slot);
// The same for a layer that plays another slot as well; its last source stays. These are edits (OS::applyEdit)
// of the sound shown (OS::stillShows): a load that installs another sound before they run leaves them unmade.
void removeLayerSource(OS& engine, int layer, int slot);
} // namespace Tarq::LayerHelpers
