#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert puncher: a static phase rotator of first-order all-passes that reshapes transients.
// Changes of stage count or second pass fade to dry, switch, and fade back.
class Puncher : public IEffect
{
  public:
    enum Param
    {
        kIntensity = 3,
        kTwoPass
    };
    static constexpr int kStages = 32;

    struct Stage
    {
        float coefficient = 0, state[2] = {};
    };

    Puncher() = default;

    void reset() noexcept override;
    void setSampleRate(float rate) noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int) noexcept override { return 0.0f; }
    void process(float** channels, int numSamples) noexcept override;

    Stage bank1[kStages], bank2[kStages];
    int count = 16, targetCount = 16;
    bool twoPass = false, targetTwoPass = false;
    float mix = 1.0f, fadeTarget = 1.0f;
    bool fresh = true;

  private:
    void advanceFade(float step) noexcept;
    void switchIfCrossed(float targetAtStart) noexcept;
};
} // namespace Tarq::fx
