// The chain that raises a stored preset to the current version, one release at a time.
#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"
#include "state/records/RecordSanitizer.h"

#include <algorithm>
#include <iterator>

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
// Main-matrix destinations before version 2500 were indices into this list.
constexpr const char* kOldDestinations[] = {
    "---",     "fltEnv",  "fltCut",  "fltRes",  "mstCut",  "mstRes",  "volume",  "spread",  "spike",   "ampAtk",
    "ampDcy",  "ampSus",  "ampRel",  "arpGate", "tgMix",   "tgCont",  "tgWdth",  "dlyMix",  "dlyMod",  "dlyFbk",
    "dlyLo",   "dlyHi",   "revMix",  "revMod",  "revDec",  "revLo",   "revHi",   "fx1Dry",  "fx1Wet",  "rndPch",
    "pitch",   "pan",     "lfo1Spd", "lfo2Spd", "deg1Rt",  "deg1Bit", "dis1Frq", "dis1Drv", "dis1Gn",  "deg1Dst",
    "fl1Fbk",  "ap1Flt",  "ap1Low",  "ap1Fbk",  "st1Wdt",  "st1Gn",   "fx2Dry",  "fx2Wet",  "fl2Fbk",  "deg2Rt",
    "deg2Bit", "deg2Dst", "dis2Frq", "dis2Drv", "dis2Gn",  "ap2Flt",  "ap2Low",  "ap2Fbk",  "st2Wdt",  "st2Gn",
    "fl1Spd",  "fl2Spd",  "fl1Dpt",  "fl2Dpt",  "ph1Spd",  "ph2Spd",  "ch1Spd",  "ch2Spd",  "eq1Frq",  "eq1q",
    "eq1Gn",   "eq2Frq",  "eq2q",    "eq2Gn",   "eq3Frq",  "eq3q",    "eq3Gn",   "eq4Frq",  "eq4q",    "eq4Gn",
    "osc1Vol", "osc1Pan", "osc1Up",  "osc2Vol", "osc2Pan", "osc2Up",  "osc3Vol", "osc3Pan", "osc3Up",  "osc4Vol",
    "osc4Pan", "osc4Up",  "arpShf",  "tgShf",   "rm1Dpt",  "rm1Frq",  "rm1Phs",  "rm1Tmbr", "rm2Dpt",  "rm2Frq",
    "rm2Phs",  "rm2Tmbr", "fltSat",  "gt1Thr",  "gt1Flr",  "gt1Atk",  "gt1Rel",  "gt1Gn",   "gt2Thr",  "gt2Flr",
    "gt2Atk",  "gt2Rel",  "gt2Gn",   "cmp1Rt",  "cmp2Rt",  "lay1Cut", "lay1Res", "lay2Cut", "lay2Res", "lay3Cut",
    "lay3Res", "lay4Cut", "lay4Res", "fltAtk",  "fltDcy",  "fltSus",  "fltRel",  "fx3Dry",  "fx3Wet",  "ch3Spd",
    "fl3Spd",  "fl3Dpt",  "fl3Fbk",  "ph3Spd",  "deg3Rt",  "deg3Bit", "deg3Dst", "dis3Frq", "dis3Drv", "dis3Gn",
    "ap3Flt",  "ap3Low",  "ap3Fbk",  "st3Wdt",  "st3Gn",   "rm3Dpt",  "rm3Frq",  "rm3Phs",  "rm3Tmbr", "gt3Thr",
    "gt3Flr",  "gt3Atk",  "gt3Rel",  "gt3Gn",   "cmp3Rt",  "tb1fmt",  "tb2fmt",  "tb3fmt",  "fx4Dry",  "fx4Wet",
    "ch4Spd",  "fl4Spd",  "fl4Dpt",  "fl4Fbk",  "ph4Spd",  "deg4Rt",  "deg4Bit", "deg4Dst", "dis4Frq", "dis4Drv",
    "dis4Gn",  "ap4Flt",  "ap4Low",  "ap4Fbk",  "st4Wdt",  "st4Gn",   "rm4Dpt",  "rm4Frq",  "rm4Phs",  "rm4Tmbr",
    "gt4Thr",  "gt4Flr",  "gt4Atk",  "gt4Rel",  "gt4Gn",   "cmp4Rt",  "tb4fmt",  "l1lfo1s", "l1lfo1d", "l1lfo2s",
    "l1lfo2d", "l2lfo1s", "l2lfo1d", "l2lfo2s", "l2lfo2d", "l3lfo1s", "l3lfo1d", "l3lfo2s", "l3lfo2d", "l4lfo1s",
    "l4lfo1d", "l4lfo2s", "l4lfo2d", "l5lfo1s", "l5lfo1d", "l5lfo2s", "l5lfo2d", "l6lfo1s", "l6lfo1d", "l6lfo2s",
    "l6lfo2d", "l7lfo1s", "l7lfo1d", "l7lfo2s", "l7lfo2d", "l8lfo1s", "l8lfo1d", "l8lfo2s", "l8lfo2d", "osc5Vol",
    "osc5Pan", "osc5Up",  "osc6Vol", "osc6Pan", "osc6Up",  "osc7Vol", "osc7Pan", "osc7Up",  "osc8Vol", "osc8Pan",
    "osc8Up",  "lay5Cut", "lay5Res", "lay6Cut", "lay6Res", "lay7Cut", "lay7Res", "lay8Cut", "lay8Res", "osc1Tr",
    "osc2Tr",  "osc3Tr",  "osc4Tr",  "osc5Tr",  "osc6Tr",  "osc7Tr",  "osc8Tr"};
