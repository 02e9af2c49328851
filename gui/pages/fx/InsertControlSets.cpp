/*
 * Builds one fixed table that describes the controls of each insert-effect type, so that a panel
 * can be laid out from data. build fills it entry by entry, with the type number as the index, and
 * all hands it out by reference. A row ties a widget to the byte it edits and to a modulation
 * offset; values left off its end default to the range 0 to 127, no snap and no re-apply. The
 * row's position sets only the layout order, so the field and offset numbers alone carry the
 * binding. Over the whole table the offsets run from 0 to 157, but not in type order.
 */
#include "gui/pages/fx/InsertControlSets.h"

namespace InsertControlSets
{
namespace
{
constexpr auto D = Widget::dial, T = Widget::toggle, P = Widget::power, R = Widget::radio, S = Widget::slider,
               B = Widget::boostButton, F = Widget::filler, C = Widget::card;
// Row initialisers are positional, so a value can't be left out in the middle: X has to be written
// out wherever a re-apply flag follows it.
constexpr int N = kNoModulation, X = kNoSnap;

// Rows in the order the panel hands them over, which is also the order of the layout entries.
std::array<TypeSet, kNumTypes> build()
{
    // TypeSet gives container no default, so each of the 31 indices must be assigned below before
    // the table is returned. A new type needs kNumTypes raised together with its entry.
    std::array<TypeSet, kNumTypes> t;
    // Time edits byte 2 but takes N, so it is no modulation destination. Its last value, 1, asks
    // for a re-apply on each change, as for Depth and Width; Dry, Wet and Speed leave it at 0.
    t[0] = {"chorus",
            {{"Dry", D, 0, 0}, {"Wet", D, 1, 1}, {"Time", D, 2, N, 0, 127, X, 1}, {"Speed", D, 3, 2},
             {"Depth", D, 4, 3, 0, 127, X, 1}, {"Width", D, 5, 4, 0, 127, X, 1}}};
    t[1] = {"flanger",
            {{"Dry", D, 0, 5}, {"Wet", D, 1, 6}, {"Time", D, 2, N, 0, 127, X, 1}, {"Speed", D, 3, 7},
             {"Depth", D, 4, 8}, {"Feedback", D, 5, 9}}};
    t[2] = {"phaser",
            {{"Dry", D, 0, 10}, {"Wet", D, 1, 11}, {"Speed", D, 2, 12}, {"Depth", D, 3, 13, 0, 127, X, 1},
             {"Feedback", D, 4, 14, 0, 127, X, 1}}};
    t[3] = {"ensemble",
            {{"Dry", D, 0, 15}, {"Wet", D, 1, 16}, {"Time", D, 2, N, 0, 127, X, 1}, {"Speed", D, 3, 17, 0, 127, X, 1},
             {"Depth", D, 4, 18, 0, 127, X, 1}, {"Width", D, 5, 19, 0, 127, X, 1}}};
    // The panel shows "Bits" before "Rate"; fields and offsets keep "Rate" first.
    t[4] = {"degrader",
            {{"Dry", D, 0, 20}, {"Wet", D, 1, 21}, {"Bits", D, 3, 23}, {"Rate", D, 2, 22}, {"Dist", D, 4, 24},
             {"High-Cut", D, 5, 25, 0, 127, X, 2}}};
    // The two split dials use fields 101 and 102, which address the slot's band-split record. Code
    // that took them for bytes of this block would reach the wrong data.
    t[5] = {"distortion",
            {{"Dry", D, 0, 26}, {"Wet", D, 1, 27}, {"Freq", D, 2, 28}, {"Drive", D, 3, 29}, {"Gain", D, 4, 30},
             {"Low-Split", D, kSplitField + 1, N}, {"High-Split", D, kSplitField + 2, N}}};
    // Stages runs from 1 to 16, so the dial can't reach zero. Feedback is signed and snaps at its
    // centre, 0. Its offset, 35, lies between those of Lower-Freq and Upper-Freq, so offsets can't
    // be found by counting rows.
    t[6] = {"aphaser",
            {{"Dry", D, 0, 31}, {"Wet", D, 1, 32}, {"Pre-Filter", D, 2, 33}, {"Stages", D, 3, N, 1, 16, X, 1},
             {"Lower-Freq", D, 4, 34}, {"Upper-Freq", D, 5, 36, 0, 127, X, 1}, {"Lfo", D, 6, 37, 0, 127, X, 1},
             {"Feedback", D, 7, 35, -127, 127, 0}, {"Phase", D, 8, N, 0, 127, X, 1}}};
    // visBack has field -1 and no offset: it takes a place among the layout entries but is bound
    // to no value.
    t[7] = {"stereo",
            {{"Width", D, 2, 38, -127, 127, 0}, {"Gain", D, 3, 39, -127, 127, 0},
             {"Low-Cut", D, 4, N, 0, 127, X, 1}, {"High-Cut", D, 5, N, 0, 127, X, 1}, {"visBack", F, -1, N}}};
    t[8] = {"ringmod", {{"Depth", D, 2, 40}, {"Freq", D, 3, 41}, {"Width", D, 4, 42}, {"Timbre", D, 5, 43}}};
    // Hold (byte 4) comes after Attack (byte 6), and Invert (byte 8) after Gain (byte 9). The
    // history graphs take the picture's place, hence the false for hasPicture.
    t[9] = {"gate",
            {{"Open", D, 2, 44}, {"Close", D, 3, N, 0, 127, X, 1}, {"Floor", D, 5, 45}, {"Attack", D, 6, 46},
             {"Hold", D, 4, N, 0, 127, X, 1}, {"Release", D, 7, 47}, {"Gain", D, 9, 48},
             {"Invert", T, 8, N, 0, 1, X, 1}},
            Extra::histograms, false};
    t[10] = {"compressor",
             {{"Ratio", D, 6, 49}, {"Threshold", D, 2, N, 0, 127, X, 1}, {"Attack", D, 3, N, 0, 127, X, 1},
              {"Release", D, 4, N, 0, 127, X, 1}, {"Low-Cut", D, 7, N, 0, 127, X, 1},
              {"High-Cut", D, 8, N, 0, 127, X, 1}, {"Gain", D, 5, 50, 0, 127, X, 1}},
             Extra::histograms, false};
    t[11] = {"talkbox",
             {{"Dry", D, 0, 51}, {"Wet", D, 1, 52}, {"Speed", D, 2, 54, 0, 127, X, 1},
              {"Offset", D, 3, 55, 0, 127, X, 1}, {"Formant", D, 4, 53}}};
    // Both gains snap at 45, not at the middle of their range. Type has two items and a
    // radioMaximum of 0, meaning one step per item, so its values are 0 and 1 and the row's
    // maximum is 1.
    t[12] = {"limiter",
             {{"Gain", D, 2, N, 0, 127, 45, 1}, {"Threshold", D, 3, N, 0, 100, X, 1}, {"Attack", D, 4, N, 0, 5, X, 1},
              {"Release", D, 5, N, 0, 100, X, 1}, {"Type", R, 6, N, 0, 1, X, 1},
              {"Out-Gain", D, 7, N, 0, 127, 45, 1}},
             Extra::histograms, false, "TYPE 1|TYPE 2", 0};
    // Byte 4 has no row because the drop-down menu edits it. The nullptr and 0 only fill the radio
    // members, which come before the menu members in TypeSet.
    t[13] = {"overdrive",
             {{"Dry", D, 0, 56}, {"Wet", D, 1, 57}, {"In-Gain", D, 2, 58}, {"Out-Gain", D, 3, 61}, {"Drive", D, 5, 59},
              {"Modulation", D, 6, 60}},
             Extra::pictureFirst, true, nullptr, 0, "type", 4, "Asymmetric | Tortoise | Neptune | Orange | Metal"};
    t[14] = {"noise",
             {{"Crackle", D, 2, 69}, {"Cr-Rate", D, 7, 70}, {"Noise", D, 3, 71}, {"Follow", D, 4, N},
              {"Tail", D, 5, N}, {"Damping", D, 6, 72}}};
    // The menu edits byte 2, the one the rows skip.
    t[15] = {"razor",
             {{"Dry", D, 0, 73}, {"Wet", D, 1, 74}, {"Selfosc", D, 3, 76}, {"Haas", D, 4, 75}, {"Damping", D, 5, 77}},
             Extra::pictureFirst, true, nullptr, 0, "pattern", 2, "Alpha | Beta | Gamma | Delta"};
    // Stereo is a toggle whose on value is 1, so its maximum has to be given in place of the
    // default 127.
    t[16] = {"magnetic",
             {{"Drops", D, 3, 66}, {"Stereo", T, 2, N, 0, 1}, {"D-Smooth", D, 4, 68}, {"D-Depth", D, 5, 67},
              {"Wow", D, 6, 62}, {"W-Depth", D, 7, 63}, {"Flutter", D, 8, 64}, {"F-Depth", D, 9, 65}}};
    t[17] = {"widemono",
             {{"Width", D, 2, 78, -127, 127, 0}, {"Inbal", D, 3, 79, -127, 127, 0},
              {"Low-Cut", D, 4, 80, 0, 127, X, 1}, {"High-Cut", D, 5, 81, 0, 127, X, 1}}};
    t[18] = {"fuzzer",
             {{"Dry", D, 0, 82}, {"Wet", D, 1, 83}, {"Low-Cut", D, 2, 84}, {"High-Cut", D, 3, 85}, {"Dist", D, 4, 86},
              {"Fuzz", D, 5, 87}}};
    t[19] = {"tube",
             {{"Dry", D, 0, 88}, {"Wet", D, 1, 89}, {"Low-Cut", D, 2, 90}, {"High-Cut", D, 3, 91}, {"Drive", D, 4, 92}}};
    // Mode has three items but a maximum of 127, so its choices spread over the byte's range
    // instead of being stored as 0, 1 and 2. Panning snaps at 64, the middle of 0 to 127, while
    // the signed dials snap at 0.
    t[20] = {"wahwah",
             {{"Depth", D, 5, 93, -127, 127, 0}, {"Speed", D, 7, 94}, {"Pedal", D, 4, 95}, {"Mode", R, 2, N},
              {"Resonance", D, 9, 96}, {"Tracking", D, 6, N}, {"LfoLRPhase", D, 8, N},
              {"StereoWidth", D, 14, 99}, {"Panning", D, 15, 100, 0, 127, 64}, {"Drywet", D, 16, 97},
              {"Hpfreq", D, 10, 98}, {"Minfreq", D, 11, 101}, {"Maxfreq", D, 12, 102}, {"Sensitivity", D, 3, 103},
              {"Gainin", D, 13, 104, -127, 127, 0}, {"Gainout", D, 17, 105, -127, 127, 0}, {"Drive", D, 18, 106}},
             Extra::none, true, "AUTO|PEDAL|LFO", 127};
    // Offsets 146 to 155 come after those of achorus to acompressor, although this entry stands
    // before them.
    t[21] = {"rotary",
             {{"Speed", D, 2, 146}, {"Acceleration", D, 3, N}, {"Drive", D, 4, 147}, {"LoHiMix", D, 5, 148},
              {"Crossover", D, 6, 150}, {"ResoHorn", D, 7, 151}, {"Boost", D, 8, 152}, {"Width", D, 9, 153},
              {"ModFreqMod", D, 10, 154}, {"Mix", D, 11, 149}, {"Attenuator", D, 12, 155, -127, 127, 0},
              {"visBack", F, -1, N}}};
    // The DelayOn rows are power switches, whose on value is 127, so they keep the full range
    // where a toggle stops at 1.
    t[22] = {"achorus",
             {{"Delay1", D, 2, N}, {"Delay2", D, 3, N}, {"Delay3", D, 4, N}, {"Delay4", D, 5, N},
              {"Amount1", D, 6, N}, {"Amount2", D, 7, N}, {"Amount3", D, 8, N}, {"Amount4", D, 9, N},
              {"DelayOn1", P, 10, N, 0, 127}, {"DelayOn2", P, 11, N, 0, 127}, {"DelayOn3", P, 12, N, 0, 127},
              {"DelayOn4", P, 13, N, 0, 127}, {"Feedback", D, 14, 112, -127, 127, 0}, {"HPFilter", D, 15, 114},
              {"LfoRate", D, 16, 115}, {"LfoLRPhase", D, 17, N}, {"WetLevel", D, 18, 116, -127, 127, 0},
              {"DryWet", D, 19, 113}, {"Panning", D, 20, 117, 0, 127, 64}, {"StereoWidth", D, 21, 118}},
             Extra::none, false};
    // Slow and fast rows share an offset: DepthSlow and DepthFast both use 119, so one modulation
    // destination stands for two bytes.
    t[23] = {"aensemble1",
             {{"DepthSlow", D, 2, 119}, {"DepthFast", D, 3, 119}, {"LfoSlow", D, 4, 120}, {"LfoFast", D, 5, 120},
              {"AmountSlow", D, 6, 121}, {"AmountFast", D, 7, 121}, {"LfoLRPhase", D, 8, N},
              {"StereoWidth", D, 9, 123}, {"Panning", D, 10, 124, 0, 127, 64}, {"DryWet", D, 11, 122}},
             Extra::none, false};
    t[24] = {"aensemble2",
             {{"Depth1", D, 2, 125}, {"Depth2", D, 3, 125}, {"Depth3", D, 4, 125}, {"LfoSlow", D, 5, 126},
              {"LfoFast", D, 6, 126}, {"Amount1", D, 7, 127}, {"Amount2", D, 8, 127}, {"Amount3", D, 9, 127},
              {"LfoLRPhase", D, 10, N}, {"StereoWidth", D, 11, 129}, {"Panning", D, 12, 130, 0, 127, 64},
              {"DryWet", D, 13, 128}},
             Extra::none, false};
    t[25] = {"aflanger",
             {{"Depth", D, 2, 131}, {"PreDelay", D, 3, N}, {"Feedback", D, 4, 133, -127, 127, 0},
              {"Filter", D, 5, 134}, {"LfoRate", D, 6, 135}, {"LfoShape", D, 7, N}, {"LfoLRPhase", D, 8, N},
              {"DryWet", D, 9, 132}, {"Panning", D, 10, 137, 0, 127, 64}, {"StereoWidth", D, 11, 136}},
             Extra::none, false};
    // No row edits byte 10. Steepness spreads its three choices up to 127, as the wah-wah's Mode
    // does.
    t[26] = {"aphaser2",
             {{"Steepness", R, 2, N}, {"LowerFrequency", D, 3, 140}, {"UpperFrequency", D, 4, 141},
              {"Spread", D, 5, N}, {"Feedback", D, 6, 138, -127, 127, 0}, {"Resonance", D, 7, 142, -127, 127, 0},
              {"ResonanceQ", D, 8, N}, {"LfoRate", D, 9, 143}, {"LfoLRPhase", D, 11, N},
              {"Panning", D, 12, 144, 0, 127, 64}, {"StereoWidth", D, 13, 145}, {"DryWet", D, 14, 139},
              {"visBack", F, -1, N}},
             Extra::none, true, "Low|Mid|High", 127};
    t[27] = {"acompressor",
             {{"GainIn", D, 2, 110, -127, 127, 0}, {"Threshold", D, 3, 107}, {"Ratio", D, 4, 108}, {"Knee", D, 5, N},
              {"Attack", D, 6, N}, {"Release", D, 7, N}, {"Makeup", D, 8, N}, {"DryWet", D, 9, 109},
              {"GainOut", D, 10, 111, -127, 127, 0}},
             Extra::histogramsFirst, false};
    // The cards bind nothing. Gain and Pan hold the last two of the 158 offsets, 156 and 157.
    t[28] = {"tool",
             {{"bk1", C, -1, N}, {"bk2", C, -1, N}, {"Gain", S, 2, 156, -127, 127, 0}, {"Pan", S, 3, 157, -127, 127, 0}},
             Extra::none, false};
    t[29] = {"puncher",
             {{"bk1", C, -1, N}, {"Intensity", S, 2, N, 1, 32, X, 1}, {"2Pass", B, 3, N, 0, 1, X, 1}},
             Extra::none, false};
    // This type has no rows, graphs or picture; the entry only gives index 30 its container name.
    t[30] = {"analyzer", {}, Extra::none, false};
    return t;
}
} // namespace

// The first call builds the table and later calls return the same object. It is const from then
// on, so callers may hold on to references into it. C++ runs the initialisation once even if
// several threads make the first call together.
const std::array<TypeSet, kNumTypes>& all()
{
    static const auto sets = build();
    return sets;
}
} // namespace InsertControlSets
