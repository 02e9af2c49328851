/*
 * Declares the reverb adapter, which owns one engine and reaches it through two tables of member
 * pointers. Parameter calls come in by index and are dispatched to a private setter or getter,
 * while the processing and setup calls go straight to the engine.
 */
#pragma once

#include "dsp/reverb/CReverb_32.h"
#include "dsp/reverb/IAAR_Tarq.h"

#include <memory>

namespace Tarq
{
// Adapter from 14 parameter indices to the reverb engine's operations, with the decay limit per mode
// and the equaliser switches. Without an engine (creation failed) every call is ignored.
class CAAR_Tarq : public IAAR_Tarq
{
public:
    static constexpr int kNumSetters = 14;
    // Smaller than kNumSetters: indices from 10 up are write-only, and getParameter returns 0 for
    // them.
    static constexpr int kNumGetters = 10;

    CAAR_Tarq(int blockSize, float sampleRate);
    ~CAAR_Tarq() override;

    void flush() noexcept override;
    void reset() noexcept override;
    void setSampleRate(float hz) override;
    void setBlockSize(int n) override;
    float getSampleRate() noexcept override;
    int getBlockSize() noexcept override;
    void process(float** in, float** out, int n) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;

    // Null when the engine could not be created; the adapter keeps ownership, so the pointer must
    // not outlive it.
    CReverb_32* getEngine() noexcept { return engine.get(); }

private:
    using Setter = void (CAAR_Tarq::*)(float) noexcept;
    using Getter = float (CAAR_Tarq::*)() noexcept;

    // Needs an engine, and must follow a change of mode or decay.
    void limitDecay() noexcept;
    void setDry(float v) noexcept;
    void setWet(float v) noexcept;
    void setDecay(float v) noexcept;
    void setPredelay(float v) noexcept;
    void setDamping(float v) noexcept;
    void setSize(float v) noexcept;
    void setModulation(float v) noexcept;
    void setLowCut(float v) noexcept;
    void setHighCut(float v) noexcept;
    void setMode(float v) noexcept;
    void setShimmerOn(float v) noexcept;
    void setShimmerFeedback(float v) noexcept;
    void setShimmerInterval(float v) noexcept;
    void setShimmerMode(float v) noexcept;
    float getDry() noexcept;
    float getWet() noexcept;
    float getDecay() noexcept;
    float getPredelay() noexcept;
    float getDamping() noexcept;
    float getSize() noexcept;
    float getModulation() noexcept;
    float getLowCut() noexcept;
    float getHighCut() noexcept;
    float getMode() noexcept;

    std::unique_ptr<CReverb_32> engine;
    // Filled once in the constructor; a new parameter needs its entry and the matching count.
    Setter setters[kNumSetters];
    Getter getters[kNumGetters];
};
} // namespace Tarq