// Old presets store a position in this list, so an added or removed entry would shift the names
// after it. The assertion catches a changed count, but not two swapped entries.
static_assert(std::size(kOldDestinations) == 247);

// Delay time-base indices 0-17 of the old sync table on the finer table of 5.0.17.
constexpr i8 kDelayTimeBase[18] = {0, 8, 15, 22, 29, 36, 43, 50, 57, 64, 71, 78, 85, 92, 99, 106, 113, 121};

// What a step needs to work on. Engine and preset are references, so steps change the stored state
// in place.
struct ChainState
{
    StoredState& engine;
    OS_PRESET& preset;
    // Set when only a preset is loaded; steps that test it then leave the instance settings alone.
    bool singlePreset;
    // Stays fixed while preset.version rises, for steps that depend on where the preset came from.
    i32 storedVersion;

    // Writes without comparing, so the step's condition has to keep newer presets away, or their
    // version would drop.
    void raise(i32 to) const noexcept { preset.version = static_cast<u32>(to); }
};

void mainDestinationsFromOldIndex(const ChainState& s)
{
    for (auto& slot : s.preset.modMatrix)
    {
        // Read before the name is stored, since index and name belong to the same slot record.
        const i16 index = read16<2>(slot);
        // The fallback comes first: index 0, a negative index or one from 247 up keeps "---",
        // while index 2 becomes "fltCut".
        store(slot.destination, "---");
        if (index > 0 && index < i16(std::size(kOldDestinations)))
            store(slot.destination, kOldDestinations[index]);
    }
    s.raise(2500);
}

void mainImpulseWidths(const ChainState& s)
{
    auto& impulse = s.preset.mainFxGroup().chain.impulse;
    // Scales by 2.5 in int and then limits to the 16-bit range: 100 becomes 250, and 20000 would
    // be 50000 but is held at 32767.
    impulse.outWidth = static_cast<i16>(std::clamp(int(impulse.outWidth) * 5 / 2, -32768, 32767));
    impulse.inWidth = 100;
    s.raise(3400);
}

void instanceArpMode(const ChainState& s)
{
    // Changes the instance without testing singlePreset, so it applies to a single preset as well.
    auto& mode = s.engine.instance.sound.arpMode;
    if (mode == 2)
        mode = 1;
    s.raise(4070);
}

void timestretchPhases(const ChainState& s)
{
    for (auto& osc : s.preset.osc)
        if (osc.type == kOscTimestretch)
            write16<54>(osc, 0);
    if (!s.singlePreset)
        s.engine.instance.sound.setting29 = 0;
    // Goes straight to 4.5.3, so the chain passes over instanceByte29, whose reset of setting29
    // was already done above.
    s.raise(version(4, 5, 3));
}

// Reached only by presets that stand at 4.5.1 or 4.5.2 at this point; older ones went through
// timestretchPhases. Their oscillators are left as they are.
void instanceByte29(const ChainState& s)
{
    if (!s.singlePreset)
        s.engine.instance.sound.setting29 = 0;
    s.raise(version(4, 5, 3));
}

