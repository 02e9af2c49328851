// Conversion steps of the 5.x releases: plain sources with bipolar flags, renamed destinations, rescaled values.
#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"
#include "state/conversion/ModSourceNames.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "tables/TableLog.h"

#include <sleef.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <string>

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
// Upgrades the current preset in place, one release step at a time. Each convertToVersion method
// compares the stored version, returns if the preset is already past that step, rewrites the
// affected fields and finally stamps its own version, so a second call changes nothing. The steps
// have to run in ascending order: later ones rely on names and values left by earlier ones, and a
// stamp from a later step makes the earlier ones return early. The helpers at the top do the
// arithmetic and naming for single values.
constexpr int kLimiterType = 12;

// Split points move from a square-law to a logarithmic scale.
i8 convertOtterSplit(i8 stored) noexcept
{
    // The factor is 1/127, so n is the stored value as a fraction. Stored 64 gives n of about
    // 0.504, x of about 310.6, y of about 0.828 and a result of 105.
    const float n = float(stored) * 0.007874016f;
    const float x = n * n * 1223.122f;
    const float y = std::min(1.0f, 0.1f * Sleef_log2f_u35(x));
    // Stored values up to 3 put x below 1, where the logarithm is negative (minus infinity for 0),
    // and they become 0. At the top, 127 gives slightly more than 1 before the cap and stays 127.
    return static_cast<i8>(y < 0.0f || std::isnan(y) ? 0 : int(y * 127.0f));
}

u8 inverted(u8 flag) noexcept
{
    return flag == 0 ? 1 : 0;
}

// Main matrix names carry the layer number while layer matrix names do not. Both are reduced to
// one key, such as "l2e3" for envelope 3 of layer 2, so that the sets can be compared directly.
std::string envelopeKey(const std::string& layer, const std::string& envelope)
{
    return "l" + layer + "e" + envelope;
}

bool removeMainEqBand(OS_PRESET& p, int band)
{
    return removeChainEntry(p.mainFxGroup().chain.prop, "eq" + std::to_string(band));
}

// '?' stands for one character and '*' for any run; case is ignored and the whole name must match.
bool globMatch(std::string_view pattern, std::string_view name) noexcept
{
    if (pattern.empty())
        return name.empty();
    // A star first tries to match nothing, then swallows one character of the name and tries again
    // with the same pattern.
    if (pattern[0] == '*')
        return globMatch(pattern.substr(1), name) || (!name.empty() && globMatch(pattern, name.substr(1)));
    if (name.empty())
        return false;
    if (pattern[0] != '?' && std::tolower(static_cast<unsigned char>(pattern[0])) !=
                                 std::tolower(static_cast<unsigned char>(name[0])))
        return false;
    return globMatch(pattern.substr(1), name.substr(1));
}

// Destinations stored with a layer prefix "lay3..." are named "l3..." from 5.0.2 on.
template <size_t N>
void shortenLayerPrefix(char (&destination)[N])
{
    const auto d = text(destination);
    if (startsWithIgnoreCase(d, "lay"))
        store(destination, std::string("l").append(d.substr(3)));
}

// Maps 0..127 with its centre at 64 to -64..64 with its centre at 0. The lower half is a plain
// shift, so 0 gives -64 and 63 gives -1.
i8 convertPan(i8 v) noexcept
{
    if (v < 64)
        return static_cast<i8>(std::clamp(v - 64, -64, -1));
    // The upper half has only 63 steps above the centre, so it is stretched by 64/63 to reach the
    // full 64: 64 gives 0, 96 gives 32 and 127 gives 64.
    const int c = int(float(v) * 1.0158731f - 65.015877f);
    return static_cast<i8>(std::clamp(c, 0, 64));
}

std::string capitalisedWord(const std::string& word)
{
    static const char* const kept[][2] = {{"eq", "EQ"}, {"fx", "FX"}, {"tg", "TG"},
                                          {"lp", "LP"}, {"hp", "HP"}, {"1up", "1UP"}};
    for (const auto& k : kept)
        if (word == k[0])
            return k[1];
    // Words outside the table get a capital first letter and lower case for the rest, so "BASS"
    // becomes "Bass". Whitespace inside the word, such as a tab, starts a new capital.
    std::string out = word;
    bool start = true;
    for (auto& c : out)
    {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = std::isspace(u) != 0;
    }
    return out;
}
} // namespace

