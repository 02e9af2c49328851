// Loads the built VST3 bundle through JUCE's own hosting, as a music host would, and checks what the host
// sees: the class, its buses, the host parameters and their texts, MIDI reaching the instrument, rendering at
// several rates and block sizes, and the state round trip. Usage: orvel_host_test /abs/path/Orvel.vst3
#include "EditorSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
struct Checker
{
    int passed = 0;
    int failed = 0;

    bool check(bool ok, const juce::String& what)
    {
        if (ok)
            ++passed;
        else
        {
            ++failed;
            std::printf("FAIL: %s\n", what.toRawUTF8());
        }
        return ok;
    }
};

struct ExpectedParameter
{
    const char* name;
    float defaultValue;
    int range;    // max - min
    bool inState; // kept by the instrument's state (the others are the host's own automation)
};

// The host parameters in host order, as the instrument publishes them.
const ExpectedParameter expectedParameters[] = {
    {"main filter", 0.0f, 1, true},
    {"main cutoff", 1.0f, 127, true},
    {"main resonance", 0.0f, 127, true},
    {"delay mix", 0.19f, 127, true},
    {"delay modulation", 0.04f, 127, true},
    {"delay feedback", 0.53f, 127, true},
    {"delay low-cut", 0.38f, 127, true},
    {"delay high-cut", 0.85f, 127, true},
    {"reverb mix", 0.13f, 127, true},
    {"reverb modulation", 0.32f, 127, true},
    {"reverb decay", 0.61f, 127, true},
    {"reverb low-cut", 0.10f, 127, true},
    {"reverb high-cut", 0.86f, 127, true},
    {"output", 0.5f, 127, true},
    {"flt-mod envelope", 0.5f, 254, true},
    {"flt-mod cutoff", 0.5f, 254, true},
    {"flt-mod resonance", 0.5f, 254, true},
    {"flt-mod attack", 0.5f, 254, true},
    {"flt-mod decay", 0.5f, 254, true},
    {"flt-mod sustain", 0.5f, 254, true},
    {"flt-mod release", 0.5f, 254, true},
    {"amp-mod pan", 0.5f, 254, true},
    {"amp-mod spike", 0.5f, 254, true},
    {"amp-mod spread", 0.5f, 254, true},
    {"amp-mod attack", 0.5f, 254, true},
    {"amp-mod decay", 0.5f, 254, true},
    {"amp-mod sustain", 0.5f, 254, true},
    {"amp-mod release", 0.5f, 254, true},
    {"automation source 1", 0.0f, 127, false},
    {"automation source 2", 0.0f, 127, false},
    {"automation source 3", 0.0f, 127, false},
    {"automation source 4", 0.0f, 127, false},
    {"automation source 5", 0.0f, 127, false},
    {"automation source 6", 0.0f, 127, false},
    {"automation source 7", 0.0f, 127, false},
    {"automation source 8", 0.0f, 127, false},
    {"macro 1", 0.0f, 0, true},
    {"macro 2", 0.0f, 0, true},
    {"macro 3", 0.0f, 0, true},
    {"macro 4", 0.0f, 0, true},
    {"flt-mod velocity", 0.5f, 254, true},
    {"amp-mod drive", 0.5f, 254, true},
    // Controller positions: the instrument's state does not keep them.
    {"pitchbend wheel", 0.5f, 0, false},
    {"mod wheel", 0.0f, 0, false},
    {"aftertouch", 0.0f, 0, false},
};
constexpr int kNumParameters = int(std::size(expectedParameters));
static_assert(kNumParameters == 45);

struct TextCase
{
    const char* name;
    float value;
    const char* text;
};

const TextCase textCases[] = {
    {"delay mix", 0.5f, "63"},
    {"main filter", 0.0f, "bypass"},
    {"main filter", 1.0f, "enabled"},
    {"macro 1", 0.5f, "0.50"},
    {"macro 4", 1.0f, "1.00"},
    {"main cutoff", 1.0f, "127"},
    {"main cutoff", 0.0f, "0"},
    {"flt-mod envelope", 0.0f, "-127"},
    {"flt-mod envelope", 0.5f, "0"},
    {"flt-mod envelope", 1.0f, "127"},
    {"pitchbend wheel", 0.5f, "0.50"},
    {"aftertouch", 0.25f, "0.25"},
    {"automation source 8", 1.0f, "127"},
};

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName(256) == name) return param;
    return nullptr;
}

