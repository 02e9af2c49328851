#pragma once

#include "framework/IEffect.h"
#include "dsp/reverb/CAAR_Tarq.h"
#include "dsp/reverb/CFdnReverb_32.h"
#include "foundation/CriticalRegion.h"

#include <cstdint>
#include <memory>

namespace Tarq::fx
{
// The chain's algorithmic reverb: picks the room engine (room, hall, arena) or the network engine
// (nuclear, solar, nova, space, singularity) by type name and translates its 13 parameters.
class ReverbWrapper : public IEffect
{
public:
    enum Parameter
    {
        kMix,
        kVariant,
        kDecay,
        kPreDelay,
        kDamping,
        kModulation,
        kLowCut,
        kHighCut,
        kBalance,
        kShimmerOn,
        kShimmerAmount,
        kShimmerPitch,
        kShimmerMode,
        kNumParameters
    };

    ReverbWrapper();
    ~ReverbWrapper() override;

    void setLock(CriticalRegion* region) noexcept { lock = region; }
    // Kind in the low 32 bits, variant in the high 32 bits; 0 for an unknown name.
    static std::uint64_t typeFromName(const char* name);
    void setType(const char* name);
    void pushAllParameters() noexcept;

    bool isAllocated() noexcept override { return roomEngine != nullptr || fdnEngine != nullptr; }
    bool needsLockToAllocate() override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void setBlockSize(std::uint32_t frames) override;
    void setSampleRate(float rate) override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;
    juce::String getParameterText(int index, float value) override;

    std::uint32_t getKind() const noexcept { return kind; }
    CAAR_Tarq* getRoomEngine() noexcept { return roomEngine.get(); }
    CFdnReverb_32* getFdnEngine() noexcept { return fdnEngine.get(); }

private:
    void sendRoom(int index, float value) noexcept;
    void sendRoomDecay() noexcept;
    void sendFdn(int index, float value) noexcept;

    CriticalRegion* lock = nullptr;
    std::uint32_t kind = 0;
    std::uint32_t variant = 0;
    std::unique_ptr<CAAR_Tarq> roomEngine;
    std::unique_ptr<CFdnReverb_32> fdnEngine;
    float params[kNumParameters];
};
} // namespace Tarq::fx