void StoredState::convertToVersion5_0_0()
{
    auto& p = *currentPreset;
    if (versionOf(p) >= version(5, 0, 0))
        return;

    for (auto& group : p.fxGroups)
    {
        for (auto& slot : group.chain.inserts)
        {
            slot.types[kLimiterType].values[6] = 0;
            slot.types[kLimiterType].values[7] = 45;
        }
        auto& otter = group.chain.otter;
        // The low and high bands take over the middle band's threshold, and the next line does the
        // same for the ratio, replacing whatever they held.
        otter.lowThreshold = otter.highThreshold = otter.midThreshold;
        otter.lowRatio = otter.highRatio = otter.midRatio;
        otter.lowSplit = convertOtterSplit(otter.lowSplit);
        otter.highSplit = convertOtterSplit(otter.highSplit);
    }

    for (auto& layer : p.layers)
    {
        for (auto& env : layer.envelopes)
        {
            env.trigger = inverted(env.trigger);
            env.yGrid = 4;
            // Copies the loop flag, so an envelope that loops also has loopRelease set.
            env.loopRelease = env.looped;
        }
        for (auto& step : layer.stepLfos)
            step.trigger = inverted(step.trigger);
    }

    // Which envelopes served as bipolar sources, so that their legacy output keeps the old sound.
    static const std::regex mainDepth("l(\\d+)env(\\d)d");
    static const std::regex layerDepth("env(\\d)d");
    static const std::regex bipolarEnvelope("biEnv(\\d)");
    // An empty destination, or one that starts with '-', does not count as a connection.
    const auto namesDestination = [](std::string_view d) { return !d.empty() && d[0] != '-'; };
    std::set<std::string> mainDepthKeys, layerDepthKeys, bipolarKeys;
    std::smatch m;
    // The main matrix is scanned in full before the layer loop, because the decision on each
    // layer's envelopes needs the complete set of depth keys. "l2env3d" is recorded as "l2e3".
    for (const auto& slot : p.modMatrix)
    {
        const std::string d(text(slot.destination));
        if (namesDestination(d) && std::regex_match(d, m, mainDepth))
            mainDepthKeys.insert(envelopeKey(m[1].str(), m[2].str()));
    }
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layer(l);
        if (layer.properties.enable == 0)
            continue;
        const std::string number = std::to_string(l + 1);
        for (const auto& slot : layer.modMatrix)
        {
            // std::smatch keeps iterators into the string it matched, so the text is held in a
            // named string for as long as m is read. m is shared, so the first result must be used
            // before the second match overwrites it.
            const std::string d(text(slot.destination));
            if (!namesDestination(d))
                continue;
            if (std::regex_match(d, m, layerDepth))
                layerDepthKeys.insert(envelopeKey(number, m[1].str()));
            // The old "biEnv" names have to be collected here, ahead of the later loop that passes
            // the sources to convertBipolarSourceName.
            const std::string s(text(slot.source));
            if (std::regex_match(s, m, bipolarEnvelope))
                bipolarKeys.insert(envelopeKey(number, m[1].str()));
        }
        for (int k = 0; k < 4; ++k)
        {
            auto& env = layer.envelopes[k];
            const std::string key = envelopeKey(number, std::to_string(k + 1));
            // An envelope needs the legacy output only if it was a bipolar source and its depth is
            // modulated from either matrix or set to something other than 127.
            if (bipolarKeys.count(key) != 0 &&
                (mainDepthKeys.count(key) != 0 || layerDepthKeys.count(key) != 0 || env.depth != 127))
                env.legacy = 1;
        }
    }

    for (auto& slot : p.modMatrix)
    {
        struct Source
        {
            i8 from, to;
        };
        // Pairs of old and new source numbers. Source 5 keeps its number and gains just the flag,
        // whereas 45 becomes 22 with the flag set. Sources not listed keep their number and are
        // marked as not bipolar.
        static const Source bipolarSources[] = {{5, 5}, {45, 22}, {46, 23}, {49, 47}, {50, 48}};
        slot.bipolar = 0;
        for (const auto& s : bipolarSources)
            if (slot.src == s.from)
            {
                slot.src = s.to;
                slot.bipolar = 1;
                break;
            }
    }
    for (auto& layer : p.layers)
    {
        for (auto& slot : layer.modMatrix)
            slot.bipolar = convertBipolarSourceName(slot.source) ? 1 : 0;
        for (auto& slot : layer.funcMatrix)
        {
            slot.bipolarA = convertBipolarSourceName(slot.inputA) ? 1 : 0;
            slot.bipolarB = convertBipolarSourceName(slot.inputB) ? 1 : 0;
        }
    }
    for (auto& group : p.fxGroups)
        for (auto& slot : group.modSlots)
            slot.bipolar = convertBipolarSourceName(slot.source) ? 1 : 0;

    for (auto& lfo : p.userLfos)
    {
        // The old sync value 2 is split into sync 1 plus a trigger flag. Other sync values are
        // kept, with the trigger off.
        if (lfo.sync == 2)
        {
            lfo.sync = 1;
            lfo.trigger = 1;
        }
        else
        {
            lfo.trigger = 0;
        }
        // For values in 0..127 the exclusive or equals 127 minus the value, so a granular of 27
        // gives a smooth of 100.
        lfo.smooth = static_cast<i8>(lfo.granular ^ 127);
        lfo.offset = 0;
    }

    for (auto& osc : p.osc)
    {
        // Recognises an oscillator whose ranges, volume and pan all hold their blank values. Its
        // upper limits are then opened to 127, since limits of 0 and 1 would leave it almost no
        // range. One differing field is enough to leave the slot alone.
        const bool blank = osc.keyFadeIn == 0 && osc.keyLow == 0 && osc.keyHigh == 0 && osc.keyFadeOut == 0 &&
                           osc.velocityFadeIn == 0 && osc.velocityLow == 1 && osc.velocityHigh == 1 &&
                           osc.velocityFadeOut == 0 && osc.volume == 0 && osc.pan == 0;
        if (blank)
        {
            osc.keyHigh = 127;
            osc.velocityHigh = 127;
            osc.rangesOn = 0;
        }
    }

    if (startsWithIgnoreCase(text(p.properties.name), "DR "))
        for (auto& layer : p.layers)
            if (layer.properties.enable != 0)
                layer.properties.scaleExempt = 1;
    // A single oscillator with pitchOn set is enough to exempt its layer, whatever the preset is
    // called. This loop only sets the flag, so exemptions from the name test above remain.
    for (int l = 0; l < kNumLayers; ++l)
        for (int slot : getLayerOscillators(p, l))
            if (p.oscillator(slot).pitchOn != 0)
                p.layer(l).properties.scaleExempt = 1;

    for (int b = 1; b <= 4; ++b)
    {
        // Bands count from 1 in the chain entry names and from 0 in the array.
        auto& band = p.mainFxGroup().chain.eqBands[b - 1];
        if (band.enable == 0)
        {
            removeMainEqBand(p, b);
        }
        else if (band.type == 8)
        {
            band.type = 5;
            band.enable = 0;
            removeMainEqBand(p, b);
        }
        else if (band.type >= 5 && band.type <= 7 && band.gain == 0)
        {
            // A shelf of cases with zero gain has no static effect here, so the band stays enabled
            // only if a main matrix destination ends in its gain name, such as "eq2Gn". Otherwise
            // it is disabled and leaves the chain.
            const std::string gain = "eq" + std::to_string(b) + "Gn";
            const bool modulated = std::any_of(std::begin(p.modMatrix), std::end(p.modMatrix), [&](const auto& s) {
                return endsWithIgnoreCase(text(s.destination), gain);
            });
            band.enable = modulated ? 1 : 0;
            if (!modulated)
                removeMainEqBand(p, b);
        }
    }

    p.version = static_cast<u32>(version(5, 0, 0));
}