float valueOf(juce::AudioPluginInstance& p, const char* name)
{
    auto* param = findParameter(p, name);
    return param != nullptr ? param->getValue() : std::numeric_limits<float>::quiet_NaN();
}

// Lets JUCE deliver what the plug-in reported from its last blocks (parameter edits go through the message loop).
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
}

// JUCE's host keeps its own copy of each value and does not take the changes a plug-in reports from its
// process call; reapplying the plug-in's own state makes it read every value back from the plug-in.
void readValuesFromPlugin(juce::AudioPluginInstance& p)
{
    pumpMessages();
    juce::MemoryBlock state;
    p.getStateInformation(state);
    p.setStateInformation(state.getData(), int(state.getSize()));
    pumpMessages();
}

// The editor opens twice and closes cleanly.
void checkEditor(juce::AudioPluginInstance& p, Checker& c)
{
    if (!c.check(p.hasEditor(), "has no editor")) return;
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
        if (!c.check(editor != nullptr, "editor not created")) return;
        c.check(editor->getWidth() > 0 && editor->getHeight() > 0, "editor has no size");
        pumpMessages();
        p.editorBeingDeleted(editor.get());
    }
}

void checkDescription(const juce::PluginDescription& d, Checker& c)
{
    c.check(d.name == "Orvel", "plug-in name is \"" + d.name + "\"");
    c.check(d.manufacturerName == "Tarq", "vendor is \"" + d.manufacturerName + "\"");
    c.check(d.version == "5.2.18", "version is \"" + d.version + "\"");
    c.check(d.isInstrument, "not flagged as an instrument");
    c.check(d.numInputChannels == 0, "input channels: " + juce::String(d.numInputChannels));
    c.check(d.numOutputChannels == 2, "output channels: " + juce::String(d.numOutputChannels));
}

void checkBuses(juce::AudioPluginInstance& p, Checker& c)
{
    c.check(p.getBusCount(true) == 0, "input buses: " + juce::String(p.getBusCount(true)));
    if (c.check(p.getBusCount(false) == 1, "output buses: " + juce::String(p.getBusCount(false))))
    {
        auto* bus = p.getBus(false, 0);
        c.check(bus->getName() == "Output", "output bus is named \"" + bus->getName() + "\"");
        c.check(bus->getCurrentLayout() == juce::AudioChannelSet::stereo(),
                "output bus layout is " + bus->getCurrentLayout().getDescription());
        c.check(bus->isEnabled(), "output bus is disabled");
    }
    c.check(p.acceptsMidi(), "does not take MIDI input");
    c.check(!p.producesMidi(), "claims MIDI output");
}

void checkParameters(juce::AudioPluginInstance& p, Checker& c)
{
    const auto& params = p.getParameters();
    if (!c.check(params.size() >= kNumParameters, "only " + juce::String(params.size()) + " parameters")) return;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* param = params[i];
        const auto where = "parameter " + juce::String(i) + " (" + e.name + ")";
        if (!c.check(param->getName(256) == e.name, where + " is named \"" + param->getName(256) + "\"")) continue;
        c.check(param->isAutomatable(), where + " is not automatable");
        c.check(std::abs(param->getDefaultValue() - e.defaultValue) < 1.0e-6f,
                where + " default " + juce::String(param->getDefaultValue()));
        // Fields start at the preset's own defaults; the table's defaults are those rounded to two decimals.
        const float step = e.range > 0 ? 1.0f / float(e.range) : 0.0f;
        c.check(std::abs(param->getValue() - e.defaultValue) <= 1.5f * step + 1.0e-5f,
                where + " starts at " + juce::String(param->getValue()));
    }

    // Everything after the table is what JUCE's VST3 wrapper adds: its bypass and the MIDI-controller parameters.
    int controllerParameters = 0;
    for (int i = kNumParameters; i < params.size(); ++i)
    {
        auto* param = params[i];
        const auto name = param->getName(256);
        if (name.startsWith("MIDI CC "))
            ++controllerParameters;
        else
            c.check(param == p.getBypassParameter(), "unexpected parameter " + juce::String(i) + " \"" + name + "\"");
    }
    c.check(controllerParameters == 16 * 130,
            "MIDI-controller parameters: " + juce::String(controllerParameters) + ", expected 2080");

    for (const auto& t : textCases)
    {
        auto* param = findParameter(p, t.name);
        if (!c.check(param != nullptr, juce::String("no parameter ") + t.name)) continue;
        const auto text = param->getText(t.value, 1024);
        c.check(text == t.text, juce::String(t.name) + " at " + juce::String(t.value, 2) + " reads \"" + text +
                                    "\", expected \"" + t.text + "\"");
    }
    if (auto* mix = findParameter(p, "delay mix"))
        c.check(std::abs(mix->getValueForText("63") - 63.0f / 127.0f) < 1.0e-5f,
                "\"63\" for delay mix gives " + juce::String(mix->getValueForText("63")));
}

