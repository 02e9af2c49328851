/*
 * Owns one effects chain together with the records and modulation map it works on, so a test can
 * edit stored bytes, push modulation and render audio. The constructor prepares the chain with
 * pointers to those records, and later edits to them are seen by the chain. Members are destroyed
 * in reverse order, so the chain goes before the records it points to. Audio passes only through
 * the slots that the stored names have routed.
 */
#pragma once

#include "FilterTestSupport.h"
#include "content/samples/ImpulseLoader.h"
#include "dsp/effects/FxChain.h"
#include "tables/ModDestinationMap.h"
#include "state/records/InstanceRecords.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace FxChainTest
{
using FilterTest::Stereo;

// A chain over its own zeroed records, prepared without an engine.
struct Rig
{
    std::unique_ptr<FX_CHAIN_PRESET> preset{new FX_CHAIN_PRESET()};
    FX_GROUP_PROPERTIES group{};
    INSTANCE_SOUND_PRESET instance{};
    ModDestinationMap map{98093, 129};
    std::unique_ptr<Tarq::FxChain> chain = std::make_unique<Tarq::FxChain>();

    explicit Rig(int index = 0, float rate = 44100.0f)
    {
        Tarq::zeroRecord(*preset);
        Tarq::FxChainSetup s;
        s.chainPreset = preset.get();
        s.groupProperties = &group;
        s.instanceSound = &instance;
        s.sampleRate = rate;
        s.index = index;
        chain->prepare(s);
        chain->setImpulseLookup(&Tarq::ImpulseLoader::load);
    }

    void names(std::initializer_list<const char*> list)
    {
        int i = 0;
        // Clearing all entries first keeps names of a longer earlier list from surviving behind a
        // shorter one.
        std::memset(preset->prop.entries, 0, sizeof preset->prop.entries);
        for (const char* n : list)
            Tarq::setText(preset->prop.entries[i++], n);
        preset->prop.count = Tarq::i8(i);
        chain->rebuildRouting();
    }

    // Amount that the map holds for a destination's voice-independent slot.
    void modulate(int destination, float amount) { map.accumulate(destination * 129 + 128, 1, amount); }

    Tarq::IEffect& member(int slot, int type) { return *chain->insert(slot).effectForType(type); }

    std::vector<int> order() const
    {
        std::vector<int> ids;
        // An empty entry also carries id 0, the id of insert1, so it is reported as -1 to keep the
        // two apart.
        for (int k = 0; k < chain->activeSlotCount(); ++k)
            ids.push_back(chain->getSlot(k).isEmpty() ? -1 : chain->getSlot(k).id);
        return ids;
    }

    // Runs the chain in control ticks of 44 samples, as the engine's render does.
    void run(Stereo& s, int block = 44)
    {
        for (size_t pos = 0; pos < s.size(); pos += size_t(block))
        {
            // The last block may be shorter: 100 samples run as 44, 44 and 12.
            const int n = int(std::min<size_t>(size_t(block), s.size() - pos));
            float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
            chain->process(ch, n, false, 120.0f);
        }
    }
};

inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}
} // namespace FxChainTest