void StoredState::convertToVersion5_0_2()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 0, 1))
        return;
    for (int i = 1; i <= kNumFxGroups; ++i)
    {
        auto& name = p.fxGroup(i - 1).properties.name;
        // Only a group still carrying its numbered name is changed, so "fx3" in the third group
        // becomes "fxgrp3" while other names stay.
        if (equalsIgnoreCase(text(name), "fx" + std::to_string(i)))
            store(name, "fxgrp" + std::to_string(i));
    }
    for (auto& slot : p.modMatrix)
        shortenLayerPrefix(slot.destination);
    for (auto& layer : p.layers)
        for (auto& slot : layer.modMatrix)
            shortenLayerPrefix(slot.destination);
    p.version = static_cast<u32>(version(5, 0, 2));
}

void StoredState::convertToVersion5_0_4()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 0, 3))
        return;
    for (auto& slot : p.modMatrix)
    {
        const auto d = text(slot.destination);
        // The longer prefix must be tested first because "fxgrp" also starts with "fx"; in the
        // other order "fxgrp2" would become "xgrp2". Both "fxgrp2..." and "fx2..." end up as
        // "x2...".
        if (startsWithIgnoreCase(d, "fxgrp"))
            store(slot.destination, std::string("x").append(d.substr(5)));
        else if (startsWithIgnoreCase(d, "fx"))
            store(slot.destination, std::string("x").append(d.substr(2)));
    }
    p.version = static_cast<u32>(version(5, 0, 4));
}