// One preparation at (rate, maxBlock), then about 0.3 s of host blocks of the given sizes (cycled) with a
// fixed MIDI script at absolute frame positions. Output is checked for NaN/Inf and level.
void renderRun(juce::AudioPluginInstance& p, double rate, int maxBlock, const std::vector<int>& sizes, Checker& c)
{
    // The MIDI script below must move these away from where the host leaves them. The host reads values back
    // only through the state, which keeps no wheel positions, so the wheels are checked in-process instead.
    const struct
    {
        const char* name;
        float before;
        float after;
    } moved[] = {{"main cutoff", 0.5f, 0.0f}, {"aftertouch", 0.2f, 1.0f}};
    for (const auto& m : moved)
        if (auto* param = findParameter(p, m.name)) param->setValueNotifyingHost(m.before);
    pumpMessages();

    p.releaseResources();
    p.setRateAndBufferSizeDetails(rate, maxBlock);
    p.prepareToPlay(rate, maxBlock);

    const int total = int(rate * 0.3);
    auto at = [rate](double seconds) { return int(rate * seconds); };
    struct Event
    {
        int frame;
        juce::MidiMessage message;
    };
    const Event script[] = {
        {0, juce::MidiMessage::noteOn(1, 60, juce::uint8(100))},
        {0, juce::MidiMessage::noteOn(1, 64, juce::uint8(1))},
        {at(0.02), juce::MidiMessage::controllerEvent(1, 1, 127)}, // mod wheel
        {at(0.03), juce::MidiMessage::controllerEvent(1, 74, 0)},  // main cutoff
        {at(0.04), juce::MidiMessage::pitchWheel(1, 0x3fff)},
        {at(0.05), juce::MidiMessage::channelPressureChange(1, 127)},
        {at(0.06), juce::MidiMessage::controllerEvent(1, 64, 127)}, // sustain down
        {at(0.08), juce::MidiMessage::noteOff(1, 60, juce::uint8(64))},
        {at(0.09), juce::MidiMessage::noteOn(2, 67, juce::uint8(127))},
        {at(0.10), juce::MidiMessage::noteOn(2, 67, juce::uint8(0))}, // velocity 0 ends the note
        {at(0.12), juce::MidiMessage::controllerEvent(1, 64, 0)},     // sustain up
        {at(0.14), juce::MidiMessage::pitchWheel(1, 0x2000)},
        {at(0.16), juce::MidiMessage::noteOff(1, 64)},
        {at(0.18), juce::MidiMessage::allNotesOff(1)},
    };

    const int channels = std::max(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(std::max(channels, 2), maxBlock);
    juce::MidiBuffer midi;
    bool finite = true;
    float peak = 0.0f;
    int blocks = 0;
    for (int pos = 0; pos < total; ++blocks)
    {
        const int n = std::min({sizes[size_t(blocks) % sizes.size()], maxBlock, total - pos});
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        // An instrument must write its whole output: leave a level in the buffer that would fail the check.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 4.0f, n);
        midi.clear();
        for (const auto& e : script)
            if (e.frame >= pos && e.frame < pos + n) midi.addEvent(e.message, e.frame - pos);
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = buffer.getSample(ch, i);
                finite = finite && std::isfinite(x);
                peak = std::max(peak, std::abs(x));
            }
        pos += n;
    }
    readValuesFromPlugin(p);

    const auto where =
        juce::String(rate, 0) + " Hz, block " + juce::String(maxBlock) + (sizes.size() > 1 ? " (varying)" : "");
    c.check(finite, where + ": output not finite");
    c.check(peak < 1.0f, where + ": peak " + juce::String(peak));
    std::printf("  %-32s %6d blocks, peak %.3g\n", where.toRawUTF8(), blocks, double(peak));

    // The MIDI reached the instrument: controllers, bend and pressure move the parameters they drive.
    for (const auto& m : moved)
    {
        const float v = valueOf(p, m.name);
        c.check(std::abs(v - m.after) < 0.002f,
                where + ": " + m.name + " is " + juce::String(v) + " after MIDI, expected " + juce::String(m.after));
    }
}

