#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/CAAPh_Tarq.h"

#include <memory>

namespace Tarq::fx
{
// The analog phaser insert: converts its 0..1 parameters into the phaser core's units and hands it the audio.
class AAPhaser : public IEffect
{
  public:
    static constexpr int kNumParameters = 10;
    enum
    {
        pDry,
        pWet,
        pMix,
        pPreFilter,
        pStages,
        pLowerFreq,
        pUpperFreq,
        pLfo,
        pFeedback,
        pPhase
    };

    AAPhaser();
    ~AAPhaser() override;

    void reset() noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    IAAPh_Tarq* phaserCore() noexcept { return core.get(); }

    float params[kNumParameters];

  private:
    void sendToCore(int index, float v) noexcept;

    std::unique_ptr<IAAPh_Tarq> core;
};
} // namespace Tarq::fx
