/*
 * Translates between the slot numbers of an effect chain, the names stored in its list, and the
 * places in the preset that belong to them. The number is the common key: a stored name is turned
 * into one, and the number then selects an on byte or an insert slot.
 */
#include "dsp/effects/FXId.h"

#include "state/records/EffectRecords.h"

#include <cctype>
#include <cstring>

namespace Tarq::FXId
{
namespace
{
// Indexed by id, so the order must follow the enum. The names must stay lower case, because
// fromName folds only the text it is given.
constexpr const char* kNames[kCount] = {"insert1", "insert2",   "tg",           "filter",       "eq1",      "eq2",
                                        "eq3",     "eq4",       "delay",        "reverb",       "impulse",  "insert3",
                                        "insert4", "insert5",   "glitch",       "otter",        "boost",    "follower",
                                        "ducker",  "vinylizer", "bucket delay", "vowel filter", "particle", "hex eq"};
} // namespace

const char* name(int id) noexcept
{
    return id >= 0 && id < kCount ? kNames[id] : nullptr;
}

int fromName(const char* text, std::size_t maxLength) noexcept
{
    if (text == nullptr) return -1;
    for (int id = 0; id < kCount; ++id)
    {
        const char* n = kNames[id];
        std::size_t i = 0;
        for (; i < maxLength && n[i] != 0; ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != n[i]) break;
        // Both strings must end together. For "eq10" the name "eq1" ends while the text still has
        // a 0, so it does not match; with maxLength 3 the same text counts as "eq1". A terminator
        // in the text differs from the name's next letter and stops the loop, so nothing behind it
        // is read.
        if (n[i] == 0 && (i == maxLength || text[i] == 0)) return id;
    }
    return -1;
}

u8* enableByte(FX_CHAIN_PRESET& c, int id) noexcept
{
    switch (id)
    {
    case kInsert1:
        return &c.inserts[0].prop.enable;
    case kInsert2:
        return &c.inserts[1].prop.enable;
    case kTranceGate:
        return &c.tranceGate.enable;
    case kFilter:
        return &c.filter.enable;
    case kEq1:
    case kEq2:
    case kEq3:
    case kEq4:
        return &c.eqBands[id - kEq1].enable;
    case kDelay:
        return &c.delay.enable;
    case kReverb:
        return &c.reverb.enable;
    case kImpulse:
        return &c.impulse.enable;
    case kInsert3:
    case kInsert4:
    case kInsert5:
        // The later inserts are numbered 11 to 13 but stored right behind the first two: id 11
        // gives index 2, id 13 gives index 4.
        return &c.inserts[id - kInsert3 + 2].prop.enable;
    case kGlitch:
        return &c.glitch.enable;
    case kOtter:
        return &c.otter.enable;
    case kBoost:
        return &c.bandBoost.enable;
    case kFollower:
        return &c.envFollower.enable;
    case kDucker:
        return &c.ducker.enable;
    case kVinylizer:
        return &c.vinylizer.enable;
    case kBucketDelay:
        return &c.bbd.enable;
    case kVowelFilter:
        return &c.vowelFilter.enable;
    case kParticle:
        return &c.particle.enable;
    case kHexEq:
        return &c.hexEq.enable;
    default:
        return nullptr;
    }
}

int insertSlot(int id) noexcept
{
    // For the first two inserts the id and the slot are the same number.
    if (id == kInsert1 || id == kInsert2) return id;
    if (id >= kInsert3 && id <= kInsert5) return id - kInsert3 + 2;
    return -1;
}
} // namespace Tarq::FXId
