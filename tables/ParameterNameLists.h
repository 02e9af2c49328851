#pragma once

#include <array>

// The relative short names from which every parameter name is composed. These texts are stored in
// presets as modulation destinations, so each is spelled exactly as it must appear, irregular forms included.
namespace Tarq::ParameterNameLists
{
// Ids 0-28, no prefix.
inline constexpr std::array<const char*, 29> globalNames{
    "---",     "fltEnv",  "fltCut",  "fltRes",  "fltSat",  "fltVel",  "fltAtk",  "fltDcy",  "fltSus",  "fltRel",
    "volume",  "pan",     "spread",  "spike",   "drive",   "ampAtk",  "ampDcy",  "ampSus",  "ampRel",  "rndPch",
    "pitch",   "lfo1Spd", "lfo1Dpt", "lfo2Spd", "lfo2Dpt", "lfo3Spd", "lfo3Dpt", "lfo4Spd", "lfo4Dpt",
};

// One per oscillator, behind "osc"+n and, inside a layer, behind "l"+n+"o"+m. Positions 5 and 6 of each FM
// operator read "Sus" then "Dcy": the first drives the operator's decay, the second its sustain.
inline constexpr std::array<const char*, 74> oscillatorNames{
    "Vol", "Pan", "Drv", "Asymdrv", "Fold", "AmDpt", "AmTun", "Dtn", "Up", "Tr", "Sft", "Pwm", "Sync",
    "PoTth", "PoRot", "UniDet", "UniWdt", "WtPos", "WtSync", "WtBend", "WtFmnt", "WtRmx", "WtMirr", "TsFact",
    "Fm1Lev", "Fm1Fbk", "Fm1Rat", "Fm1Offs", "Fm1Atk", "Fm1Sus", "Fm1Dcy", "Fm1Rel", "Fm1Phs", "Fm2Lev",
    "Fm2Fbk", "Fm2Rat", "Fm2Offs", "Fm2Atk", "Fm2Sus", "Fm2Dcy", "Fm2Rel", "Fm2Phs", "Fm3Lev", "Fm3Fbk",
    "Fm3Rat", "Fm3Offs", "Fm3Atk", "Fm3Sus", "Fm3Dcy", "Fm3Rel", "Fm3Phs", "Fm4Lev", "Fm4Fbk", "Fm4Rat",
    "Fm4Offs", "Fm4Atk", "Fm4Sus", "Fm4Dcy", "Fm4Rel", "Fm4Phs", "CldDens", "CldLen", "CldSpd", "CldPtch",
    "CldOct", "CldBal", "CldVol", "CldPos", "CldRev", "CldOffs", "CldShp", "GrnOffs", "RetBits", "RetRate",
};

// A layer's own parameters, behind "l"+n. Here the FM names run "Dcy" then "Sus" and mean what they say.
inline constexpr std::array<const char*, 119> layerNames{
    "Vol", "AmpAtk", "AmpHld", "AmpDcy", "AmpSus", "AmpRel", "AmpSpr", "AmpRnd", "AmpSpk", "Pan", "Drv",
    "Asymdrv", "Fold", "AmDpt", "AmTun", "Ptch", "Tr", "Dtn", "Prp", "Pwm", "Sync", "lfo1s", "lfo1d", "lfo2s",
    "lfo2d", "env1s", "env1d", "env2s", "env2d", "env3s", "env3d", "env4s", "env4d", "stp1s", "stp1d",
    "stp1c", "stp2s", "stp2d", "stp2c", "Cut", "Res", "Sat1", "FltEnv1", "FltAtk1", "FltHld1", "FltDcy1",
    "FltSus1", "FltRel1", "FltRnd1", "Cut2", "Res2", "Sat2", "FltEnv2", "FltAtk2", "FltHld2", "FltDcy2",
    "FltSus2", "FltRel2", "FltRnd2", "FltMix", "cutVer3", "resVer3", "WtPos", "WtSync", "WtBend", "WtFmt",
    "WtRmx", "WtMirr", "TsFact", "CldDens", "CldLen", "CldSpd", "CldPtch", "CldOct", "CldBal", "CldVol",
    "CldPos", "CldRev", "CldOffs", "CldShp", "GrnOffs", "RetBits", "RetRate", "Fm1Lev", "Fm1Fbk", "Fm1Rat",
    "Fm1Offs", "Fm1Atk", "Fm1Dcy", "Fm1Sus", "Fm1Rel", "Fm1Phs", "Fm2Lev", "Fm2Fbk", "Fm2Rat", "Fm2Offs",
    "Fm2Atk", "Fm2Dcy", "Fm2Sus", "Fm2Rel", "Fm2Phs", "Fm3Lev", "Fm3Fbk", "Fm3Rat", "Fm3Offs", "Fm3Atk",
    "Fm3Dcy", "Fm3Sus", "Fm3Rel", "Fm3Phs", "Fm4Lev", "Fm4Fbk", "Fm4Rat", "Fm4Offs", "Fm4Atk", "Fm4Dcy",
    "Fm4Sus", "Fm4Rel", "Fm4Phs",
};

// An FX group's own effects, behind "x"+g or "xM" for the main chain.
inline constexpr std::array<const char*, 130> fxGroupNames{
    "lfo1s", "lfo1d", "lfo2s", "lfo2d", "fltCut", "fltRes", "dlyMix", "dlyMod", "dlyFbk", "dlyLo", "dlyHi",
    "revMix", "revMod", "revDec", "revLo", "revHi", "revDmp", "revShimm", "revShift", "impDry", "impWet",
    "impWdth", "impLo", "impHi", "impMBst", "impHBst", "impInWdth", "impGain", "glitchDry", "glitchWet",
    "glitchShift", "glitchDepth", "otterDry", "otterWet", "otterRatio", "otterRtLo", "otterRtMid",
    "otterRtHi", "otterThres", "otterThrLo", "otterThrMid", "otterThrHi", "otterLowS", "otterHiS",
    "otterLowG", "otterMidG", "otterHiG", "otterEnv", "eq1Frq", "eq1FrqNew", "eq1Gn", "eq1q", "eq2Frq",
    "eq2FrqNew", "eq2Gn", "eq2q", "eq3Frq", "eq3FrqNew", "eq3Gn", "eq3q", "eq4Frq", "eq4FrqNew", "eq4Gn",
    "eq4q", "hexeqGain", "hexeqFrq1", "hexeqGn1", "hexeqq1", "hexeqFrq2", "hexeqGn2", "hexeqq2", "hexeqFrq3",
    "hexeqGn3", "hexeqq3", "hexeqFrq4", "hexeqGn4", "hexeqq4", "hexeqFrq5", "hexeqGn5", "hexeqq5",
    "hexeqFrq6", "hexeqGn6", "hexeqq6", "duckerDepth", "duckerShape", "duckerLength", "vinMix", "vinAut",
    "vinInp", "vinHum", "vinScr", "vinScrC", "vinCrk", "vinCrkC", "vinTon", "vinTonH", "vinDst", "vinVin",
    "vinNoi", "vinEng", "vinEngS", "vinAge", "vinAgeO", "vinRmb", "bbdMix", "bbdTim", "bbdLo", "bbdHi",
    "bbdFbk", "bbdDrv", "bbdAge", "bbdWdth", "vowMix", "vowFde", "vowOut", "vowBrt", "prtMix", "prtDens",
    "prtTim", "prtFbk", "prtWdth", "prtLRng", "prtHRng", "prtLo", "prtHi", "prtNoi", "prtMotn", "prtSpc",
    "prtVar", "prtPre",
};

// Insert-slot parameters; "{}" takes the slot number 1-5.
inline constexpr std::array<const char*, 158> insertPatterns{
    "ch{}Dry", "ch{}Wet", "ch{}Spd", "ch{}Dpt", "ch{}Wdt", "fl{}Dry", "fl{}Wet", "fl{}Spd", "fl{}Dpt",
    "fl{}Fbk", "ph{}Dry", "ph{}Wet", "ph{}Spd", "ph{}Dpt", "ph{}Fbk", "en{}Dry", "en{}Wet", "en{}Spd",
    "en{}Dpt", "en{}Wdt", "deg{}Dry", "deg{}Wet", "deg{}Rt", "deg{}Bit", "deg{}Dst", "deg{}Hi", "dis{}Dry",
    "dis{}Wet", "dis{}Frq", "dis{}Drv", "dis{}Gn", "ap{}Dry", "ap{}Wet", "ap{}Flt", "ap{}Low", "ap{}Fbk",
    "ap{}Upr", "ap{}Lfo", "st{}Wdt", "st{}Gn", "rm{}Dpt", "rm{}Frq", "rm{}Phs", "rm{}Tmbr", "gt{}Thr",
    "gt{}Flr", "gt{}Atk", "gt{}Rel", "gt{}Gn", "cmp{}Rt", "cmp{}Gn", "tb{}Dry", "tb{}Wet", "tb{}fmt",
    "tb{}Spd", "tb{}Offs", "ovr{}Dry", "ovr{}Wet", "ovr{}Gn", "ovr{}Drv", "ovr{}Mod", "ovr{}Out", "mag{}Wow",
    "mag{}WowD", "mag{}Flt", "mag{}FltD", "mag{}Drp", "mag{}DrpD", "mag{}DrpS", "noi{}Crk", "noi{}CrkR",
    "noi{}Noi", "noi{}Dmp", "rzr{}Dry", "rzr{}Wet", "rzr{}haas", "rzr{}self", "rzr{}Dmp", "mon{}Wdt",
    "mon{}bal", "mon{}Lo", "mon{}Hi", "fzz{}Dry", "fzz{}Wet", "fzz{}Lo", "fzz{}Hi", "fzz{}Dst", "fzz{}Fzz",
    "tub{}Dry", "tub{}Wet", "tub{}Lo", "tub{}Hi", "tub{}Drv", "wah{}Dpt", "wah{}Spd", "wah{}Ped", "wah{}Res",
    "wah{}Mix", "wah{}Hi", "wah{}Wdt", "wah{}Pan", "wah{}Min", "wah{}Max", "wah{}Sns", "wah{}In", "wah{}Out",
    "wah{}Drv", "acp{}Thr", "acp{}Rt", "acp{}Mix", "acp{}In", "acp{}Out", "ach{}Fbk", "ach{}Mix", "ach{}Hpf",
    "ach{}Lfo", "ach{}Wet", "ach{}Pan", "ach{}Wdt", "ae1{}Dpt", "ae1{}Lfo", "ae1{}Amt", "ae1{}Mix",
    "ae1{}Wdt", "ae1{}Pan", "ae2{}Dpt", "ae2{}Lfo", "ae2{}Amt", "ae2{}Mix", "ae2{}Wdt", "ae2{}Pan",
    "afl{}Dpt", "afl{}Mix", "afl{}Fbk", "afl{}Flt", "afl{}Lfo", "afl{}Wdt", "afl{}Pan", "ap2{}Fbk",
    "ap2{}Mix", "ap2{}Low", "ap2{}Upr", "ap2{}Res", "ap2{}Lfo", "ap2{}Pan", "ap2{}Wdt", "rot{}Spd",
    "rot{}Drv", "rot{}Lhm", "rot{}Mix", "rot{}Xvr", "rot{}Hrn", "rot{}Bst", "rot{}Wdt", "rot{}Mod",
    "rot{}Atn", "tol{}Gn", "tol{}Pan",
};

// Ids 98085-98092, no prefix.
inline constexpr std::array<const char*, 8> tailNames{
    "arpGate", "arpShf", "arpSpd", "tgMix", "tgCont", "tgWdth", "tgShf", "tgSpd",
};
} // namespace Tarq::ParameterNameLists