void delayTimeBase(const ChainState& s)
{
    if (!s.singlePreset)
        s.engine.instance.arpSeqUi.settings[2] = 1;
    for (auto& group : s.preset.fxGroups)
    {
        auto& time = group.chain.delay.time;
        // Values outside 0-17 are kept. Index 3 becomes 22. The mapping must run only once: 1
        // becomes 8, and a second pass would turn that 8 into 57.
        if (time >= 0 && time < i8(std::size(kDelayTimeBase)))
            time = kDelayTimeBase[time];
    }
    s.raise(version(5, 0, 17));
}

void macroNames(const ChainState& s)
{
    s.engine.capitaliseMacroNames();
    s.raise(version(5, 0, 21));
}

void instanceUiByte145(const ChainState& s)
{
    if (!s.singlePreset)
        s.engine.instance.ui.setting145 = 1;
    s.raise(version(5, 0, 27));
}

// Moves switches kept in the instance over to the preset's main effects. A set bit of value 2
// meant off, so it clears the enable field; a clear bit never turns an effect on. A single preset
// brings no instance flags of its own, so the flags are neither read nor cleared for it.
void mainEffectOffFlags(const ChainState& s)
{
    if (!s.singlePreset)
    {
        auto& flags = s.engine.instance.sound.settings15; // bytes 15-18 of the record
        auto& main = s.preset.mainFxGroup().chain;
        if (flags[2] & 2)
            main.delay.enable = 0;
        if (flags[1] & 2)
            main.filter.enable = 0;
        if (flags[3] & 2)
            main.reverb.enable = 0;
        // Cleared once they have been carried over, so that the enable fields alone decide from
        // here on. flags[0] is not touched.
        flags[1] = flags[2] = flags[3] = 0;
    }
    s.raise(version(5, 1, 4));
}

void librarianByte8542(const ChainState& s)
{
    if (!s.singlePreset)
        s.engine.instance.librarian.unused8542[0] = 0;
    s.raise(version(5, 1, 10));
}

// Old per-layer effect switches of the feature matrix: a set one switched its effect off.
void featureMatrixSwitches(const ChainState& s)
{
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& feature = s.preset.featureMatrix[l].unused2; // bytes 2-7
        auto& chain = s.preset.fxGroup(l).chain;
        // The order must match the feature bytes: entry 0 belongs to byte 2 and entry 5 to byte 7.
        // A set byte 5, for example, is feature[3] and switches off the trance gate.
        u8* switches[6] = {&s.preset.layer(l).arp.enable,  &chain.inserts[0].prop.enable,
                           &chain.inserts[1].prop.enable,  &chain.tranceGate.enable,
                           &chain.delay.enable,            &chain.reverb.enable};
        for (int b = 0; b < 6; ++b)
            if (feature[b] != 0)
            {
                // Resetting the old switch leaves the effect's own enable field as the only
                // control, so the effect can be turned on again later.
                feature[b] = 0;
                *switches[b] = 0;
            }
    }
    s.raise(version(5, 1, 11));
}

// One link of the chain: a test, the conversion to run when it holds, and a label for the trace.
struct Step
{
    const char* name;
    // Gets the version the preset has now and the one it was stored with.
    bool (*runs)(i32 version, i32 stored);
    void (*apply)(const ChainState&);
};

// The condition may use v and stored, the body may use s. Neither lambda captures anything, which
// is what lets them convert to the plain function pointers in Step. The cast to void avoids an
// unused parameter warning in conditions that ignore stored.
#define ORVEL_STEP(label, condition, body)                                                                             \
    Step                                                                                                               \
    {                                                                                                                  \
        label, [](i32 v, i32 stored) { return (void)stored, (condition); }, [](const ChainState& s) { body; }          \
    }