void checkRendering(juce::AudioPluginInstance& p, Checker& c)
{
    std::printf("rendering:\n");
    for (double rate : {44100.0, 48000.0})
        for (int block : {1, 64, 512})
            renderRun(p, rate, block, {block}, c);
    // Hosts pass blocks shorter than the prepared size, and change rate and size between preparations.
    renderRun(p, 48000.0, 512, {512, 100, 1, 511, 37}, c);
    renderRun(p, 44100.0, 64, {64, 3, 63}, c);
}

void checkStateRoundTrip(juce::AudioPluginFormatManager& fm, const juce::PluginDescription& d,
                         juce::AudioPluginInstance& a, Checker& c)
{
    const struct
    {
        const char* name;
        float value;
    } edits[] = {{"main filter", 1.0f}, {"delay mix", 0.5f},        {"reverb decay", 0.25f},
                 {"output", 0.4f},      {"flt-mod envelope", 0.1f}, {"amp-mod drive", 0.9f},
                 {"macro 2", 0.37f}};
    for (const auto& e : edits)
        if (auto* param = findParameter(a, e.name)) param->setValueNotifyingHost(e.value);
    readValuesFromPlugin(a);

    juce::MemoryBlock state;
    a.getStateInformation(state);
    c.check(state.getSize() > 0, "empty state");

    juce::String error;
    auto b = fm.createPluginInstance(d, 44100.0, 512, error);
    if (!c.check(b != nullptr, "second instance: " + error)) return;
    b->setStateInformation(state.getData(), int(state.getSize()));
    pumpMessages();

    int compared = 0;
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& e = expectedParameters[i];
        if (!e.inState) continue;
        const float va = valueOf(a, e.name), vb = valueOf(*b, e.name);
        c.check(std::abs(va - vb) < 1.0e-5f,
                juce::String("state: ") + e.name + " is " + juce::String(vb) + ", saved " + juce::String(va));
        ++compared;
    }
    for (const auto& e : edits)
    {
        const float v = valueOf(*b, e.name);
        c.check(std::abs(v - e.value) < 0.01f, juce::String("state: ") + e.name + " restored as " + juce::String(v) +
                                                   ", set " + juce::String(e.value));
    }
    std::printf("state: %d bytes, %d parameters compared\n", int(state.getSize()), compared);

    // The restored instance still renders.
    renderRun(*b, 48000.0, 256, {256}, c);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::printf("usage: orvel_host_test /path/to/Orvel.vst3\n"
                    "       orvel_host_test --snapshots SNAPSHOT_FOLDER PLUGIN_LOG_FOLDER /path/to/Orvel.vst3\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI init; // this thread is the message thread
    if (juce::String(argv[1]) == "--snapshots")
    {
        if (argc < 5) return 2;
        return runEditorSnapshots(juce::File(juce::String::fromUTF8(argv[4])), juce::File(juce::String::fromUTF8(argv[2])),
                                  juce::File(juce::String::fromUTF8(argv[3])));
    }
    Checker c;
    int exitCode = 0;
    {
        const juce::File bundle(juce::String::fromUTF8(argv[1]));
        juce::AudioPluginFormatManager fm;
        fm.addFormat(new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> types;
        fm.getFormat(0)->findAllTypesForFile(types, bundle.getFullPathName());

        if (c.check(types.size() == 1, "plug-in classes in the bundle: " + juce::String(types.size())))
        {
            checkDescription(*types[0], c);
            juce::String error;
            auto instance = fm.createPluginInstance(*types[0], 44100.0, 512, error);
            if (c.check(instance != nullptr, "instance not created: " + error))
            {
                instance->enableAllBuses();
                checkBuses(*instance, c);
                checkParameters(*instance, c);
                checkRendering(*instance, c);
                checkStateRoundTrip(fm, *types[0], *instance, c);
                checkEditor(*instance, c);
                instance->releaseResources();
            }
        }
        std::printf("%d passed, %d failed\n", c.passed, c.failed);
        exitCode = c.failed == 0 && c.passed > 0 ? 0 : 1;
    }
    return exitCode;
}
