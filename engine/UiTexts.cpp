/*
 * Supplies two kinds of display text: short captions for control names, and memory sizes with a
 * fitting unit. The captions come from a constant table that getShortLabel turns into a map on its
 * first call and only reads afterwards. formatMemoryText keeps no state and works from its
 * arguments alone.
 */
#include "engine/UiTexts.h"

#include <fmt/format.h>

#include <map>

namespace Tarq::UiTexts
{
namespace
{
// The pairs in the order the captions were collected; a repeated name keeps its first caption.
constexpr std::pair<const char*, const char*> kCaptions[] = {
    {"Threshold", "Thld"}, {"Attack", "Atk"}, {"Decay", "Dcy"}, {"Sustain", "Sus"},
    {"Release", "Rel"}, {"Feedback", "Fbk"}, {"Low-Cut", "Lct"}, {"High-Cut", "Hct"},
    {"Speed", "Spd"}, {"Offset", "Off"}, {"Depth", "Dpt"}, {"Width", "Wdt"},
    {"Drive", "Drv"}, {"Freq", "Frq"}, {"Timbre", "Tmbr"}, {"Modulation", "Mod"},
    {"Damping", "Dmp"}, {"Delay", "Dly"}, {"Pre-Delay", "Pre"}, {"Cutoff", "Cut"},
    {"Resonance", "Res"}, {"Velocity", "Vel"}, {"Envelope", "Env"}, {"Spread", "Sprd"},
    {"Length", "Len"}, {"Keytrack", "Ktrk"}, {"Veltrack", "Vtrk"}, {"Random", "Rnd"},
    {"Volume", "Vol"}, {"Low", "Low"}, {"Mid", "Mid"}, {"High", "High"},
    {"Mix", "Mix"}, {"Time", "Time"}, {"Age", "Age"}, {"Vol", "Vol"},
    {"Gain", "Gain"}, {"Q", "Q"}, {"Res", "Res"}, {"Smooth", "Smth"},
    {"Ratio", "Ratio"}, {"Knee", "Knee"}, {"Filter", "Fltr"}, {"Dry", "Dry"},
    {"Wet", "Wet"}, {"Pan", "Pan"}, {"Lfo", "Lfo"}, {"Bits", "Bits"},
    {"Rate", "Rate"}, {"Dist", "Dst"}, {"Granular", "Gran"}, {"SyncSpeed", "Spd"},
    {"Spike", "Spk"}, {"Transpose", "Trs"}, {"Detune", "Det"}, {"Voices", "Vcs"},
    {"Rotation", "Rot"}, {"Remix", "Rmx"}, {"Mirror", "Mirr"}, {"Early-Late", "E/L"},
    {"High-Damp", "Hdmp"}, {"Shift", "Shft"}, {"Pre-Filter", "Pre"}, {"Stages", "Stgs"},
    {"Lower-Freq", "Lwr"}, {"Upper-Freq", "Uppr"}, {"Phase", "Phse"}, {"Formant", "Frmt"},
    {"In-Gain", "iGn"}, {"Out-Gain", "oGn"}, {"Crackle", "Crkl"}, {"Cr-Rate", "Ckrt"},
    {"Noise", "Noiz"}, {"Follow", "Fllw"}, {"Tail", "Tail"}, {"Selfosc", "Self"},
    {"Haas", "Haas"}, {"Wow", "Wow"}, {"W-Depth", "Dpt"}, {"Flutter", "Fltr"},
    {"F-Depth", "Dpt"}, {"Drops", "Drps"}, {"D-Depth", "Dpt"}, {"D-Smooth", "Smth"},
    {"Low-Split", "Lspl"}, {"High-Split", "Hspl"}, {"Env-Scale", "Env"}, {"Low-Gain", "Lgn"},
    {"Mid-Gain", "Mgn"}, {"High-Gain", "Hgn"}, {"Low-Threshold", "Lth"}, {"Mid-Threshold", "Mth"},
    {"High-Threshold", "Hth"}, {"Low-Ratio", "Lrt"}, {"Mid-Ratio", "Mrt"}, {"High-Ratio", "Hrt"},
    {"In-Width", "iWdt"}, {"Out-Width", "oWdt"}, {"Pitch", "Ptch"}, {"Mid-Boost", "mBst"},
    {"High-Boost", "hBst"}, {"Shuffle", "Shfl"}, {"Contour", "Cont"}, {"Fuzz", "Fuzz"},
    {"Open", "Opn"}, {"Close", "Cls"}, {"Floor", "Flr"}, {"Hold", "Hld"},
    {"Invert", "INV"}, {"Inbal", "iBal"}, {"Modsense", "Mod"}, {"Freqratio", "Ratio"},
    {"Freqoffset", "Off"}, {"Autospeed", "Spd"}, {"Density", "Dns"}, {"Grainlength", "G len"},
    {"Grainshape", "G shp"}, {"Pitchvariation", "Ptcvar"}, {"Octvarchance", "Oct"}, {"Balancevariation", "Bal"},
    {"Volvariation", "Vol"}, {"Posvariation", "Pos"}, {"Revvarchance", "Rev"}, {"Degrade", "Deg"},
    {"Resonance", "Res"}, {"Tracking", "Trk"}, {"StereoWidth", "Wdt"}, {"Panning", "Pan"},
    {"Drywet", "Mix"}, {"Hpfreq", "Hp"}, {"Minfreq", "Low"}, {"Maxfreq", "High"},
    {"Sensitivity", "Sens"}, {"Gainin", "iGn"}, {"Gainout", "oGnt"}, {"Pedal", "Pedal"},
    {"Makeup", "Mkup"}, {"Vowel1", "Vw1"}, {"Vowel2", "Vw2"}, {"Vowel3", "Vw3"},
    {"Vowel4", "Vw4"}, {"Vowel5", "Vw5"}, {"Gain1", "Gn1"}, {"Gain2", "Gn2"},
    {"Gain3", "Gn3"}, {"Gain4", "Gn4"}, {"Gain5", "Gn5"}, {"Fader", "Fdr"},
    {"Brightness", "Bright"}, {"Delay1", "Dly1"}, {"Delay2", "Dly2"}, {"Delay3", "Dly3"},
    {"Delay4", "Dly4"}, {"Amount1", "Amt1"}, {"Amount2", "Amt2"}, {"Amount3", "Amt3"},
    {"Amount4", "Amt4"}, {"Delayon1", "D-on1"}, {"Delayon2", "D-on2"}, {"Delayon3", "D-on3"},
    {"Delayon4", "D-on4"}, {"HPFilter", "Hpf"}, {"LfoRate", "Lfo"}, {"WetLevel", "Lvl"},
    {"DryWet", "Mix"}, {"DepthSlow", "D-slw"}, {"DepthFast", "D-fst"}, {"LfoSlow", "L-slw"},
    {"LfoFast", "L-fst"}, {"AmountSlow", "A-slw"}, {"AmountFast", "A-fst"}, {"LfoLRPhase", "Phse"},
    {"Depth1", "Dpt1"}, {"Depth2", "Dpt2"}, {"Depth3", "Dpt3"}, {"PreDelay", "P-dly"},
    {"Lforate", "Lfo"}, {"LfoShape", "Shp"}, {"Steepness", "Steep"}, {"LowerFrequency", "Lowr"},
    {"UpperFrequency", "Uppr"}, {"ResonanceQ", "Q"}, {"Speedslow", "S-slw"}, {"Speedfast", "S-fst"},
    {"Acceleration", "Acc"}, {"Lohimix", "LoHi"}, {"Crossover", "Xovr"}, {"ResoHorn", "Horn"},
    {"ModFreqMod", "Fmod"}, {"Attenuator", "Att"}, {"Low-Range", "Lrng"}, {"High-Range", "Hrng"},
    {"Motion", "Motn"}, {"Lifetime", "Time"}, {"Variation", "Var"}, {"Space", "Spc"},
};
} // namespace

// The match is exact and case-sensitive, which is why the table lists both "DryWet" and "Drywet".
// Captions are not unique: "Depth" and "W-Depth" both give "Dpt", so a caption can't be traced
// back to its name.
juce::String getShortLabel(const juce::String& name)
{
    // A static local is initialised once, even when several threads make the first call together;
    // after that the map is const and needs no lock.
    static const auto dictionary = [] {
        std::map<juce::String, juce::String> m;
        // emplace leaves an existing key alone, which gives a repeated name its first caption. The
        // juce::String constructor for a plain char pointer expects ASCII, so new table entries
        // have to keep to it.
        for (const auto& [full, caption] : kCaptions)
            m.emplace(full, caption);
        return m;
    }();
    // find is used because operator[] would insert an empty caption for an unknown name, and does
    // not work on a const map.
    const auto it = dictionary.find(name);
    return it != dictionary.end() ? it->second : name;
}

// Units are powers of 1024. With an empty separator, 2048 gives "2KB", 1572864 gives "1.5MB",
// 20971520 gives "20MB" and 2147483648 gives "2GB".
juce::String formatMemoryText(std::uint64_t bytes, const juce::String& separator)
{
    // Only exactly 0 gets the dashes; 300 bytes round down to "0KB".
    if (bytes == 0)
        return "---";
    // A float holds about seven digits, more than the texts show. The unit is chosen from the
    // integer, so rounding here can't move a size into another unit.
    const float total = float(bytes);
    // The text is UTF-8 here and is read back as UTF-8 below, so a separator outside ASCII comes
    // through whole.
    const std::string sep = separator.toStdString();
    // One decimal is shown from 1 MB to below 10 MB and from 1 GB up, whole numbers elsewhere.
    // Rounding comes after the choice of unit, so 1048575 bytes read "1024KB" and not "1MB".
    std::string text;
    if (bytes < 1048576u)
        text = fmt::format("{:.0f}{:s}KB", total / 1024.0f, sep);
    else if (bytes < 10485760u)
        text = fmt::format("{:.1f}{:s}MB", total / 1048576.0f, sep);
    else if (bytes < 1073741824u)
        text = fmt::format("{:.0f}{:s}MB", total / 1048576.0f, sep);
    else
        text = fmt::format("{:.1f}{:s}GB", total / 1073741824.0f, sep);
    // Drops the decimal of a whole number: "5.0MB" becomes "5MB" and "1.5MB" stays. The
    // replacement covers the whole text, so a separator must not contain ".0" itself.
    return juce::String(text).replace(".0", "");
}
} // namespace Tarq::UiTexts
