// Writes the preset menu's template programs with the engine itself, so they always are program files of the
// current format. Run by the build; the editor embeds what it writes. Usage: orvel_make_templates OUT_FOLDER
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/TextUtilities.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <vector>

using namespace Tarq;

namespace
{
// One oscillator of a template. Its position in the template's list is the oscillator slot it
// fills.
struct Voice
{
    const char* shape; // a virtual-analog shape
    int layer;
    int transpose;
    // Like transpose, narrowed to i8 in build, so both must stay within -128..127.
    int detune;
};

struct Template
{
    const char* file; // the resource takes its name from it
    const char* name;
    std::vector<Voice> voices;
};

const std::vector<Template>& templates()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<Template> list{
        {"LD_1OSC.fxp", "LD 1 OSC", {{"BASIC_SAW", 0, 0, 0}}},
        {"LD_2OSC.fxp", "LD 2 OSC", {{"BASIC_SAW", 0, 0, -7}, {"BASIC_SAW", 0, 0, 7}}},
        {"LD_2OSC_X.fxp", "LD 2 OSC X", {{"BASIC_SAW", 0, 0, 0}, {"BASIC_SQR", 0, 12, 0}}},
        {"LD_3OSC.fxp", "LD 3 OSC", {{"BASIC_SAW", 0, 0, -7}, {"BASIC_SAW", 0, 0, 7}, {"BASIC_SQR", 0, -12, 0}}},
        {"LD_3OSC_Layers.fxp", "LD 3 OSC + Layers",
         {{"BASIC_SAW", 0, 0, 0}, {"BASIC_SQR", 1, -12, 0}, {"BASIC_TRI", 2, 12, 0}}},
        {"LD_1WT.fxp", "LD 1 WT", {{"MORPH_TRISAW", 0, 0, 0}}},
        {"LD_2WT.fxp", "LD 2 WT", {{"MORPH_TRISAW", 0, 0, -5}, {"MORPH_SAWSQR", 0, 0, 5}}},
        {"LD_2OSC__2WT.fxp", "LD 2 OSC + 2 WT",
         {{"BASIC_SAW", 0, 0, -7}, {"BASIC_SAW", 0, 0, 7}, {"MORPH_TRISAW", 0, 12, 0}, {"MORPH_SAWSQR", 0, -12, 0}}},
        {"LD_3WT__OSC.fxp", "LD 3 WT + OSC",
         {{"MORPH_TRISAW", 0, 0, 0}, {"MORPH_SAWSQR", 0, 0, 9}, {"POLYGONAL", 0, 12, 0}, {"BASIC_SAW", 0, -12, 0}}},
    };
    return list;
}

// Writes just the slots and layers the template names and leaves the rest of the preset as it
// finds it, so the caller must reset the preset first.
void build(OS_PRESET& preset, const Template& t)
{
    for (size_t slot = 0; slot < t.voices.size(); ++slot)
    {
        const auto& v = t.voices[slot];
        auto& osc = preset.osc[slot];
        osc.type = kOscVirtualAnalog;
        osc.transpose = i8(v.transpose);
        osc.detune = i8(v.detune);
        // The stored name is the shape behind a prefix, such as "OSC/BASIC_SAW".
        copyStringZeroed(preset.oscillatorName(int(slot)).name, (juce::String("OSC/") + v.shape).toRawUTF8(), 128);
        auto& layer = preset.layer(v.layer);
        // Voices may share a layer: "LD 2 OSC" sets these flags on layer 0 twice, with the same
        // result as once.
        layer.properties.enable = 1;
        layer.properties.playable = 1;
        // Ties the slot to its voice's layer. In "LD 3 OSC + Layers" slots 0, 1 and 2 go to layers
        // 0, 1 and 2, one each.
        layer.sourceOsc.oscillators[slot] = 1;
    }
    copyStringZeroed(preset.properties.name, t.name, i32(sizeof(preset.properties.name)));
}
} // namespace

// Returns 2 for a wrong argument count, 1 when the folder or a file cannot be written, and 0 once
// the whole list is saved.
int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: orvel_make_templates OUT_FOLDER\n");
        return 2;
    }
    // Declared before the processor so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI juce;
    // getChildFile keeps an absolute path as it is, so OUT_FOLDER may be relative or absolute.
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!folder.createDirectory())
        return 1;
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    OS& engine = processor->getEngine();
    for (const auto& t : templates())
    {
        // One engine serves the whole list. Without this reset "LD 1 WT" would keep the second and
        // third oscillators and the extra layers of "LD 3 OSC + Layers".
        engine.initPreset(true);
        build(engine.preset, t);
        // The first failed save ends the run; templates saved before it stay in the folder.
        if (!engine.saveFXP(folder.getChildFile(t.file)))
        {
            std::fprintf(stderr, "orvel_make_templates: cannot write %s\n", t.file);
            return 1;
        }
    }
    return 0;
}