void StoredState::convertToVersion5_0_6()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 0, 5))
        return;
    for (auto& group : p.fxGroups)
    {
        auto& otter = group.chain.otter;
        // Only disabled units get the new split points; an enabled one keeps its stored values.
        if (otter.enable == 0)
        {
            otter.lowSplit = 54;
            otter.highSplit = 108;
        }
    }
    for (auto& layer : p.layers)
        layer.amp.declick = static_cast<i8>(layer.amp.declick ^ 127);
    p.version = static_cast<u32>(version(5, 0, 6));
}

void StoredState::convertToVersion5_0_12()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 0, 11))
        return;
    for (auto& group : p.fxGroups)
    {
        auto& glitch = group.chain.glitch;
        // If either dimension is zero, both are replaced, so a non-zero partner is not kept.
        if (glitch.gridX == 0 || glitch.gridY == 0)
        {
            glitch.gridX = 64;
            glitch.gridY = 16;
        }
    }
    for (auto& layer : p.layers)
        for (auto& slot : layer.modMatrix)
            if (equalsIgnoreCase(text(slot.destination), "ampVol"))
                store(slot.destination, "Vol");
    p.version = static_cast<u32>(version(5, 0, 12));
}

// Unlike the conversion steps, this neither checks nor changes the version, so it acts on each
// call.
void StoredState::capitaliseMacroNames()
{
    for (auto& macro : currentPreset->macros)
    {
        const std::string name(text(macro.name));
        if (name.empty())
            continue;
        std::string result;
        size_t start = 0;
        while (true)
        {
            // Splitting at every single space turns doubled spaces into empty words, which keeps
            // the spacing: "fx  send" becomes "FX  Send".
            const size_t space = name.find(' ', start);
            result += capitalisedWord(name.substr(start, space == std::string::npos ? std::string::npos : space - start));
            if (space == std::string::npos)
                break;
            result += ' ';
            start = space + 1;
        }
        store(macro.name, result);
    }
}

void StoredState::convertToVersion5_0_25()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 0, 24))
        return;

    struct Bipolar
    {
        int type, parameter;
        const char* pattern;
    };
    // Each row ties a stored parameter of an effect type to the pattern of its main matrix
    // destination. The patterns expect the "x" prefix that the 5.0.4 step introduces. A parameter
    // may appear only once, or its value would be converted twice.
    static const Bipolar parameters[] = {{20, 3, "x?wah?Dpt"}, {20, 11, "x?wah?In"},  {20, 15, "x?wah?Out"},
                                         {21, 10, "x?rot?Atn"}, {22, 16, "x?ach?Wet"}, {26, 4, "x?ap2?Fbk"},
                                         {26, 5, "x?ap2?Res"},  {27, 0, "x?acp?In"},  {27, 8, "x?acp?Out"}};

    // 0..127 becomes -127..127: b -> 2b - 127, in 8 bits.
    for (auto& group : p.fxGroups)
        for (auto& slot : group.chain.inserts)
            for (const auto& bp : parameters)
            {
                // Parameters start at index 2 of the value array. The values are converted for the
                // listed types in every insert slot, whichever type the slot uses.
                auto& value = slot.types[bp.type].values[2 + bp.parameter];
                // Adding 129 equals subtracting 127 modulo 256: 0 gives -127, 64 gives 257 and
                // wraps to 1, and 127 gives 383 and wraps to 127.
                value = static_cast<i8>(static_cast<u8>(2 * static_cast<u8>(value) + 129));
            }

    for (auto& slot : p.modMatrix)
    {
        const auto d = text(slot.destination);
        const bool matches = std::any_of(std::begin(parameters), std::end(parameters),
                                         [d](const Bipolar& bp) { return globMatch(bp.pattern, d); });
        if (!matches)
            continue;
        // The factor is 2/127: the parameter now covers twice as many steps, so the depth doubles
        // too. Depths up to 63 in either direction fit, while 64 gives about 1.008, is logged and
        // clipped, and is stored as 127.
        float f = float(slot.depth) * 0.015748031f;
        if (std::fabs(f) > 1.0f)
        {
            char depth[32];
            std::snprintf(depth, sizeof depth, "%g", double(f));
            TableLog::write(TableLog::kWarn, "Rescaling for mod matrix slot '" + juce::String(std::string(d)) +
                                                 "' would need a depth of " + juce::String(depth) +
                                                 "! Will be clipped to [-1..1]!");
            f = std::clamp(f, -1.0f, 1.0f);
        }
        slot.depth = static_cast<i8>(int(f * 127.0f));
    }

    p.version = static_cast<u32>(version(5, 0, 25));
}

