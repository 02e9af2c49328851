#pragma once

// Sounds told apart by the structures of their main chain, and a check that the chain runs what the record says.
#include "dsp/effects/FXId.h"
#include "dsp/effects/ReverbWrapper.h"
#include "engine/OS.h"

#include <cstring>
#include <ostream>

namespace Tarq::test
{
// The output level (which tells an edit apart), the reverb's type, insert slot 1's type, the delay's switch.
struct MainChainSound
{
    int output;
    juce::String reverb;
    int insert;
    bool delay;
    bool operator==(const MainChainSound&) const = default;
};

inline void writeMainChain(OS_PRESET& p, const MainChainSound& sound)
{
    p.properties.output = i8(sound.output);
    auto& chain = p.fxGroups[kMainFxGroup].chain;
    chain.reverb.enable = 1;
    std::memset(chain.reverb.type, 0, sizeof chain.reverb.type);
    sound.reverb.copyToUTF8(chain.reverb.type, sizeof chain.reverb.type);
    chain.inserts[0].prop.enable = 1;
    chain.inserts[0].prop.type = u8(sound.insert);
    chain.delay.enable = sound.delay ? 1 : 0;
}

inline MainChainSound recordedMainChain(const OS_PRESET& p)
{
    const auto& chain = p.fxGroups[kMainFxGroup].chain;
    return {p.properties.output, juce::String(chain.reverb.type, strnlen(chain.reverb.type, sizeof chain.reverb.type)),
            chain.inserts[0].prop.type, chain.delay.enable != 0};
}

inline juce::String describe(const MainChainSound& s)
{
    return juce::String(s.output) + " " + s.reverb + " " + juce::String(s.insert) + (s.delay ? " delay" : "");
}

inline void PrintTo(const MainChainSound& s, std::ostream* os)
{
    *os << describe(s);
}

// The reverb engine a record's type runs on (the low word of the type).
inline u32 recordedReverbKind(const REVERB_PRESET& record)
{
    char type[sizeof record.type + 1] = {};
    std::memcpy(type, record.type, sizeof record.type);
    return u32(fx::ReverbWrapper::typeFromName(type) & 0xffffffffu);
}

inline fx::ReverbWrapper& installedReverb(FxChain& chain)
{
    return *dynamic_cast<fx::ReverbWrapper*>(chain.effect(FXId::kReverb));
}

// Empty when the main chain runs what its record asks for, else what differs.
inline juce::String mainChainDiffers(OS& engine)
{
    const auto& record = engine.preset.fxGroups[kMainFxGroup].chain;
    auto& chain = engine.fxChains[kMainFxGroup];
    juce::String differs;
    auto& reverb = installedReverb(chain);
    if (reverb.getKind() != recordedReverbKind(record.reverb) || reverb.isAllocated() != (record.reverb.enable != 0))
        differs << "reverb kind " << int(reverb.getKind()) << " for " << int(recordedReverbKind(record.reverb)) << "; ";
    if (chain.insert(0).selectedType != record.inserts[0].prop.type)
        differs << "insert " << chain.insert(0).selectedType << " for " << int(record.inserts[0].prop.type) << "; ";
    if (chain.effect(FXId::kDelay)->isAllocated() != (record.delay.enable != 0))
        differs << "delay allocated " << int(chain.effect(FXId::kDelay)->isAllocated()) << "; ";
    return differs;
}
} // namespace Tarq::test
