// Writes the preset templates that the program carries (resources/presets): the initial saw sound with more
// oscillators, wavetable slots or layers, and a layer through an effect group with the band boost.
// Run through scripts/make-templates.sh after a change of the templates or of the stored format.
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/PresetDefaults.h"

#include <cstring>
#include <functional>
#include <iostream>

namespace
{
void setName(OSC_NAME_PRESET& field, const char* name)
{
    // The whole field is cleared first because a slot copied from another may hold a longer text.
    // Copying at most size minus one bytes keeps the last byte zero, so a name that is too long is
    // cut but still terminated.
    std::memset(field.name, 0, sizeof(field.name));
    std::strncpy(field.name, name, sizeof(field.name) - 1);
}

// Slot k as a copy of the initial saw, playing the given source, used by the layer.
void addOscillator(OS_PRESET& p, int layer, int slot, Tarq::u8 kind, const char* name, int detune = 0, int transpose = 0)
{
    // The copy replaces the whole slot, so type, tuning and any setting of a builder must come
    // after it. Slot 0 has to keep the initial saw while a builder adds slots.
    p.osc[slot] = p.osc[0];
    p.osc[slot].type = kind;
    p.osc[slot].detune = Tarq::i8(detune);
    p.osc[slot].transpose = Tarq::i8(transpose);
    setName(p.oscNames[slot], name);
    // Only the given layer gets the flag, so the slot is heard through that layer alone unless
    // another one sets it too.
    p.layers[layer].sourceOsc.oscillators[slot] = 1;
}

// A wavetable slot on the factory library's basic table (a slot without a table would be dropped on load).
void addWavetable(OS_PRESET& p, int slot) { addOscillator(p, 0, slot, kOscWavetable, "Rom4WT/&Basic Shapes"); }

struct Template
{
    const char* file;
    std::function<void(OS_PRESET&)> build;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvel_make_templates OUTPUT_FOLDER\n";
        return 1;
    }
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    out.createDirectory();
    // Declared before the loop so that JUCE stays initialised until the last processor has been
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    const Template templates[] = {
        {"LD 1OSC.fxp", [](OS_PRESET&) {}},
        {"LD 2OSC.fxp", [](OS_PRESET& p) { addOscillator(p, 0, 1, kOscVirtualAnalog, "OSC/BASIC_SAW", 12); }},
        {"LD 2OSC X.fxp",
         [](OS_PRESET& p) {
             // The sync fields below are set after this call, since the copy inside it would
             // overwrite them.
             addOscillator(p, 0, 1, kOscVirtualAnalog, "OSC/BASIC_SQR", 0, 12);
             p.osc[1].syncOn = 1;
             p.osc[1].syncAmount = 1200;
         }},
        {"LD 3OSC.fxp",
         [](OS_PRESET& p) {
             addOscillator(p, 0, 1, kOscVirtualAnalog, "OSC/BASIC_SAW", 12);
             addOscillator(p, 0, 2, kOscVirtualAnalog, "OSC/BASIC_SQR", 0, -12);
         }},
        {"LD 3OSC Layers.fxp",
         [](OS_PRESET& p) {
             // Layers 1 and 2 take over the settings of layer 0 but none of its oscillators. After
             // the two calls below, layer 1 plays only slot 1 and layer 2 only slot 2.
             for (int layer = 1; layer < 3; ++layer)
             {
                 p.layers[layer] = p.layers[0];
                 std::memset(p.layers[layer].sourceOsc.oscillators, 0, sizeof(p.layers[layer].sourceOsc.oscillators));
                 std::snprintf(p.layers[layer].properties.name, sizeof(p.layers[layer].properties.name), "layer%d", layer + 1);
             }
             addOscillator(p, 1, 1, kOscVirtualAnalog, "OSC/BASIC_SQR", 0, -12);
             addOscillator(p, 2, 2, kOscVirtualAnalog, "OSC/BASIC_TRI", 0, 12);
         }},
        {"LD 1WT.fxp", [](OS_PRESET& p) {
             // Layer 0 stops playing slot 0, but the slot itself stays filled because addWavetable
             // still copies from it.
             p.layers[0].sourceOsc.oscillators[0] = 0;
             addWavetable(p, 1);
         }},
        {"LD 2WT.fxp", [](OS_PRESET& p) {
             p.layers[0].sourceOsc.oscillators[0] = 0;
             addWavetable(p, 1);
             addWavetable(p, 2);
         }},
        {"LD 2OSC + 2WT.fxp",
         [](OS_PRESET& p) {
             addOscillator(p, 0, 1, kOscVirtualAnalog, "OSC/BASIC_SAW", 12);
             addWavetable(p, 2);
             addWavetable(p, 3);
         }},
        {"LD 3WT + OSC.fxp",
         [](OS_PRESET& p) {
             // Slot 0 keeps its flag here, which makes the fourth oscillator beside the three
             // tables.
             for (int slot = 1; slot <= 3; ++slot) addWavetable(p, slot);
         }},
        {"FX Layer BandBoost.fxp",
         [](OS_PRESET& p) {
             p.layers[0].properties.fxGroup = 0;
             auto& group = p.fxGroups[0];
             group.properties.active = 1;
             group.chain.bandBoost = {1, 24, 0, 64, 32};
         }},
    };
    for (const auto& t : templates)
    {
        // A new processor for each template, so no change made by one builder reaches the next
        // file.
        auto processor = std::make_unique<OrvelAudioProcessor>();
        OS& engine = processor->getEngine();
        auto& p = engine.preset;
        t.build(p);
        // The preset is named after its file: "LD 2OSC + 2WT.fxp" gives "LD 2OSC + 2WT".
        const auto name = juce::File::createLegalFileName(juce::String(t.file).upToLastOccurrenceOf(".", false, false));
        std::memset(p.properties.name, 0, sizeof(p.properties.name));
        name.copyToUTF8(p.properties.name, sizeof(p.properties.name) - 1);
        // Called once the preset is complete, name included, and before it is saved.
        engine.updateFromPreset();
        // The first failed write ends the run with code 1; templates written before it stay in the
        // folder.
        if (!engine.saveFXP(out.getChildFile(t.file)))
        {
            std::cerr << "cannot write " << t.file << "\n";
            return 1;
        }
        std::cout << out.getChildFile(t.file).getFullPathName() << "\n";
    }
    return 0;
}
