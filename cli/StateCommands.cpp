/*
 * Backs two commands: one describes a preset or bank file as JSON, the other writes a new one from
 * the default sound. Each run builds its own processor and works through that processor's engine,
 * so nothing carries over between runs. Describing sorts the bytes by header, lets the engine
 * decode those it accepts, then reads names, flags and parameter texts back from it. Writing goes
 * from parsed options to direct edits of the engine's preset, and then to a save. Names are
 * checked while parsing, so the editing steps look them up again without testing the result.
 */
#include "cli/StateCommands.h"

#include <iostream>
#include "cli/CliArguments.h"
#include "content/samples/UserSampleImport.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/LoadProblems.h"
#include "engine/ModulationQueries.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OscillatorHelpers.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/ModDestinationLookup.h"
#include "tables/SharedTables.h"
#include "state/StateHeaders.h"
#include "foundation/TextUtilities.h"

#include <nlohmann/json.hpp>

#include <iostream>

#include <cstring>
#include <memory>

namespace Tarq::Cli
{
namespace
{
namespace H = StateHeaders;

// Gives an empty string when no header matches, which describeFile takes as "no component". It is
// asked only after the wrapper and the preset and bank headers have been ruled out.
juce::String componentKind(const u8* d, size_t n)
{
    if (H::isArp40Header(d, n) || H::isArp3012Header(d, n) || H::isArp30Header(d, n) || H::isArp23Header(d, n)
        || H::isArp2Header(d, n))
        return "arpeggiator preset";
    if (H::isTranceGate23Header(d, n) || H::isTranceGate2Header(d, n))
        return "trance-gate preset";
    if (H::isEffect2Header(d, n) || H::isEffect23Header(d, n) || H::isEffect40Header(d, n) || H::isEffect50Header(d, n))
        return "effect preset";
    if (H::isEffectRack40Header(d, n) || H::isEffectRack50Header(d, n))
        return "effect-rack preset";
    if (H::isOscillator50Header(d, n))
        return "oscillator preset";
    return {};
}

std::string versionText(u32 v)
{
    // One byte per part, from bit 16 downwards: 0x00010203 gives "1.2.3". Bits above the 24th are
    // dropped.
    return std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}
} // namespace

juce::String infoUsage()
{
    return "usage: orvel info FILE\n";
}

juce::String infoHelp()
{
    // Built on the synopsis function, so the usage line and the help text cannot drift apart.
    return infoUsage() +
           "Prints one JSON object: the file's kind, preset name, stored version, status and the host parameter\n"
           "texts. The status lists every oscillator whose sample or wavetable cannot be loaded, with its file.\n"
           "Exits with 1, prints nothing on standard output and one line on standard error when the file cannot\n"
           "be read or is no usable preset or bank (\"corrupted\", \"newer format\" ...); a preset whose samples\n"
           "are missing is still a preset (exit 0, the status says what is missing).\n";
}

juce::String initUsage()
{
    return "usage: orvel init --out FILE.fxp [--bank] [--name NAME] [--fx-groups N] [--main-fx NAME,NAME,...]\n"
           "                  [--mod SOURCE:DESTINATION:DEPTH,...] [--user-sample AUDIO]\n";
}

juce::String initHelp()
{
    return initUsage() +
           "Writes the initial saw sound as a program (or, with --bank, a bank) file.\n"
           "  --out FILE.fxp       the file to write\n"
           "  --bank               a bank file in place of a program file\n"
           "  --name NAME          the preset's name\n"
           "  --fx-groups N        layers 1..N (0..16) each play through an FX group of their own (delay, reverb)\n"
           "  --main-fx NAMES      the main chain's effects in order, by slot name (\"insert1\", \"eq1\", \"delay\" ...)\n"
           "  --mod SLOTS          main matrix slots 1.. as SOURCE:DESTINATION:DEPTH (depth -127..127);\n"
           "                       \"orvel help mod\" lists the sources and destinations\n"
           "  --user-sample AUDIO  imports the audio file as a user sample and makes the first oscillator a\n"
           "                       sample oscillator that plays it\n";
}

namespace
{
// The display prefixes of the initial sound's layers and FX groups.
struct InitialUnitNames final : ModDestinationUnitNames
{
    // Indices count from zero while names count from one: layer 0 is "layer1" and group 0 is
    // "fxgrp1". runInit names the layers it sets up the same way, so a change here needs one
    // there.
    juce::String layerName(int layer) const override { return "layer" + juce::String(layer + 1); }
    juce::String fxGroupName(int group) const override { return "fxgrp" + juce::String(group + 1); }
};

// The sources a --mod slot can name; a name with a colon in it cannot stand in SOURCE:DESTINATION:DEPTH.
juce::StringArray modulationSourceNames()
{
    juce::StringArray names;
    // Id 0 is left out because parseInitArguments treats a source id of 0 as "not found".
    for (const auto& row : sharedTables().modSourceRows)
        if (row.id > 0 && !row.text.containsChar(':')) names.add(row.text);
    return names;
}

// The destinations a --mod slot can name, as short name and what it is, in the menus' order.
template <typename Visit>
void forEachModulationDestination(Visit&& visit)
{
    forEachModDestinationList(InitialUnitNames{}, [&visit](const ModDestinationList& list)
    {
        // The lists hold the display text first, but visitors receive the short name first, since
        // that is what a user types.
        for (const auto& [display, shortName] : list) visit(shortName, display);
        return false;
    });
}

// A refused name followed by the valid ones most like it.
juce::Result refuseModulationName(const char* what, const juce::String& typed, const juce::StringArray& valid)
{
    // An empty name, as in " :l1Cut:64" after trimming, gets its own wording in place of a pair of
    // empty quotes. The message offers up to eight names but states the size of the full list.
    const auto refused = typed.isEmpty() ? "--mod: a slot names no modulation " + juce::String(what) + "; valid ones: "
                                         : "--mod: unknown modulation " + juce::String(what) + " \"" + typed +
                                               "\"; valid ones like it: ";
    return juce::Result::fail(refused + closestNames(typed, valid, 8).joinIntoString(", ") +
                              " (\"orvel help mod\" lists all " + juce::String(valid.size()) + ")");
}
} // namespace

// Uses the same two enumerations that a refused --mod name draws its suggestions from, so the help
// and the error messages name the same sources and destinations.
juce::String modulationNamesHelp()
{
    juce::String text = "Modulation sources for --mod (\"m1\"..\"m4\" and \"f1\"..\"f16\" name macros and followers):\n";
    for (const auto& name : modulationSourceNames()) text << "  " << name << "\n";
    text << "Modulation destinations for --mod (short name, then what it is):\n";
    forEachModulationDestination([&text](const juce::String& shortName, const juce::String& display)
                                 { text << "  " << shortName << "\t" << display << "\n"; });
    return text;
}

// Returns a failure only for an unreadable file. For everything else json is filled in, even when
// refusal is set, so a caller has to look at refusal before using json.
juce::Result describeFile(const juce::File& file, juce::String& json, juce::String& refusal)
{
    juce::MemoryBlock data;
    // An empty file reads as no data at all: it is described (as of an unknown kind), not unreadable.
    if (!file.existsAsFile() || (!file.loadFileAsData(data) && file.getSize() != 0))
        return juce::Result::fail("cannot read " + file.getFullPathName());
    const auto* bytes = static_cast<const u8*>(data.getData());
    const size_t n = data.getSize();

    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
    juce::String kind = "unknown";
    // The length test comes first so that the compares at offsets 8 and 16 stay inside the data.
    // Shorter files go on to the header tests, which are given the length themselves.
    if (n >= 24 && std::memcmp(bytes, "CcnK", 4) == 0)
    {
        const bool program = std::memcmp(bytes + 8, "FPCh", 4) == 0;
        const bool bankForm = std::memcmp(bytes + 8, "FBCh", 4) == 0;
        // A wrapper with a different form tag, or a different tag at offset 16, is not loaded. Its
        // kind stays "unknown" and it is refused below.
        if ((program || bankForm) && std::memcmp(bytes + 16, "ORVE", 4) == 0)
        {
            kind = program ? "preset" : "bank";
            // A wrapper whose chunk runs past the file's end never reaches the engine.
            if (!engine.loadFXPData(data) && !engine.isBusyLoading())
                engine.decodeErrors[1] = 1;
        }
    }
    else if (H::isPresetHeader(bytes, n) || H::isBankHeader(bytes, n))
    {
        // A preset header wins if both tests accept the bytes, and the same flag tells setChunk
        // how to read them.
        const bool preset = H::isPresetHeader(bytes, n);
        kind = preset ? "preset" : "bank";
        // setChunk takes a signed 32-bit length, so the size is capped before the cast; a larger
        // one could turn negative.
        engine.setChunk(bytes, i32(std::min<size_t>(n, 0x7fffffff)), preset);
    }
    else if (const auto component = componentKind(bytes, n); component.isNotEmpty())
        kind = component;
    else if (H::isOtherProductFile(bytes, n))
        engine.futureFormat = 1;

    // The ordered variant keeps keys in the order they are inserted, so the output starts with
    // kind, name and version instead of being sorted alphabetically.
    nlohmann::ordered_json out;
    out["kind"] = kind.toStdString();
    // A name in a code page must not stop the JSON writer, which takes UTF-8 only.
    out["name"] = textFromField(engine.preset.properties.name).toStdString();
    out["version"] = versionText(engine.decodedStateVersion);
    auto flags = nlohmann::json::array();
    for (const auto& flag : LoadProblems::describeStateFlags(engine))
        flags.push_back(flag.toStdString());
    // The oscillators that cannot sound follow the state's own flags; they do not make the file unusable.
    auto status = flags;
    for (const auto& slot : LoadProblems::findSlots(engine))
        status.push_back(LoadProblems::describe(slot).toStdString());
    out["status"] = status;
    // The kind is judged before the flags: an effect preset is refused as "effect preset, not a
    // preset or bank" whatever the engine reports. For a preset or bank, any state flag is enough
    // to refuse it, and the flag array itself becomes the reason.
    if (kind != "preset" && kind != "bank")
        refusal = kind == "unknown" ? (engine.futureFormat != 0 ? "newer format" : "unknown kind of file")
                                    : kind + ", not a preset or bank";
    else if (!flags.empty())
        refusal = juce::String(flags.dump());
    auto parameters = nlohmann::ordered_json::object();
    // Entries are keyed by parameter name, so if two parameters had the same name the later text
    // would replace the earlier one. Names and texts are requested with a limit of 64 characters.
    for (auto* p : processor->getParameters())
        parameters[p->getName(64).toStdString()] = p->getText(p->getValue(), 64).toStdString();
    out["parameters"] = parameters;
    // The dump is UTF-8, which has to be said explicitly: the plain String constructor for a char
    // pointer expects ASCII.
    json = juce::String::fromUTF8(out.dump().c_str());
    return juce::Result::ok();
}

// Standard output is written only after both checks have passed, so a script never sees JSON
// together with exit status 1.
int runInfo(const juce::File& file, std::ostream& out, std::ostream& err)
{
    juce::String json, refusal;
    const auto result = describeFile(file, json, refusal);
    if (result.failed())
    {
        err << "orvel: " << result.getErrorMessage() << "\n";
        return 1;
    }
    // A refused file describes no sound: what the engine holds then is its init sound, not the file's.
    if (refusal.isNotEmpty())
    {
        err << "orvel: " << file.getFullPathName() << " refused: " << refusal << "\n";
        return 1;
    }
    out << json << "\n";
    return 0;
}

// Fills the options as it goes and stops at the first error, so after a failure they may be half
// filled and must not be passed to runInit.
juce::Result parseInitArguments(const juce::StringArray& args, InitOptions& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // The one option without a value. It is handled before the check below, which would
        // otherwise refuse it as the last argument.
        if (a == "--bank")
        {
            o.bank = true;
            continue;
        }
        if (i + 1 >= args.size())
            return juce::Result::fail("missing value after " + a);
        // Moves the loop index past the value, so the next round starts at the next option. The
        // value is taken as it stands, even when it begins with dashes.
        const auto value = args[++i];
        if (a == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (a == "--name")
            o.name = value;
        else if (a == "--fx-groups")
        {
            // The upper limit matters to runInit, which uses this count directly as an index bound
            // into the preset's layers.
            if (auto read = readInteger(a, value, 0, kNumLayers, o.fxGroups); read.failed()) return read;
        }
        else if (a == "--main-fx")
        {
            o.mainEffects = juce::StringArray::fromTokens(value, ",", "");
            o.mainEffects.trim();
            // Unknown names are caught here because runInit passes the looked-up id straight on to
            // addEffect.
            for (const auto& name : o.mainEffects)
                if (FXId::fromName(name.toRawUTF8(), size_t(name.getNumBytesAsUTF8())) < 0)
                    return juce::Result::fail("--main-fx: unknown effect \"" + name + "\"");
        }
        else if (a == "--user-sample")
        {
            o.userSampleAudio = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            if (!o.userSampleAudio.existsAsFile()) return juce::Result::fail("--user-sample: no audio file " + value);
        }
        else if (a == "--mod")
        {
            // Slots are appended, so a second --mod continues after the first, whereas repeating
            // --name or --main-fx replaces the earlier value. "LFO1:l1Cut:64" splits into the
            // source LFO1, the destination l1Cut and the depth 64.
            for (const auto& item : juce::StringArray::fromTokens(value, ",", ""))
            {
                const auto parts = juce::StringArray::fromTokens(item, ":", "");
                if (parts.size() != 3)
                    return juce::Result::fail("--mod: a slot reads SOURCE:DESTINATION:DEPTH (\"LFO1:l1Cut:64\"), not \"" + item + "\"");
                // The depth starts at 0 and is read last, so a wrong source or destination is
                // reported before a wrong depth.
                InitOptions::ModSlot slot{ModulationQueries::getModSourceId(parts[0].trim()), parts[1].trim(), 0};
                if (slot.source == 0) return refuseModulationName("source", parts[0].trim(), modulationSourceNames());
                // Index 0 means that the short name is not in the catalogue. The full list of
                // destinations is gathered only then, for the error message.
                if (findModDestinationIndex(slot.destination.toStdString()) == 0)
                {
                    juce::StringArray destinations;
                    forEachModulationDestination([&destinations](const juce::String& shortName, const juce::String&)
                                                 { destinations.add(shortName); });
                    return refuseModulationName("destination", slot.destination, destinations);
                }
                if (auto read = readInteger("--mod depth", parts[2], -127, 127, slot.depth); read.failed()) return read;
                o.modSlots.push_back(slot);
            }
            // The capacity is the matrix's size in bytes divided by that of one slot. The test
            // counts the slots of all --mod options so far, which keeps runInit's index inside the
            // matrix.
            if (o.modSlots.size() > sizeof(OS_PRESET::modMatrix) / sizeof(MODMATRIX_SLOT))
                return juce::Result::fail("--mod: more slots than the matrix holds");
        }
        else
            return juce::Result::fail("unknown option " + a);
    }
    // Checked after the loop because the options may come in any order.
    if (o.out == juce::File())
        return juce::Result::fail("--out is required");
    return juce::Result::ok();
}

// Expects options that parseInitArguments accepted, since the group count, effect names and slot
// count are not checked again. The file is written as the last step, so a failed sample import
// leaves the output untouched.
juce::Result runInit(const InitOptions& o)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
    if (o.name.isNotEmpty())
        copyStringZeroed(engine.preset.properties.name, o.name.toRawUTF8(), i32(sizeof(engine.preset.properties.name)));
    for (int g = 0; g < o.fxGroups; ++g)
    {
        auto& layer = engine.preset.layers[g];
        // Later layers start as copies of layer 0, which by then already has its own name and FX
        // group. The copy must therefore come first, and the name and group are set afterwards for
        // each layer.
        if (g > 0) layer = engine.preset.layers[0];
        setText(layer.properties.name, ("layer" + std::to_string(g + 1)).c_str());
        OSHelpers::Layer::setLayerFXGroup(engine, g, g);
        OSHelpers::FX::addEffect(engine, g, FXId::kDelay, -1);
        OSHelpers::FX::addEffect(engine, g, FXId::kReverb, -1);
    }
    if (!o.mainEffects.isEmpty())
    {
        auto& prop = engine.preset.mainFxGroup().chain.prop;
        // Runs from the last entry to the first, so that a removal does not shift entries still to
        // be visited. The stored count is limited to the array's size before it is used as an
        // index.
        for (int e = juce::jlimit(0, kMaxChainEntries, int(prop.count)) - 1; e >= 0; --e)
            OSHelpers::FX::removeEffect(engine, kMainFxGroup, FXId::fromName(prop.entries[e], kChainEntryLength));
        // Set explicitly so that the new effects start from an empty chain, whatever count the
        // removals left.
        prop.count = 0;
    }
    for (const auto& name : o.mainEffects)
        OSHelpers::FX::addEffect(engine, kMainFxGroup, FXId::fromName(name.toRawUTF8(), size_t(name.getNumBytesAsUTF8())), -1);
    for (size_t i = 0; i < o.modSlots.size(); ++i)
    {
        auto& slot = engine.preset.modMatrix[i];
        // Clears the whole slot first, so that no field of the default sound's slot survives
        // beside the new values.
        slot = {};
        slot.src = static_cast<i8>(o.modSlots[i].source);
        // The cast loses nothing, because parsing limits the depth to -127..127.
        slot.depth = static_cast<i8>(o.modSlots[i].depth);
        copyStringZeroed(slot.destination, o.modSlots[i].destination.toRawUTF8(), i32(sizeof(slot.destination)));
        slot.enable = 1;
    }
    if (o.userSampleAudio != juce::File())
    {
        // Through the import's own worker, as the sample editor's dialogs run it.
        auto& model = engine.getSampleEditor();
        model.clear();
        // Runs to completion before returning, so the name of the imported sample can be used
        // right below. A failure ends the command before anything is saved.
        const auto made = UserSampleImport::importOnThisThread(model, {o.userSampleAudio}, -1, false, {});
        if (made.result.failed()) return made.result;
        // Imported all the same: where the file is damaged goes to standard error.
        for (const auto& notice : made.notices)
            std::cerr << "orvel: " << notice << "\n";
        // Finds the first oscillator of the first layer whose entry is not 0: entries 0, 0, 5 give
        // slot 2. The search stops at the last slot, so the index stays valid even when all
        // entries are 0.
        int slot = 0;
        while (slot < kNumOscillators - 1 && engine.preset.layers[0].sourceOsc.oscillators[slot] == 0) ++slot;
        copyStringZeroed(engine.preset.oscNames[slot].name, made.name.toRawUTF8(), i32(sizeof(engine.preset.oscNames[slot].name)));
        // The oscillator plays the sample, as a change of its kind in the editor would make it.
        OscillatorHelpers::setOscillatorKind(engine, slot, kOscSample);
    }
    // The groups, the chain and the matrix were edited in the preset itself, so the engine is
    // updated from it before saving. A run that only sets a name or imports a sample skips this.
    if (o.fxGroups > 0 || !o.mainEffects.isEmpty() || !o.modSlots.empty()) engine.updateFromPreset();
    const bool saved = o.bank ? engine.saveFXPBank(o.out) : engine.saveFXP(o.out);
    return saved ? juce::Result::ok() : juce::Result::fail("cannot write " + o.out.getFullPathName());
}
} // namespace Tarq::Cli