// Order matters: steps run from top to bottom, and each sees the data as the earlier ones left it.
// Versions up to 4080 are plain decimal numbers, later ones are packed with one byte per part, so
// 5.0.17 is 0x050011. Every packed value is larger than the decimal ones, so a simple comparison
// orders both kinds.
const Step kChain[] = {
    ORVEL_STEP("2000", v < 2000, s.engine.convertToVersion2000()),
    ORVEL_STEP("2200", v < 2200, s.engine.convertToVersion2200()),
    ORVEL_STEP("2500", v < 2500, mainDestinationsFromOldIndex(s)),
    ORVEL_STEP("3000", v <= 2999, s.engine.convertToVersion3000()),
    ORVEL_STEP("3310", v < 3310, s.engine.convertToVersion3310()),
    ORVEL_STEP("3400", v < 3400, mainImpulseWidths(s)),
    ORVEL_STEP("3450", v <= 3449, s.engine.convertToVersion3450(s.storedVersion)),
    ORVEL_STEP("4000", v <= 3999, s.engine.convertToVersion4000(s.singlePreset)),
    ORVEL_STEP("4070", v < 4070, instanceArpMode(s)),
    ORVEL_STEP("4080", v <= 4079, s.engine.convertToVersion4080(s.storedVersion)),
    // The envelope part of 4.5.0 also runs for presets stored by 4.5.0 itself.
    ORVEL_STEP("4.5.0", v <= 0x0404FF || stored <= 0x040500, s.engine.convertToVersion4_5_0(s.storedVersion)),
    ORVEL_STEP("4.5.1", v < 0x040501, timestretchPhases(s)),
    ORVEL_STEP("4.5.3", v <= 0x040502, instanceByte29(s)),
    ORVEL_STEP("4.5.4", v <= 0x040503, s.engine.convertToVersion4_5_4()),
    ORVEL_STEP("4.5.5", v <= 0x040504, s.engine.convertToVersion4_5_5()),
    ORVEL_STEP("5.0.0", v <= 0x04FFFF, s.engine.convertToVersion5_0_0()),
    ORVEL_STEP("5.0.2", v <= 0x050001, s.engine.convertToVersion5_0_2()),
    ORVEL_STEP("5.0.4", v <= 0x050003, s.engine.convertToVersion5_0_4()),
    ORVEL_STEP("5.0.6", v < 0x050006, s.engine.convertToVersion5_0_6()),
    ORVEL_STEP("5.0.12", v <= 0x05000B, s.engine.convertToVersion5_0_12()),
    ORVEL_STEP("5.0.17", v < 0x050011, delayTimeBase(s)),
    ORVEL_STEP("5.0.21", v <= 0x050014, macroNames(s)),
    ORVEL_STEP("5.0.25", v <= 0x050018, s.engine.convertToVersion5_0_25()),
    ORVEL_STEP("5.0.27", v < 0x05001B, instanceUiByte145(s)),
    ORVEL_STEP("5.1.4", v <= 0x050103, mainEffectOffFlags(s)),
    ORVEL_STEP("5.1.10", v <= 0x050109, librarianByte8542(s)),
    ORVEL_STEP("5.1.11", v <= 0x05010A, featureMatrixSwitches(s)),
    ORVEL_STEP("5.1.12", v <= 0x05010B, s.engine.convertToVersion5_1_12()),
    ORVEL_STEP("5.1.13", v <= 0x05010C, s.engine.convertToVersion5_1_13(s.singlePreset)),
    ORVEL_STEP("5.1.19", v <= 0x050112, s.engine.convertToVersion5_1_19()),
};
#undef ORVEL_STEP
} // namespace

// Walks the whole table once. A preset stored as 3300 skips the steps up to 3000, enters at "3310"
// and continues from there. The trace is optional and receives the labels of the steps that ran,
// in order; they are string literals, so the pointers stay valid.
void StoredState::runVersionChain(bool singlePreset, i32 storedVersion, std::vector<const char*>* trace)
{
    auto& p = *currentPreset;
    const ChainState state{*this, p, singlePreset, storedVersion};
    for (const auto& step : kChain)
    {
        // The version is read anew for each step because the previous one may have raised it, even
        // past the next entry.
        if (!step.runs(versionOf(p), storedVersion))
            continue;
        step.apply(state);
        if (trace != nullptr)
            trace->push_back(step.name);
    }
    // Set after the loop, since the conditions depend on the old value, and also when no step ran.
    p.version = kPresetVersion;

    // Old files may hold anything the steps carried over unchecked.
    ::sanitizePreset(p);
    // Done for a single preset too, as steps such as instanceArpMode write to the instance in that
    // case as well.
    sanitizeInstance(instance);
}
