#pragma once

#include "state/records/OscillatorRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

struct OS_PRESET;
namespace Tarq
{
class GUI_DropdownMenu;
}

// The generator kinds in the order the kind menus list them, with their display names.
inline constexpr std::pair<const char*, int> oscillatorKindMenu[] = {{"Virtual Analog", kOscVirtualAnalog},
                                                                     {"Sampler", kOscSample},
                                                                     {"Timestretcher", kOscTimestretch},
                                                                     {"Wavetable", kOscWavetable},
                                                                     {"Retro", kOscRetro},
                                                                     {"Grain", kOscGrain},
                                                                     {"Cloud", kOscCloud},
                                                                     {"FM", kOscFM}};

// The icon of a slot's generator kind (asset "svg/osc/" + kind + ".svg") fitted into an area; empty for an
// unknown kind. The caller fills it in its colour.
const juce::Path& getOscillatorTypeIconPath(const OS_PRESET& preset, int slot, int placement, juce::Rectangle<float> area,
                                            float inset);
// The same from the kind's icon name (OscillatorHelpers::getOscillatorTypeIconName), for a paint that reads no record.
const juce::Path& getOscillatorTypeIconPath(const juce::String& icon, int placement, juce::Rectangle<float> area,
                                            float inset);
// The oscillator page's waveform drop-down: display names under "Basic", "Morph" and "Noise", ids from 1,
// each mapped to its slot name ("Saw" is "OSC/BASIC_SAW").
void buildVirtualAnalogShapeMenu(Tarq::GUI_DropdownMenu& menu);
// The colour of an FM operator (0 "red", 1 "orange", 2 "yellow", 3 "neonYellow") as the component sees the skin;
// transparent black for any other operator.
juce::Colour getFMOperatorColour(const juce::Component& component, int op);