void StoredState::convertToVersion5_1_12()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 1, 11))
        return;
    const auto used = getUsedOscillators(p);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& osc = p.oscillator(i);
        // A zero on an unused oscillator already means centre on the new scale and is left alone,
        // since converting it would give -64. On a used oscillator zero is a real position and
        // does become -64.
        if (osc.pan != 0 || used.contains(i))
            osc.pan = convertPan(osc.pan);
    }
    for (auto& layer : p.layers)
        if (layer.amp.pan != 0 || layer.properties.enable != 0)
            layer.amp.pan = convertPan(layer.amp.pan);
    p.version = static_cast<u32>(version(5, 1, 12));
}

void StoredState::convertToVersion5_1_13(bool singlePreset)
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 1, 12))
        return;
    // The latency mode belongs to the whole instance rather than to the preset, so converting a
    // single preset must not touch it.
    if (!singlePreset)
        instance.sound.latencyMode = 0;
    for (auto& group : p.fxGroups)
    {
        auto& impulse = group.chain.impulse;
        // The name is copied out before the legacy field is cleared over its full length.
        const std::string name(text(impulse.legacyName));
        store(impulse.name, name);
        std::memset(impulse.legacyName, 0, sizeof impulse.legacyName);
    }
    const auto used = getUsedOscillators(p);
    // This is one answer for the whole preset, so modulated sync switches syncOn for each used
    // virtual analog oscillator, even one with a sync amount of 0.
    const bool syncModulated = isModDestinationUsed(p, "sync");
    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& osc = p.oscillator(i);
        const bool on = osc.type == kOscVirtualAnalog && used.contains(i) && (syncModulated || osc.syncAmount != 0);
        osc.syncOn = on ? 1 : 0;
        osc.syncMode = 0;
    }
    p.version = static_cast<u32>(version(5, 1, 13));
}

void StoredState::convertToVersion5_1_19()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(5, 1, 18))
        return;
    for (auto& group : p.fxGroups)
    {
        auto& entries = group.chain.prop.entries;
        // The order of the two passes matters: "6band eq" first becomes "six eq", which the second
        // pass then turns into "hex eq" along with entries that already had that name.
        for (auto& entry : entries)
            if (text(entry) == "6band eq")
                store(entry, "six eq");
        for (auto& entry : entries)
            if (text(entry) == "six eq")
                store(entry, "hex eq");
    }
    const auto rename = [](char (&destination)[16]) {
        // Both older spellings end up the same, so "x1eq6Gn" and "x1sixeqGn" each become
        // "x1hexeqGn".
        const auto once = replaceAll(text(destination), "eq6", "hexeq");
        store(destination, replaceAll(once, "sixeq", "hexeq"));
    };
    for (auto& slot : p.modMatrix)
        rename(slot.destination);
    for (auto& group : p.fxGroups)
        for (auto& slot : group.modSlots)
            rename(slot.destination);
    p.version = static_cast<u32>(version(5, 1, 19));
}
